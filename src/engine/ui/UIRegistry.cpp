/*
 * Turns the JSON properties of interface templates into settings on the toolkit's components, and
 * runs the layout phase with an optional self-check. Small typed readers form the base: a missing
 * key yields the caller's fallback, a present value of the wrong type throws through Bad. The
 * Configure functions are built from these readers, and RegisterUIComponents hands them to
 * ComponentRegistry under the names templates use; the UI namespace re-exports some of them for
 * derived components. RunLayoutPhase stands apart: after a skipped walk it can force a real one
 * and compare the two recorded frames, keeping its counts in g_checks.
 */
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/core/Result.hpp"
#include "engine/core/ShownValues.hpp"
#include "engine/render/Atlas.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/UI.hpp"
#include "engine/ui/UISystem.hpp"
#include "engine/log/Log.hpp"

namespace Engine {
namespace {

using json = nlohmann::json;

// Marked noreturn so that readers such as ReadColor and ReadEnum may end in a call to it without
// returning a value.
[[noreturn]] void Bad(const std::string& what) { throw std::runtime_error(what); }

// A key that is present but null counts as malformed here, not as absent, so it throws instead of
// giving the fallback.
Vec2 ReadVec2(const json& j, const char* key, Vec2 fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  // The size test has to come before the element tests: indexing a const JSON array past its end
  // is undefined, and the short circuit prevents it.
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    Bad(std::string("\"") + key + "\" must be an array of two numbers");
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

float ReadFloat(const json& j, const char* key, float fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  // Integers pass as well as decimals, so 14 reads as 14.0.
  if (!it->is_number()) Bad(std::string("\"") + key + "\" must be a number");
  return it->get<float>();
}

bool ReadBool(const json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  // Only a JSON boolean is accepted; 1, 0 or "true" in quotes throws.
  if (!it->is_boolean()) Bad(std::string("\"") + key + "\" must be true or false");
  return it->get<bool>();
}

std::string ReadString(const json& j, const char* key, const std::string& fallback = {}) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_string()) Bad(std::string("\"") + key + "\" must be a string");
  return it->get<std::string>();
}

// Accepts a string, parsed by ParseColorValue, or an array of three or four numbers. Anything that
// fails on either route falls through to the one error at the end. Array channels are taken as
// written, without clamping.
Color ReadColor(const json& j, const char* key, Color fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (it->is_string()) {
    if (auto c = ParseColorValue(it->get<std::string>())) return *c;
  } else if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
    // Alpha starts at 1, so three channels give an opaque colour: [1, 0.5, 0] becomes (1, 0.5, 0,
    // 1).
    float v[4] = {1, 1, 1, 1};
    bool ok = true;
    for (size_t i = 0; i < it->size(); ++i) {
      // Once one element is not a number, ok stays false and the remaining elements are not
      // converted, since get<float> would throw the JSON library's own error rather than the
      // message below.
      ok = ok && (*it)[i].is_number();
      if (ok) v[i] = (*it)[i].get<float>();
    }
    if (ok) return {v[0], v[1], v[2], v[3]};
  }
  Bad(std::string("\"") + key + "\" must be \"#RRGGBB[AA]\" or [r, g, b(, a)]");
}

// Maps a string to an enum value through a table of names. E is deduced from the fallback and N
// from the length of the table, so callers can write the table inline as a braced list. Matching
// is exact and case-sensitive.
template <typename E, size_t N>
E ReadEnum(const json& j, const char* key, E fallback, const std::pair<const char*, E> (&names)[N]) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (it->is_string()) {
    std::string s = it->get<std::string>();
    for (const auto& [n, e] : names) {
      if (s == n) return e;
    }
  }
  // Reached for an unknown name and for a value that is not a string. The message is built from
  // the same table, so it cannot drift from what is accepted: "transition" must be one of
  // ColorTint, Scale, None.
  std::string all;
  for (const auto& [n, e] : names) all += std::string(all.empty() ? "" : ", ") + n;
  Bad(std::string("\"") + key + "\" must be one of " + all);
}

