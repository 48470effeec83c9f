/*
 * Makes and changes the meshes and materials behind the shape widgets. CircleImage builds its own
 * mesh on each clipped draw, while the effects register with the graphic beside them and rework
 * its mesh as a flat list of triangle vertices in ModifyMesh. The rounded and custom materials are
 * private to one image and hold the sprite's texture bounds, so these must be written again when
 * the sprite changes. RegisterShapeWidgets ties the widgets to the JSON of view templates, where a
 * value of the wrong type throws.
 */
#include "framework/ui/widgets/ShapeWidgets.hpp"

#include <cmath>
#include <optional>

#include "engine/core/Object.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UI.hpp"
#include "framework/ui/widgets/LinkText.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace GameCommon {

void CircleImage::PopulateCircle(Engine::VertexHelper& vh, Engine::Vec2 size, float pivotX, const Engine::Rect& uv,
                                 Engine::Color color, int segements, float fillPercent, bool fill, float thickness) {
  vh.Clear();
  // Keeps the division that gives the angle step below valid.
  if (segements < 1) segements = 1;
  const float w = size.x, h = size.y;
  const float R = w * pivotX;
  // Texture distance per local unit; an empty rectangle gets 0 instead of a division by zero.
  const float su = w != 0 ? uv.width / w : 0, sv = h != 0 ? uv.height / h : 0;
  // The circle's centre shows the middle of the sprite's rectangle, wherever the pivot lies.
  const float uc = uv.x + uv.width / 2, vc = uv.y + uv.height / 2;
  // The texture's v runs from the top while local y runs up.
  auto vertex = [&](float x, float y) { vh.AddVert({x, y}, color, {uc + su * x, vc - sv * y}); };
  // Rounded down to whole points: 40 segments at 0.33 give 13.
  const int n = static_cast<int>(std::clamp(fillPercent, 0.0f, 1.0f) * static_cast<float>(segements));
  const float step = 2.0f * 3.14159265358979f / static_cast<float>(segements);
  const bool whole = fillPercent == 1.0f;
  if (fill) {
    // Vertex 0 is the centre and 1 to n are the rim. With 4 segments and a full circle the loop
    // below makes (1,0,2), (2,0,3) and (3,0,4), and the closing triangle is (4,0,1). A partial
    // disk gets no closing triangle, so its ends stay apart.
    vertex(0, 0);
    for (int k = 0; k < n; ++k) vertex(R * std::cos(k * step), R * std::sin(k * step));
    for (int k = 1; k <= n - 1; ++k) vh.AddTriangle(k, 0, k + 1);
    if (whole && n >= 2) vh.AddTriangle(n, 0, 1);
    return;
  }
  const float r = R - thickness;
  // Points go in as pairs, inner at 2k and outer at 2k + 1; the triangle indices below depend on
  // this order.
  for (int k = 0; k < n; ++k) {
    const float c = std::cos(k * step), s = std::sin(k * step);
    vertex(r * c, r * s);
    vertex(R * c, R * s);
  }
  for (int k = 0; k <= n - 2; ++k) {
    const int i = 2 * k;
    vh.AddTriangle(i + 1, i, i + 3);
    vh.AddTriangle(i, i + 2, i + 3);
  }
  // Joins the last pair to the first. For n = 3 these are (5,4,1) and (4,0,1).
  if (whole && n >= 2) {
    vh.AddTriangle(2 * n - 1, 2 * n - 2, 1);
    vh.AddTriangle(2 * n - 2, 0, 1);
  }
}

void CircleImage::Draw(Engine::RenderDevice& device, const Engine::UIDrawContext& ctx) {
  if (!clip) {
    Image::Draw(device, ctx);
    return;
  }
  const Engine::Color c = FinalColor(ctx.alpha);
  if (c.a <= 0) return;
  const Engine::Sprite* s = sprite().get();
  const Engine::Texture* tex = s && s->texture ? s->texture.get() : nullptr;
  const Engine::Rect uv = s ? SpriteUV(*s) : Engine::Rect{};
  // The rectangle's x is its left edge measured from the pivot: x = -25 with width 100 gives 0.25,
  // and so an outer radius of 25.
  const float pivotX = ctx.rect.width > 0 ? -ctx.rect.x / ctx.rect.width : 0.5f;
  Engine::VertexHelper vh;
  PopulateCircle(vh, {ctx.rect.width, ctx.rect.height}, pivotX, uv, c, segements, fillPercent, fill, thickness);
  // Has to follow PopulateCircle, which starts by clearing the mesh.
  ModifyMesh(vh);
  // The circle lies around the pivot, the origin of the rectangle's local space.
  vh.Draw(device, ctx.toScreen, tex);
}

}  // namespace GameCommon

