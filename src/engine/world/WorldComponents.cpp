/*
 * Turns the JSON properties of a template's component into setter calls on cameras, colliders and
 * sprite renderers. The Configure functions are handed to ComponentRegistry, and most of their
 * reads pass the component's current value as the fallback, so a missing key writes back what is
 * already there. The small readers throw on a malformed value. Setters that ran before the throw
 * stay in effect, so the order of the reads decides what survives a fault.
 */
#include "engine/world/WorldComponents.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/resources/Template.hpp"
#include "engine/world/Camera.hpp"
#include "engine/world/Collider.hpp"
#include "engine/world/Layers.hpp"
#include "engine/world/SpriteRenderer.hpp"

namespace Engine {
namespace {

using nlohmann::json;

// Readers throw with the property's name; the template loader adds where it happened.
[[noreturn]] void Bad(const char* key, const char* expected) {
  // With key radius and expected text "a number" the message reads: "radius" must be a number.
  throw std::invalid_argument(std::string("\"") + key + "\" must be " + expected);
}

// Only an absent key gives the fallback; a key that is present with null is not a number and
// throws. Integers are accepted as well as fractions.
float Number(const json& j, const char* key, float fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) Bad(key, "a number");
  return it->get<float>();
}

// A value written as 2.0 is parsed as a floating-point number and is rejected, even though it is
// whole.
int Integer(const json& j, const char* key, int fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number_integer()) Bad(key, "an integer");
  return it->get<int>();
}

// The numbers 0 and 1 do not count as booleans here and throw.
bool Flag(const json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_boolean()) Bad(key, "true or false");
  return it->get<bool>();
}

// Exactly `n` numbers (or, with allowShort, one fewer: a colour without alpha).
bool Numbers(const json& j, const char* key, size_t n, float* out, const char* expected, bool allowShort = false) {
  // Returns false only for an absent key, leaving out untouched, so callers can tell "not given"
  // from "given"; a malformed value never returns.
  auto it = j.find(key);
  if (it == j.end()) return false;
  // For a colour, n is 4 and allowShort is set, so 3 or 4 entries pass while 2 or 5 throw.
  bool sizeOk = it->is_array() && (it->size() == n || (allowShort && it->size() == n - 1));
  if (!sizeOk) Bad(key, expected);
  // Runs to the array's own length, not n, so after a short array the last slot of out keeps what
  // the caller put there.
  for (size_t i = 0; i < it->size(); ++i) {
    if (!(*it)[i].is_number()) Bad(key, expected);
    out[i] = (*it)[i].get<float>();
  }
  return true;
}

Vec3 ReadVec3(const json& j, const char* key, Vec3 fallback) {
  // Left uninitialised because it is read only when Numbers returns true, and by then all three
  // slots are filled.
  float v[3];
  return Numbers(j, key, 3, v, "an array of 3 numbers") ? Vec3{v[0], v[1], v[2]} : fallback;
}

Color ReadColor(const json& j, const char* key, Color fallback) {
  // The ones matter for alpha: [0.5, 0, 0] fills three slots and leaves v[3] at 1, giving an
  // opaque colour.
  float v[4] = {1, 1, 1, 1};
  return Numbers(j, key, 4, v, "an array of 3 or 4 numbers (r, g, b[, a])", true) ? Color{v[0], v[1], v[2], v[3]}
                                                                                    : fallback;
}

// Looks the string up in a small name table, whose length N is deduced from the array. Names must
// match exactly, including case. A value that is not a string and a name not in the table both
// fall through to Bad, which does not return, so no value is needed at the end.
template <typename E, size_t N>
E Choice(const json& j, const char* key, E fallback, const std::pair<const char*, E> (&options)[N],
         const char* expected) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (it->is_string()) {
    for (const auto& [name, value] : options) {
      if (it->get<std::string>() == name) return value;
    }
  }
  Bad(key, expected);
}

uint32_t ReadMask(const json& j, const char* key, uint32_t fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (it->is_number_integer()) {
    // Read as 64 bits so that 4294967295 fits and a negative number is still negative when the
    // range is tested, before the cast to 32 bits.
    auto v = it->get<int64_t>();
    if (v < 0 || v > 0xFFFFFFFFll) Bad(key, "a mask between 0 and 4294967295 or an array of layers 0..31");
    return static_cast<uint32_t>(v);
  }
  if (!it->is_array()) Bad(key, "a mask between 0 and 4294967295 or an array of layers 0..31");
  // An empty array therefore gives mask 0 rather than the fallback. Repeated layers do no harm, as
  // their bits are merged with OR.
  uint32_t mask = 0;
  for (const auto& l : *it) {
    // The type test comes first, and the range is tested on the 64-bit value, so a huge number
    // cannot be narrowed into 0..31 before it is checked.
    if (!l.is_number_integer() || l.get<int64_t>() < 0 || l.get<int64_t>() > 31) Bad(key, "an array of layers 0..31");
    mask |= LayerMask::Bit(l.get<int>());
  }
  return mask;
}

// The Configure functions call this after the plain properties, so a fault in one of those leaves
// the enabled state as it was.
void ReadEnabled(Component& c, const json& j) { c.SetEnabled(Flag(j, "enabled", c.enabled())); }