// Shared by the text alignment and the layout groups' childAlignment, so both take the same nine
// names.
const std::pair<const char*, TextAnchor> kAnchors[] = {
    {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter}, {"UpperRight", TextAnchor::UpperRight},
    {"MiddleLeft", TextAnchor::MiddleLeft},   {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter}, {"LowerRight", TextAnchor::LowerRight}};

// Common graphic keys. A failure is reported after the rest was applied.
void ConfigureGraphic(Graphic& g, const json& j) {
  // The current values serve as fallbacks, so a component that set its own colour or raycast flag
  // before this call keeps them when the template is silent.
  g.SetColor(ReadColor(j, "color", g.color()));
  g.SetRaycastTarget(ReadBool(j, "raycastTarget", g.raycastTarget()));
  if (j.contains("material")) {
    std::string name = ReadString(j, "material");
    // Named materials are tried first. Only when there is none by that name is it tried as a
    // shader, and then just the RoundRect effect is accepted; another effect ends in the error
    // below.
    MaterialPtr m = Material::Named(name);
    if (!m) {
      // A shader material is the graphic's own: its properties are set by the component beside it.
      if (std::shared_ptr<Material> own = Material::FromShader(name); own && own->effect() == Material::Effect::RoundRect) {
        g.SetMaterial(own);
        return;
      }
      Bad("unknown material \"" + name + "\" (default, grey, silhouette, UI/RoundRect)");
    }
    g.SetMaterial(m);
  }
}

// The keys differ in what absence means: without "interactable" the control is switched on, while
// transition, scale, colours and target path keep what the component already had. A derived
// control can therefore preset the latter before calling this.
void ConfigureSelectable(Selectable& s, const json& j) {
  s.SetInteractable(ReadBool(j, "interactable", true));
  s.transition = ReadEnum(j, "transition", s.transition,
                          {{"ColorTint", Selectable::Transition::ColorTint}, {"Scale", Selectable::Transition::Scale},
                           {"None", Selectable::Transition::None}});
  s.pressedScale = ReadFloat(j, "pressedScale", s.pressedScale);
  if (auto it = j.find("colors"); it != j.end() && it->is_object()) {
    // Each colour falls back separately, so {"pressed": "#808080"} changes the pressed tint and
    // leaves the other two alone.
    s.colors.normal = ReadColor(*it, "normal", s.colors.normal);
    s.colors.pressed = ReadColor(*it, "pressed", s.colors.pressed);
    s.colors.disabled = ReadColor(*it, "disabled", s.colors.disabled);
  }
  // Only the path is stored here; no child is looked up at this point.
  s.targetGraphicPath = ReadString(j, "targetGraphic", s.targetGraphicPath);
}

// {"sprite": {"atlas": A, "sprite": S}} or {"atlas": A, "sprite": S}; nullptr when absent, a failure
// when malformed or not in its atlas.
Result<SpritePtr> ReadSprite(const json& j) {
  auto it = j.find("sprite");
  // Absent and null both count as success with a null sprite, which lets callers tell "no sprite
  // wanted" from a failure.
  if (it == j.end() || it->is_null()) return SpritePtr();
  std::string atlas, name;
  if (it->is_object()) {
    atlas = ReadString(*it, "atlas");
    name = ReadString(*it, "sprite");
  } else if (it->is_string()) {
    // In the short form the atlas is a sibling key of "sprite", so it is read from j and not from
    // the value itself.
    atlas = ReadString(j, "atlas");
    name = it->get<std::string>();
  } else {
    return Fail("\"sprite\" must be {\"atlas\": ..., \"sprite\": ...} or a sprite name");
  }
  // Catches the short form with its "atlas" left out, since ReadString then gives an empty string.
  if (atlas.empty() || name.empty()) return Fail("a sprite needs both an atlas and a sprite name");
  std::string error;
  SpritePtr s = Resources::FindSprite(atlas, name, &error);
  // The reason given by Resources wins; the generic message is used when the lookup fails without
  // one.
  if (!s) return Fail(error.empty() ? "sprite '" + name + "' not found in atlas " + atlas : error);
  return s;
}

