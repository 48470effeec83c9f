/*
 * Keeps a dark cover's hole aligned with the rectangle clipRect points to, and decides from the
 * texture's alpha which touches the cover takes. Refresh runs on enabling, in LateUpdate and
 * before drawing; when something moved, UpdateClip stores the hole, the cover's rectangle and the
 * texture coordinates. Touch tests map a screen point through those coordinates into a copy of the
 * alpha held in memory. Draw uses the stored hole and border colour directly, so picture and
 * touches agree only while both leave out the same one-texel border. Screen positions count from
 * the bottom, texture rows from the top.
 */
#include "game/tutorial/GuideMask.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Atlas.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Pasture {

using Engine::Rect;
using Engine::Vec2;

std::array<Vec2, 4> GuideMask::HoleUVs(const Rect& hole, Vec2 screen, Vec2 textureSize) {
  const float tw = textureSize.x, th = textureSize.y;
  const float x = hole.x, y = hole.y;
  // A hole of no size would divide by zero; a sliver of a pixel shows the same.
  const float w = std::max(hole.width, 1e-3f), h = std::max(hole.height, 1e-3f);
  // Texture coordinate per screen pixel, chosen so that the hole's edges land one texel inside the
  // texture. With tw 10, a hole at x 100 of width 200 and a screen 400 wide, sx is 0.004 and the
  // corners get u -0.3 and 1.3; the hole's edges then fall on 0.1 and 0.9. Values outside 0..1 are
  // intended: they land on the clamped border.
  const float sx = (tw - 2) / (w * tw), sy = (th - 2) / (h * th);
  const float u0 = 1 / tw, v0 = 1 / th;
  return {Vec2{u0 - sx * x, v0 - sy * y}, Vec2{u0 - sx * x, v0 + sy * (screen.y - y)},
          Vec2{u0 + sx * (screen.x - x), v0 + sy * (screen.y - y)}, Vec2{u0 + sx * (screen.x - x), v0 - sy * y}};
}

Vec2 GuideMask::UVAt(const std::array<Vec2, 4>& uvs, Vec2 point, Vec2 screen) {
  const Vec2 lo = uvs[0], hi = uvs[2];
  // Corners 0 and 2 are opposite, so they are enough for a straight interpolation. In the example
  // above, x 200 gives 200 * 1.6 / 400 - 0.3 = 0.5, the middle of the texture. `screen` must not
  // be zero; PassThrough checks that.
  return {point.x * (hi.x - lo.x) / screen.x + lo.x, point.y * (hi.y - lo.y) / screen.y + lo.y};
}