void ConfigureCamera(Camera& c, const json& j) {
  c.SetOrthographic(Flag(j, "orthographic", c.orthographic()));
  c.SetOrthographicSize(Number(j, "orthographicSize", c.orthographicSize()));
  c.SetFieldOfView(Number(j, "fieldOfView", c.fieldOfView()));
  c.SetNearClipPlane(Number(j, "nearClipPlane", c.nearClipPlane()));
  c.SetFarClipPlane(Number(j, "farClipPlane", c.farClipPlane()));
  c.SetDepth(Number(j, "depth", c.depth()));
  c.SetCullingMask(ReadMask(j, "cullingMask", c.cullingMask()));
  static const std::pair<const char*, CameraClearFlags> kClear[] = {{"SolidColor", CameraClearFlags::SolidColor},
                                                                    {"Depth", CameraClearFlags::Depth},
                                                                    {"Nothing", CameraClearFlags::Nothing}};
  c.SetClearFlags(Choice(j, "clearFlags", c.clearFlags(), kClear, "\"SolidColor\", \"Depth\" or \"Nothing\""));
  c.SetBackgroundColor(ReadColor(j, "backgroundColor", c.backgroundColor()));
  float r[4];
  // No fallback is passed: without the key, r is never filled and the camera keeps its rectangle.
  if (Numbers(j, "rect", 4, r, "an array of 4 numbers (x, y, width, height)")) c.SetRect({r[0], r[1], r[2], r[3]});
  ReadEnabled(c, j);
}

void ConfigureBox(BoxCollider& c, const json& j) {
  c.SetCenter(ReadVec3(j, "center", c.center()));
  c.SetSize(ReadVec3(j, "size", c.size()));
  c.SetIsTrigger(Flag(j, "isTrigger", c.isTrigger()));
  ReadEnabled(c, j);
}

void ConfigureSphere(SphereCollider& c, const json& j) {
  c.SetCenter(ReadVec3(j, "center", c.center()));
  c.SetRadius(Number(j, "radius", c.radius()));
  c.SetIsTrigger(Flag(j, "isTrigger", c.isTrigger()));
  ReadEnabled(c, j);
}

void ConfigureSprite(SpriteRenderer& r, const json& j) {
  r.SetColor(ReadColor(j, "color", r.color()));
  r.SetFlipX(Flag(j, "flipX", r.flipX()));
  r.SetFlipY(Flag(j, "flipY", r.flipY()));
  // Names and ids are checked here before the setter is called, because the setter only logs an
  // unknown layer and carries on, whereas a template fault has to throw to be reported with its
  // place.
  if (auto it = j.find("sortingLayer"); it != j.end()) {
    if (it->is_string()) {
      auto id = SortingLayer::IdOf(it->get<std::string>());
      if (!id) throw std::invalid_argument("unknown sorting layer \"" + it->get<std::string>() + "\"");
      r.SetSortingLayerID(*id);
    } else if (it->is_number_integer() && SortingLayer::IsValid(it->get<int>())) {
      r.SetSortingLayerID(it->get<int>());
    } else {
      Bad("sortingLayer", "the name or id of a sorting layer");
    }
  }
  r.SetSortingOrder(Integer(j, "sortingOrder", r.sortingOrder()));
  static const std::pair<const char*, SpriteDrawMode> kModes[] = {{"Simple", SpriteDrawMode::Simple},
                                                                 {"Sliced", SpriteDrawMode::Sliced}};
  r.SetDrawMode(Choice(j, "drawMode", r.drawMode(), kModes, "\"Simple\" or \"Sliced\""));
  float s[2];
  if (Numbers(j, "size", 2, s, "an array of 2 numbers (width, height)")) r.SetSize({s[0], s[1]});
  ReadEnabled(r, j);
  // Last, so a missing picture leaves everything else in place.
  if (auto it = j.find("sprite"); it != j.end()) {
    const char* expected = "an object with strings \"atlas\" and \"sprite\"";
    if (!it->is_object()) Bad("sprite", expected);
    auto atlas = it->find("atlas"), name = it->find("sprite");
    // The end tests stand before the type tests so that a missing key is never dereferenced.
    if (atlas == it->end() || name == it->end() || !atlas->is_string() || !name->is_string()) Bad("sprite", expected);
    SpritePtr sp = SpriteRenderer::ResolveSprite(atlas->get<std::string>(), name->get<std::string>());
    // The property is well formed but its target is missing, hence a runtime_error instead of Bad.
    // The renderer keeps the sprite it had.
    if (!sp) {
      throw std::runtime_error("sprite \"" + name->get<std::string>() + "\" not found in atlas \"" +
                               atlas->get<std::string>() + "\"");
    }
    r.SetSprite(std::move(sp));
  }
}

}  // namespace

// The string is the "type" a template uses to pick the component. A new component needs its own
// Configure function and a line here.
void RegisterWorldComponents() {
  ComponentRegistry::Register<Camera>("Camera", ConfigureCamera);
  ComponentRegistry::Register<BoxCollider>("BoxCollider", ConfigureBox);
  ComponentRegistry::Register<SphereCollider>("SphereCollider", ConfigureSphere);
  ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer", ConfigureSprite);
}

}  // namespace Engine