// The order of the steps matters: the anchors go in first because the default size is worked out
// from them, and explicit offsets go in last so that they are applied over the size and position.
void ApplyRect(GameObject& go, const json& j) {
  if (!j.is_object()) Bad("\"rect\" must be an object");
  RectTransform& rt = EnsureRectTransform(go);
  rt.SetAnchorMin(ReadVec2(j, "anchorMin", rt.anchorMin()));
  rt.SetAnchorMax(ReadVec2(j, "anchorMax", rt.anchorMax()));
  rt.SetPivot(ReadVec2(j, "pivot", rt.pivot()));
  // Without "size", a stretched axis fills its anchors exactly; a point axis keeps the default size.
  Vec2 size = rt.sizeDelta();
  // With anchorMin [0, 0], anchorMax [1, 0] and no "size", x is stretched and its delta becomes 0,
  // while y has equal anchors and keeps its current delta. A given "size" replaces both axes,
  // stretched or not.
  if (rt.anchorMin().x != rt.anchorMax().x) size.x = 0;
  if (rt.anchorMin().y != rt.anchorMax().y) size.y = 0;
  rt.SetSizeDelta(ReadVec2(j, "size", size));
  rt.SetAnchoredPosition(ReadVec2(j, "pos", rt.anchoredPosition()));
  // Guarded by contains because there is no neutral fallback: calling the setter without the key
  // would force the offset to zero and undo the size and position set above.
  if (j.contains("offsetMin")) rt.SetOffsetMin(ReadVec2(j, "offsetMin", {}));
  if (j.contains("offsetMax")) rt.SetOffsetMax(ReadVec2(j, "offsetMax", {}));
}

void ConfigureImage(Image& img, const json& j) {
  ConfigureGraphic(img, j);
  img.SetType(ReadEnum(j, "imageType", img.type(),
                       {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}, {"Filled", Image::Type::Filled}}));
  img.SetFillMethod(ReadEnum(j, "fillMethod", img.fillMethod(),
                             {{"Horizontal", Image::FillMethod::Horizontal}, {"Vertical", Image::FillMethod::Vertical},
                              {"Radial360", Image::FillMethod::Radial360}}));
  // From here on, absent keys reset to fixed defaults (full fill, origin 0, clockwise, centre
  // drawn, no aspect lock), unlike the type and fill method above, which keep the component's
  // values.
  img.SetFillAmount(ReadFloat(j, "fillAmount", 1));
  img.SetFillOrigin(j.value("fillOrigin", 0));
  img.SetFillClockwise(ReadBool(j, "fillClockwise", true));
  img.SetFillCenter(ReadBool(j, "fillCenter", true));
  img.SetPreserveAspect(ReadBool(j, "preserveAspect", false));
  img.SetPixelsPerUnitMultiplier(ReadFloat(j, "pixelsPerUnitMultiplier", 1));
  // Runs even without a "sprite" key, in which case a null sprite is set and one assigned earlier
  // is dropped.
  img.SetSprite(ReadSprite(j).OrThrow());
  // Must follow SetSprite, as the native size is taken from the sprite.
  if (ReadBool(j, "nativeSize", false)) img.SetNativeSize();
}

void ConfigureText(Text& t, const json& j) {
  ConfigureGraphic(t, j);
  // Text and font are replaced even when their keys are missing, in contrast to the size, style
  // and alignment below, which fall back to the component's current values.
  t.SetText(ReadString(j, "text"));
  t.SetFont(ReadString(j, "font"));
  t.SetFontSize(ReadFloat(j, "fontSize", t.fontSize()));
  t.SetFontStyle(ReadEnum(j, "fontStyle", t.fontStyle(),
                          {{"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold}, {"Italic", FontStyle::Italic},
                           {"BoldAndItalic", FontStyle::BoldAndItalic}}));
  t.SetAlignment(ReadEnum(j, "alignment", t.alignment(), kAnchors));
  t.SetHorizontalOverflow(ReadEnum(j, "horizontalOverflow", t.horizontalOverflow(),
                                   {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}}));
  t.SetVerticalOverflow(ReadEnum(j, "verticalOverflow", t.verticalOverflow(),
                                 {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}}));
  t.SetLineSpacing(ReadFloat(j, "lineSpacing", 1));
  t.SetSupportRichText(ReadBool(j, "richText", true));
  t.SetResizeTextForBestFit(ReadBool(j, "bestFit", false));
  // Both limits go in through one call, each with its own fallback, so a template may give just
  // "maxSize" and keep the present minimum.
  t.SetResizeTextRange(ReadFloat(j, "minSize", t.resizeTextMinSize()), ReadFloat(j, "maxSize", t.resizeTextMaxSize()));
}

}  // namespace