namespace Common {

Engine::Vec4 UVScope(const Engine::Sprite* sprite) {
  // Without a sprite the result is all zeros. Otherwise position and size become two corners: x
  // 0.25, y 0.5, width 0.25, height 0.25 give (0.25, 0.5, 0.5, 0.75).
  if (!sprite) return {};
  const Engine::Rect uv = Engine::Image::SpriteUV(*sprite);
  return {uv.x, uv.y, uv.x + uv.width, uv.y + uv.height};
}

// ---- MeshEffect ----

Engine::Graphic* MeshEffect::graphic() const { return gameObject().GetComponent<Engine::Graphic>(); }

void MeshEffect::OnEnable() {
  // The graphic has to be on the object already; if it is not, the effect stays unregistered until
  // it is enabled again.
  if (Engine::Graphic* g = graphic()) {
    g->AddMeshModifier(this);
    registered_ = true;
  }
}

void MeshEffect::OnDisable() {
  // OnDestroy comes through here too, so the flag turns a second call into a no-op.
  if (!registered_) return;
  registered_ = false;
  if (Engine::Graphic* g = graphic()) g->RemoveMeshModifier(this);
}

// ---- OutlineAndShadow ----

void OutlineAndShadow::SetColor(Engine::Color outline, std::optional<Engine::Color> shadow) {
  outlineColor = outline;
  // Without a shadow colour of its own the shadow takes the outline's.
  shadowColor = shadow.value_or(outline);
  if (Engine::Graphic* g = graphic()) g->SetVerticesDirty();
}

void OutlineAndShadow::ApplyShadow(std::vector<Engine::UIVertex>& stream, Engine::Color color, int start, int end,
                                   float x, float y, bool useGraphicAlpha) {
  const int size = static_cast<int>(stream.size());
  // Fixed before the loop, so the vertices appended there are not themselves processed.
  end = std::min(end, size);
  stream.reserve(stream.size() + static_cast<size_t>(std::max(end - start, 0)));
  for (int i = start; i < end; ++i) {
    // A copy, because push_back may move the storage. The original goes to the end and its old
    // slot becomes the shadow, so [A, B] turns into [A', B', A, B] and the originals are drawn
    // last.
    Engine::UIVertex v = stream[static_cast<size_t>(i)];
    stream.push_back(v);
    v.position = {v.position.x + x, v.position.y + y};
    Engine::Color c = color;
    // Uses the alpha of the original vertex: 0.5 in `color` over a vertex at 0.8 gives 0.4.
    if (useGraphicAlpha) c.a = color.a * v.color.a;
    v.color = c;
    stream[static_cast<size_t>(i)] = v;
  }
}

void OutlineAndShadow::ModifyMesh(Engine::VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  std::vector<Engine::UIVertex> stream;
  vh.GetUIVertexStream(stream);
  const int n = static_cast<int>(stream.size());
  // Room for the final size at once: the shadow, four outlines and the graphic, n vertices each.
  stream.reserve(static_cast<size_t>(n) * 6);
  ApplyShadow(stream, shadowColor, 0, n, shadowDistance.x, shadowDistance.y, useGraphicAlpha);
  const float dx = outlineDistance.x, dy = outlineDistance.y;
  const Engine::Vec2 offsets[4] = {{dx, dy}, {dx, -dy}, {-dx, dy}, {-dx, -dy}};
  // The untouched graphic is the last n vertices after each step, and [start, end) has to cover
  // just those. For n = 6 the shadow leaves it at 6 to 11, the first outline moves it to 12 to 17,
  // and the fourth to 30 to 35. A wrong start would outline the shadow or an earlier outline.
  int start = n;
  for (const Engine::Vec2& o : offsets) {
    const int end = static_cast<int>(stream.size());
    ApplyShadow(stream, outlineColor, start, end, o.x, o.y, useGraphicAlpha);
    start = end;
  }
  vh.AddUIVertexTriangleStream(stream);
}

// ---- TextSpacing ----

void TextSpacing::SetTextSpacing(float v) {
  _textSpacing = v;
  if (Engine::Graphic* g = graphic()) g->SetVerticesDirty();
}

void TextSpacing::Apply(std::vector<Engine::UIVertex>& stream, const std::string& text, float spacing) {
  // Characters per line, without the line break; an empty text still has one line of 0.
  std::vector<int> counts{0};
  for (char ch : text) {
    if (ch == '\n') {
      counts.push_back(0);
    } else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
      ++counts.back();  // one character per UTF-8 sequence
    }
  }
  std::vector<Line> lines;
  for (size_t i = 0; i < counts.size(); ++i) {
    const bool last = i + 1 == counts.size() && i > 0;
    const int start = i == 0 ? 0 : lines.back().EndVertexIndex + 1;
    // A line break takes six vertices as well, so lines that end in one are a character longer.
    // "ab\ncd" gives vertices 0 to 17 and 18 to 29. A text of one line also gets the extra
    // character, and the size check in the loop below cuts it off.
    lines.emplace_back(start, last ? counts[i] : counts[i] + 1);
  }
  const int size = static_cast<int>(stream.size());
  for (const Line& line : lines) {
    // Starts at the second character, as the first does not move. The whole-number division gives
    // all six vertices of a character the same shift: in the second line of "ab\ncd", vertices 24
    // to 29 move by 1 x spacing.
    for (int i = line.StartVertexIndex + 6; i <= line.EndVertexIndex && i < size; ++i) {
      stream[static_cast<size_t>(i)].position.x += spacing * static_cast<float>((i - line.StartVertexIndex) / 6);
    }
  }
}