float GuideMask::AlphaAt(const std::vector<uint8_t>& alpha, int width, int height, Vec2 uv) {
  // Without usable pixels the answer is opaque, so the cover keeps the touch.
  if (width <= 0 || height <= 0 || alpha.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return 1;
  // Texel centres sit at half-texel positions; rows are stored from the top.
  const float fx = uv.x * static_cast<float>(width) - 0.5f;
  const float fy = (1 - uv.y) * static_cast<float>(height) - 0.5f;
  auto at = [&](int x, int y) {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return static_cast<float>(alpha[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]) / 255.0f;
  };
  // Points far from a small hole give huge coordinates, and converting a float outside int's range
  // is undefined. The limits -1 and width do not change the result, since both neighbours there
  // clamp to the same edge texel.
  const float cx = std::clamp(fx, -1.0f, static_cast<float>(width)), cy = std::clamp(fy, -1.0f, static_cast<float>(height));
  const int x0 = static_cast<int>(std::floor(cx)), y0 = static_cast<int>(std::floor(cy));
  const float tx = cx - static_cast<float>(x0), ty = cy - static_cast<float>(y0);
  // With width 4 and u 0.5, fx is 1.5: half of texel 1 and half of texel 2.
  const float top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx;
  const float bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
  return top * (1 - ty) + bottom * ty;
}

void GuideMask::ReadTexture() {
  Engine::TexturePtr tex = texture();
  // Reading pixels back is done once per texture id. SetSource sets readTexture_ to 0 to force a
  // new read, and an empty result is tried again.
  if (!tex || (tex->id() == readTexture_ && !alpha_.empty())) return;
  readTexture_ = tex->id();
  const Rect whole{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  const Rect src = source_.value_or(whole);
  const int sx = static_cast<int>(src.x), sy = static_cast<int>(src.y);
  tw_ = static_cast<int>(src.width);
  th_ = static_cast<int>(src.height);
  const std::vector<uint8_t> rgba = tex->ReadRGBA();
  const size_t stride = static_cast<size_t>(tex->width()) * 4;
  // Starts opaque, so a texel of the source rectangle that lies beyond the pixel data blocks
  // touches instead of opening a hole.
  alpha_.assign(static_cast<size_t>(std::max(tw_, 0)) * static_cast<size_t>(std::max(th_, 0)), 255);
  auto pixel = [&](int x, int y) -> const uint8_t* {
    const size_t at = static_cast<size_t>(sy + y) * stride + static_cast<size_t>(sx + x) * 4;
    return at + 3 < rgba.size() ? &rgba[at] : nullptr;
  };
  for (int y = 0; y < th_; ++y) {
    for (int x = 0; x < tw_; ++x) {
      if (const uint8_t* p = pixel(x, y)) alpha_[static_cast<size_t>(y) * static_cast<size_t>(tw_) + static_cast<size_t>(x)] = p[3];
    }
  }
  // The source's top-left texel stands for the whole border; if it cannot be read, the previous
  // colour stays.
  if (const uint8_t* p = pixel(0, 0)) border_ = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void GuideMask::UpdateClip(const Engine::RectTransform& rect) {
  if (!canvas() || !texture()) return;
  ReadTexture();
  // Below three texels a side nothing is left between the two border texels. _inited keeps its
  // value, so a first hole is tried again at the next Refresh.
  if (tw_ < 3 || th_ < 3) return;
  // Remembered for ClipMoved, which compares against these corners.
  clipCorners = rect.GetWorldCorners();
  Engine::RectTransform* own = rectTransform();
  cover_ = own ? own->screenRect() : Rect{0, 0, Engine::Canvas::fullScreenSize().x, Engine::Canvas::fullScreenSize().y};
  // The hole is the upright rectangle between two opposite corners.
  const Vec2 lo = clipCorners[0], hi = clipCorners[2];
  hole_ = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  // HoleUVs counts from the cover's corner, not the screen's, which matters when the cover does
  // not start at the screen's origin.
  const Rect local{hole_.x - cover_.x, hole_.y - cover_.y, hole_.width, hole_.height};
  uvList = HoleUVs(local, {cover_.width, cover_.height}, {static_cast<float>(tw_), static_cast<float>(th_)});
  _inited = true;
}

bool GuideMask::PassThrough(Vec2 screenPoint) const {
  if (!_inited || cover_.width <= 0 || cover_.height <= 0) return false;
  const Vec2 uv = UVAt(uvList, {screenPoint.x - cover_.x, screenPoint.y - cover_.y}, {cover_.width, cover_.height});
  // With the threshold at 0.01, an alpha byte of 2 (0.008) still lets the touch through and 3
  // (0.012) stops it.
  return AlphaAt(alpha_, tw_, th_, uv) < kOpaqueAlpha;
}

bool GuideMask::ClipMoved() const {
  const Engine::GameObject* go = clipRect.Get();
  const auto* rect = go ? dynamic_cast<const Engine::RectTransform*>(&go->transform()) : nullptr;
  // False without a rectangle, which is what lets Refresh use clipRect.Get() without a check of
  // its own.
  if (!rect) return false;
  if (!_inited) return true;
  const Engine::RectTransform* own = rectTransform();
  // The cover's own rectangle counts too: the coordinates depend on it even when the hole stays
  // put.
  return rect->GetWorldCorners() != clipCorners || (own && own->screenRect() != cover_);
}

void GuideMask::Refresh() {
  if (!ClipMoved()) return;
  if (auto* rect = dynamic_cast<const Engine::RectTransform*>(&clipRect.Get()->transform())) UpdateClip(*rect);
}

void GuideMask::OnEnable() {
  // Forces a new computation even if nothing moved while the cover was disabled.
  _inited = false;
  Refresh();
}

void GuideMask::LateUpdate() { Refresh(); }

bool GuideMask::IsRaycastLocationValid(Vec2 screenPoint) const {
  if (!_inited) return true;
  return m_block || !PassThrough(screenPoint);
}

void GuideMask::OnPointerClick(Engine::PointerEventData& data) {
  // Touches in the hole normally pass the cover by, so this serves mainly a cover with m_block
  // set.
  if (callback && PassThrough(data.position)) callback();
}

void GuideMask::Draw(Engine::RenderDevice& device, const Engine::UIDrawContext& ctx) {
  // Catches movement after LateUpdate, so the hole does not trail its target by a frame.
  Refresh();
  Engine::TexturePtr tex = texture();
  const Engine::Color tint = FinalColor(ctx.alpha);
  if (!tex || !_inited || tint.a <= 0) {
    RawImage::Draw(device, ctx);
    return;
  }
  // The border colour darkens the whole screen, also the sides a wide screen leaves around the
  // interface, and the texture's inside fills the hole.
  const Vec2 full = Engine::Canvas::fullScreenSize();
  const Engine::Color dark{border_.r * tint.r, border_.g * tint.g, border_.b * tint.b, border_.a * tint.a};
  const float x0 = std::clamp(hole_.x, 0.0f, full.x), x1 = std::clamp(hole_.x + hole_.width, 0.0f, full.x);
  const float y0 = std::clamp(hole_.y, 0.0f, full.y), y1 = std::clamp(hole_.y + hole_.height, 0.0f, full.y);
  auto fill = [&](float x, float y, float w, float h) {
    if (w > 0 && h > 0) device.FillRect({x, y, w, h}, dark);
  };
  // Four strips that do not overlap, because a translucent colour laid twice would show darker.
  // For a 1000x500 screen and a 200x150 hole at (300, 100) they are 1000x100 below, 1000x250
  // above, 300x150 left and 500x150 right.
  fill(0, 0, full.x, y0);
  fill(0, y1, full.x, full.y - y1);
  fill(0, y0, x0, y1 - y0);
  fill(x1, y0, full.x - x1, y1 - y0);
  if (hole_.width > 0 && hole_.height > 0) {
    const Rect src = source_.value_or(Rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())});
    // Leaves out the one-texel border, as HoleUVs does. The quad uses the unclamped hole, so a
    // hole partly off the screen is cut off, not squeezed.
    const Rect inner{src.x + 1, src.y + 1, static_cast<float>(tw_ - 2), static_cast<float>(th_ - 2)};
    device.DrawQuad(*tex, inner, Engine::Quad::FromRect(hole_), tint);
  }
}

void GuideMask::Register() {
  Engine::ComponentRegistry::Register("GuideMask", [](Engine::GameObject& owner, const nlohmann::json& j) -> Engine::Component* {
    auto& mask = owner.AddComponent<GuideMask>();
    const std::string path = j.value("texture", std::string());
    if (!path.empty()) {
      Engine::TexturePtr t = Engine::Resources::LoadTexture(path);
      if (!t) throw std::runtime_error("GuideMask: texture " + path + " not found");
      mask.SetTexture(std::move(t));
    }
    // Handled after "texture", so the sprite wins when a template gives both.
    if (auto it = j.find("sprite"); it != j.end()) {
      const std::string atlas = it->value("atlas", std::string()), name = it->value("sprite", std::string());
      Engine::SpritePtr sprite = Engine::Resources::LoadSprite(atlas, name);
      if (!sprite || !sprite->texture) throw std::runtime_error("GuideMask: sprite " + name + " of " + atlas + " not found");
      mask.SetTexture(sprite->texture);
      // Limits the cover to the sprite's part of the atlas; otherwise the border colour and the
      // alpha would come from the whole atlas.
      mask.SetSource(sprite->rect);
    }
    mask.SetBlockRaycast(j.value("block", false));
    return &mask;
  });
}

}  // namespace Pasture