// Pairs each template name with a function that receives the new component and its JSON
// properties. Those registered without a function read no keys. Errors leave these functions as
// exceptions, so setters that ran before the throw have already taken effect.
void RegisterUIComponents() {
  ComponentRegistry::RegisterNodeExtension("rect", ApplyRect);

  ComponentRegistry::Register<Canvas>("Canvas", [](Canvas& c, const json& j) {
    c.SetSortingOrder(j.value("sortingOrder", 0));
    c.SetOverrideSorting(ReadBool(j, "overrideSorting", false));
    c.SetScaleFactor(ReadFloat(j, "scaleFactor", 1));
  });
  ComponentRegistry::Register<CanvasScaler>("CanvasScaler", [](CanvasScaler& s, const json& j) {
    s.uiScaleMode = ReadEnum(j, "mode", s.uiScaleMode,
                             {{"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize},
                              {"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize}});
    s.referenceResolution = ReadVec2(j, "referenceResolution", s.referenceResolution);
    s.screenMatchMode = ReadEnum(j, "screenMatchMode", s.screenMatchMode,
                                 {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
                                  {"Expand", CanvasScaler::ScreenMatchMode::Expand},
                                  {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}});
    s.matchWidthOrHeight = ReadFloat(j, "match", s.matchWidthOrHeight);
    s.scaleFactor = ReadFloat(j, "scaleFactor", s.scaleFactor);
  });
  ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
  ComponentRegistry::Register<EventSystem>("EventSystem", [](EventSystem& e, const json& j) {
    e.SetPixelDragThreshold(ReadFloat(j, "dragThreshold", e.pixelDragThreshold()));
  });
  ComponentRegistry::Register<RectMask2D>("RectMask2D");
  ComponentRegistry::Register<Mask>("Mask", [](Mask& m, const json& j) { m.SetShowMaskGraphic(ReadBool(j, "showMaskGraphic", true)); });

  ComponentRegistry::Register<Image>("Image", [](Image& img, const json& j) { ConfigureImage(img, j); });
  ComponentRegistry::Register<RawImage>("RawImage", [](RawImage& img, const json& j) {
    ConfigureGraphic(img, j);
    // Without the key the component's own rectangle stays in place.
    if (auto it = j.find("uvRect"); it != j.end()) {
      if (!it->is_array() || it->size() != 4) Bad("\"uvRect\" must be [x, y, w, h]");
      img.SetUVRect({(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()});
    }
    std::string path = ReadString(j, "texture");
    // No path means no lookup and the texture is left as it is; a path that cannot be loaded is an
    // error.
    if (!path.empty()) {
      TexturePtr t = Resources::LoadTexture(path);
      if (!t) Bad("texture " + path + " not found");
      img.SetTexture(t);
    }
  });
  ComponentRegistry::Register<Text>("Text", [](Text& t, const json& j) { ConfigureText(t, j); });
  ComponentRegistry::Register<Button>("Button", [](Button& b, const json& j) { ConfigureSelectable(b, j); });
  ComponentRegistry::Register<InputField>("InputField", [](InputField& f, const json& j) {
    ConfigureSelectable(f, j);
    // Read a second time to change the default: ConfigureSelectable falls back to the inherited
    // transition, whereas an input field without the key should end up with None. When the key is
    // present, both reads give the same value.
    f.transition = ReadEnum(j, "transition", Selectable::Transition::None,
                            {{"ColorTint", Selectable::Transition::ColorTint}, {"Scale", Selectable::Transition::Scale},
                             {"None", Selectable::Transition::None}});
    f.textComponentPath = ReadString(j, "textComponent", f.textComponentPath);
    f.placeholderPath = ReadString(j, "placeholder", f.placeholderPath);
    f.SetCharacterLimit(j.value("characterLimit", 0));
    f.lineType = ReadEnum(j, "lineType", f.lineType,
                          {{"SingleLine", InputField::LineType::SingleLine}, {"MultiLine", InputField::LineType::MultiLine}});
    f.contentType = ReadEnum(j, "contentType", f.contentType,
                             {{"Standard", InputField::ContentType::Standard},
                              {"IntegerNumber", InputField::ContentType::IntegerNumber},
                              {"DecimalNumber", InputField::ContentType::DecimalNumber},
                              {"Alphanumeric", InputField::ContentType::Alphanumeric}});
    // Set after the character limit, line type and content type, so these are in place when the
    // text arrives.
    f.SetTextWithoutNotify(ReadString(j, "text"));
  });
  ComponentRegistry::Register<ScrollRect>("ScrollRect", [](ScrollRect& s, const json& j) {
    s.contentPath = ReadString(j, "content");
    s.viewportPath = ReadString(j, "viewport");
    // The scroll directions have fixed defaults, vertical on and horizontal off, whatever the
    // component held before.
    s.horizontal = ReadBool(j, "horizontal", false);
    s.vertical = ReadBool(j, "vertical", true);
    s.movementType = ReadEnum(j, "movementType", s.movementType,
                              {{"Elastic", ScrollRect::MovementType::Elastic}, {"Clamped", ScrollRect::MovementType::Clamped},
                               {"Unrestricted", ScrollRect::MovementType::Unrestricted}});
    s.elasticity = ReadFloat(j, "elasticity", s.elasticity);
    s.inertia = ReadBool(j, "inertia", s.inertia);
    s.decelerationRate = ReadFloat(j, "decelerationRate", s.decelerationRate);
    s.scrollSensitivity = ReadFloat(j, "scrollSensitivity", s.scrollSensitivity);
  });
  // Takes the LayoutGroup base, so the horizontal and vertical registrations below share one set
  // of keys.
  auto group = [](LayoutGroup& g, const json& j) {
    if (auto it = j.find("padding"); it != j.end()) {
      if (!it->is_array() || it->size() != 4) Bad("\"padding\" must be [left, right, top, bottom]");
      g.padding = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
    }
    g.spacing = ReadFloat(j, "spacing", 0);
    g.childAlignment = ReadEnum(j, "childAlignment", g.childAlignment, kAnchors);
    g.childControlWidth = ReadBool(j, "childControlWidth", g.childControlWidth);
    g.childControlHeight = ReadBool(j, "childControlHeight", g.childControlHeight);
    g.childForceExpandWidth = ReadBool(j, "childForceExpandWidth", g.childForceExpandWidth);
    g.childForceExpandHeight = ReadBool(j, "childForceExpandHeight", g.childForceExpandHeight);
    g.reverseArrangement = ReadBool(j, "reverseArrangement", false);
  };
  // The helper is captured by copy because the registered function is called after
  // RegisterUIComponents has returned; a reference to the local would dangle.
  ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup", [group](HorizontalLayoutGroup& g, const json& j) { group(g, j); });
  ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup", [group](VerticalLayoutGroup& g, const json& j) { group(g, j); });
  ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter", [](ContentSizeFitter& f, const json& j) {
    // Named rather than written inline because both axes read from the same table.
    const std::pair<const char*, ContentSizeFitter::FitMode> modes[] = {
        {"Unconstrained", ContentSizeFitter::FitMode::Unconstrained}, {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}};
    f.horizontalFit = ReadEnum(j, "horizontalFit", f.horizontalFit, modes);
    f.verticalFit = ReadEnum(j, "verticalFit", f.verticalFit, modes);
  });
  ComponentRegistry::Register<LayoutElement>("LayoutElement", [](LayoutElement& e, const json& j) {
    e.ignoreLayout = ReadBool(j, "ignoreLayout", false);
    e.preferredWidth = ReadFloat(j, "preferredWidth", -1);
    e.preferredHeight = ReadFloat(j, "preferredHeight", -1);
  });
  ComponentRegistry::Register<ModelImage>("ModelImage", [](ModelImage& m, const json& j) {
    ConfigureGraphic(m, j);
    m.SetFill(ReadFloat(j, "fill", 1));
  });
  ComponentRegistry::Register<UIParticles>("UIParticles", [](UIParticles& p, const json& j) {
    ConfigureGraphic(p, j);
    // Reads a two-number array as minimum and maximum: "speed": [50, 80] gives min 50 and max 80.
    // A single number is rejected by ReadVec2. Capturing j by reference is fine, as the helper is
    // used only within this call.
    auto range = [&j](const char* key, UIParticles::Range fallback) {
      Vec2 v = ReadVec2(j, key, {fallback.min, fallback.max});
      return UIParticles::Range{v.x, v.y};
    };
    // A reference, so the assignments below write straight into the component's settings, and each
    // fallback is the value already there.
    UIParticles::Settings& s = p.settings;
    s.sprite = ReadSprite(j).OrThrow();
    s.startColor = ReadColor(j, "startColor", s.startColor);
    s.duration = ReadFloat(j, "duration", s.duration);
    s.loop = ReadBool(j, "loop", s.loop);
    s.rate = ReadFloat(j, "rate", s.rate);
    s.burst = j.value("burst", s.burst);
    s.maxParticles = j.value("maxParticles", s.maxParticles);
    s.lifetime = range("lifetime", s.lifetime);
    s.speed = range("speed", s.speed);
    s.angle = range("angle", s.angle);
    s.size = range("size", s.size);
    s.endSize = ReadFloat(j, "endSize", s.endSize);
    s.endAlpha = ReadFloat(j, "endAlpha", s.endAlpha);
    s.gravity = ReadFloat(j, "gravity", s.gravity);
    s.radius = ReadFloat(j, "radius", s.radius);
    s.spin = range("spin", s.spin);
    s.unscaled = ReadBool(j, "unscaled", s.unscaled);
    s.playOnEnable = ReadBool(j, "playOnEnable", s.playOnEnable);
  });
  ComponentRegistry::Register<Animator>("Animator", [](Animator& a, const json& j) {
    // The Animator parses its own properties; a failed Result is turned into an exception with the
    // component's name in front.
    a.Load(j).OrThrow("Animator: ");
  });
}

namespace UI {

// The Engine:: qualifier is essential in these forwarders: inside UI the plain name finds the
// forwarder itself, which would call itself without end.
void ConfigureSelectable(Selectable& selectable, const nlohmann::json& props) {
  Engine::ConfigureSelectable(selectable, props);
}

void ConfigureImage(Image& image, const nlohmann::json& props) { Engine::ConfigureImage(image, props); }

void ConfigureText(Text& text, const nlohmann::json& props) { Engine::ConfigureText(text, props); }

Color ReadColor(const nlohmann::json& props, const char* key, Color fallback) {
  return Engine::ReadColor(props, key, fallback);
}

void RunInputPhase() { EventSystem::ProcessCurrent(); }

namespace {

// Floats are compared exactly on purpose: both frames are recorded for the same screen size, so
// even a tiny shift counts as a difference. Two items whose graphics are both gone compare as the
// same graphic, since both handles give null.
bool SameItem(const UIDrawItem& x, const UIDrawItem& y) {
  const Affine2 &m = x.ctx.toScreen, &n = y.ctx.toScreen;
  return x.graphic.Get() == y.graphic.Get() && m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d && m.tx == n.tx &&
         m.ty == n.ty && x.ctx.rect == y.ctx.rect && x.ctx.alpha == y.ctx.alpha && x.ctx.pixelScale == y.ctx.pixelScale &&
         x.ctx.referencePixelsPerUnit == y.ctx.referencePixelsPerUnit && x.clip == y.clip &&
         x.blocksRaycasts == y.blocksRaycasts && x.drawn == y.drawn;
}

// Shows a selection of what SameItem compares, rounded for reading. The transform's b and c, the
// rectangle's position, the raycast flag and the drawn flag are left out, so two items reported as
// different can print the same text, as can two positions 0.001 pixels apart.
std::string Describe(const UIDrawItem& i) {
  const Graphic* g = i.graphic.Get();
  const Affine2& m = i.ctx.toScreen;
  const Rect& r = i.ctx.rect;
  return fmt::format("'{}' at ({:.2f}, {:.2f}) scale ({:.3f}, {:.3f}) rect {:.1f}x{:.1f} alpha {:.3f} clip {}",
                     g ? g->gameObject().Path() : std::string("(gone)"), m.tx, m.ty, m.a, m.d, r.width, r.height,
                     i.ctx.alpha, i.clip);
}

// The first difference between two recorded frames, empty when they record the same.
std::string FrameDifference(const UIFrame& kept, const UIFrame& walked) {
  if (kept.clips != walked.clips) return "the mask clips differ";
  // Equal counts are required before the loop, which uses one index for both lists. Batches are
  // matched by position, so the same batches in another order count as a difference.
  if (kept.batches.size() != walked.batches.size())
    return fmt::format("{} batches kept, {} walked", kept.batches.size(), walked.batches.size());
  for (size_t b = 0; b < kept.batches.size(); ++b) {
    const UIBatch &x = kept.batches[b], &y = walked.batches[b];
    if (x.canvas.Get() != y.canvas.Get() || x.sortingOrder != y.sortingOrder || x.hierarchy != y.hierarchy ||
        x.raycast != y.raycast)
      return fmt::format("batch {} differs in canvas, order or ray casting", b);
    // The common part is compared before the counts, so the report points to where the lists part.
    // Kept A, B, C against walked A, C reports item 1 as B against C; kept A, B, C against walked
    // A, B agrees on two items and names C as the first extra.
    const size_t n = std::min(x.items.size(), y.items.size());
    for (size_t i = 0; i < n; ++i)
      if (!SameItem(x.items[i], y.items[i]))
        return fmt::format("batch {} item {}: kept {}, walked {}", b, i, Describe(x.items[i]), Describe(y.items[i]));
    if (x.items.size() != y.items.size())
      return fmt::format("batch {}: {} items kept, {} walked (first extra: {})", b, x.items.size(), y.items.size(),
                         Describe(x.items.size() > n ? x.items[n] : y.items[n]));
  }
  return {};
}

// LayoutChecks hands this out by reference, so callers can switch "forced" on and off and read or
// reset the counts.
LayoutCheckStats g_checks;

}  // namespace

bool LayoutCheckEnabled() {
  // The environment is read once, on the first call, so later changes to it have no effect, while
  // "forced" is looked at on every call. Unset, empty and "0" mean off; any other value, even
  // "false", means on.
  static const bool on = [] {
    const char* env = std::getenv("PASTURE_LAYOUT_CHECK");
    return env && *env && std::string(env) != "0";
  }();
  return g_checks.forced || on;
}

LayoutCheckStats& LayoutChecks() { return g_checks; }

void RunLayoutPhase(Vec2 screenSize) {
  // The layout reads places and sizes: everything held back is written first.
  ShownValues::Flush();
  // The counter is the sign of a skipped walk: if it has grown after RebuildAll, the frame was
  // kept and not recorded anew. It has to be read before the pass and held by value.
  const uint64_t skippedBefore = LayoutRebuilder::stats().skipped;
  LayoutRebuilder::RebuildAll(screenSize);
  // The usual way out. When nothing was skipped, the frame comes from a real walk and there is
  // nothing to compare it with.
  if (!LayoutCheckEnabled() || LayoutRebuilder::stats().skipped == skippedBefore) return;
  // A skipped pass kept the last frame: walk anyway and compare, so a change that was never noted shows
  // here instead of as a control drawn or hit where it no longer is.
  if (g_checks.compared++ == 0) Log::Info("layout check: skipped passes are walked again and compared");
  // A copy, because the second pass records a new frame; holding a reference could end up
  // comparing that frame with itself.
  const UIFrame kept = LayoutRebuilder::frame();
  // Without this the second pass could skip just as the first did, and the comparison would find
  // no difference whatever had changed.
  LayoutRebuilder::Invalidate();
  LayoutRebuilder::RebuildAll(screenSize);
  // The walked frame stays in place afterwards, so a run with the check on goes on with the fresh
  // layout, and a stale one shows in the log and the counts rather than on screen.
  std::string diff = FrameDifference(kept, LayoutRebuilder::frame());
  if (diff.empty()) return;
  ++g_checks.stale;
  // Keeps the earliest difference; later ones only raise the count and go to the log.
  if (g_checks.firstStale.empty()) g_checks.firstStale = diff;
  Log::Error("stale layout: a skipped pass kept a frame a walk no longer records: {}", diff);
}

}  // namespace UI
}  // namespace Engine