void TextSpacing::ModifyMesh(Engine::VertexHelper& vh) {
  if (!isActiveAndEnabled() || vh.currentVertCount() == 0) return;
  auto* text = gameObject().GetComponent<Engine::Text>();
  if (!text) {
    Engine::Log::Error("Missing Text component");
    return;
  }
  std::vector<Engine::UIVertex> stream;
  vh.GetUIVertexStream(stream);
  // Lines are counted in the component's string but moved in the mesh, so the two must agree
  // character for character.
  Apply(stream, text->text(), _textSpacing);
  vh.AddUIVertexTriangleStream(stream);
}

// ---- UIRoundRect ----

Engine::Image* UIRoundRect::image() {
  // Only a successful search is remembered, so a call made before the Image exists does no harm
  // and a later one tries again. The image and its material are set together.
  if (!_image) {
    _image = gameObject().GetComponent<Engine::Image>();
    if (_image) {
      material_ = Engine::Material::FromShader("UI/RoundRect");
      _image->SetMaterial(material_);
    }
  }
  return _image;
}

void UIRoundRect::SetSprite(Engine::SpritePtr sprite) {
  if (Engine::Image* img = image()) {
    // The sprite goes first, because UpdateMaterial reads its bounds back from the image. Without
    // an image the sprite is dropped.
    img->SetSprite(std::move(sprite));
    UpdateMaterial();
  }
}

void UIRoundRect::UpdateMaterial() {
  Engine::Image* img = image();
  if (!img || !material_) return;
  // The four texture bounds travel in a colour property, one per channel.
  material_->SetColor("_uvScope", UVScope(img->sprite().get()));
  material_->SetFloat("_RADIUSBUCE", radius);
}

void SetRoundedSprite(Engine::Image* image, Engine::SpritePtr sprite) {
  if (!image) return;
  if (auto* round = image->gameObject().GetComponent<UIRoundRect>()) {
    round->SetSprite(std::move(sprite));
  } else {
    image->SetSprite(std::move(sprite));
  }
}

// ---- CustomSpriteMaterial ----

void CustomSpriteMaterial::Awake() {
  auto* img = gameObject().GetComponent<Engine::Image>();
  if (!img) return;
  // Copied so that the bounds written below do not reach other images that use the same material.
  // The image must already have a material, since it is dereferenced here.
  material = std::make_shared<Engine::Material>(*img->material());
  img->SetMaterial(material);
  UpdateMaterial();
}

void CustomSpriteMaterial::UpdateMaterial() {
  auto* img = gameObject().GetComponent<Engine::Image>();
  // Does nothing until Awake has made the copy. Call it again after giving the image another
  // sprite, as the bounds are read only at this moment.
  if (!img || !material) return;
  material->SetColor("_uvScope", UVScope(img->sprite().get()));
}

}  // namespace Common

namespace Common {

namespace {

using json = nlohmann::json;

float Number(const json& j, const char* key, float fallback) {
  auto it = j.find(key);
  // A key set to null counts as absent, here and in the two readers below; a value of another type
  // throws with the key's name.
  if (it == j.end() || it->is_null()) return fallback;
  if (!it->is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
  return it->get<float>();
}

bool Flag(const json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) throw std::runtime_error(std::string("\"") + key + "\" must be true or false");
  return it->get<bool>();
}

Engine::Vec2 Offset(const json& j, const char* key, Engine::Vec2 fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  // The array and size tests come first, so the elements are indexed only when both exist.
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    throw std::runtime_error(std::string("\"") + key + "\" must be [x, y]");
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

}  // namespace

void RegisterShapeWidgets() {
  using Engine::ComponentRegistry;
  RegisterLinkTexts();
  // The widget's current values serve as the fallbacks in these readers, so a template changes
  // only the keys it names.
  ComponentRegistry::Register<GameCommon::CircleImage>("CircleImage", [](GameCommon::CircleImage& c, const json& j) {
    Engine::UI::ConfigureImage(c, j);
    c.clip = Flag(j, "clip", c.clip);
    const float segments = Number(j, "segements", static_cast<float>(c.segements));
    // Tested before the fraction is cut off: 12.7 becomes 12 segments, while 0.5 is refused.
    if (segments < 1) throw std::runtime_error("\"segements\" must be at least 1");
    c.segements = static_cast<int>(segments);
    // A value above 1 becomes exactly 1, which is what PopulateCircle compares with to close the
    // circle.
    c.fillPercent = std::clamp(Number(j, "fillPercent", c.fillPercent), 0.0f, 1.0f);
    c.fill = Flag(j, "fill", c.fill);
    c.thickness = Number(j, "thickness", c.thickness);
  });
  ComponentRegistry::Register<OutlineAndShadow>("OutlineAndShadow", [](OutlineAndShadow& o, const json& j) {
    o.outlineColor = Engine::UI::ReadColor(j, "outlineColor", o.outlineColor);
    o.shadowColor = Engine::UI::ReadColor(j, "shadowColor", o.shadowColor);
    o.outlineDistance = Offset(j, "outlineDistance", o.outlineDistance);
    o.shadowDistance = Offset(j, "shadowDistance", o.shadowDistance);
    o.useGraphicAlpha = Flag(j, "useGraphicAlpha", o.useGraphicAlpha);
  });
  ComponentRegistry::Register<TextSpacing>("TextSpacing", [](TextSpacing& t, const json& j) {
    t.SetTextSpacing(Number(j, "textSpacing", t.textSpacing()));
  });
  ComponentRegistry::Register<UIRoundRect>("UIRoundRect", [](UIRoundRect& r, const json& j) {
    r.radius = Number(j, "radius", r.radius);
    // This call also creates the material that UpdateMaterial writes to.
    if (!r.image()) throw std::runtime_error("UIRoundRect needs an Image before it on its node");
    r.UpdateMaterial();
  });
  ComponentRegistry::Register<CustomSpriteMaterial>("CustomSpriteMaterial", [](CustomSpriteMaterial& m, const json&) {
    // Skipped when Awake has already made the private copy, so the material is not copied twice.
    if (!m.material) m.Awake();
  });
}

}  // namespace Common
