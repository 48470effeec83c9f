#pragma once
// The tutorial's dark cover with a hole. A full-screen raw image whose texture is transparent inside
// with an opaque border: the inner part of the texture is stretched over the hole's rectangle and the
// border colour covers the rest of the screen, so the hole keeps the texture's soft inner edge.
//
// Touches: before the first hole the cover takes every touch; afterwards it takes the touches that
// fall where the texture is opaque (or every touch while BlockRaycast is set), so a touch inside the
// hole reaches the control below. A click the cover takes calls `callback` only inside the hole.

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/core/Math.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"

namespace Engine {
class RectTransform;
}

namespace Pasture {

class GuideMask : public Engine::RawImage, public Engine::IPointerClickHandler {
 public:
  // The alpha at or above which the texture counts as opaque.
  static constexpr float kOpaqueAlpha = 0.01f;

  // The rectangle to leave open (the guide's hole).
  Engine::Handle<Engine::GameObject> clipRect;
  std::function<void()> callback;

  // The part of the texture the cover uses (pixels, from the top-left); the whole texture unless set
  // (a cover drawn into an atlas uses its sprite's rectangle).
  void SetSource(Engine::Rect pixels) { source_ = pixels, readTexture_ = 0; }

  bool BlockRaycast() const { return m_block; }
  void SetBlockRaycast(bool block) { m_block = block; }
  bool inited() const { return _inited; }
  // Lower left, upper left, upper right, lower right.
  const std::array<Engine::Vec2, 4>& uvs() const { return uvList; }
  // The hole in screen pixels (origin bottom-left), as last computed.
  Engine::Rect hole() const { return hole_; }

  // Recomputes the texture coordinates for the rectangle's place on the screen. Nothing happens
  // while the image has no canvas or texture.
  void UpdateClip(const Engine::RectTransform& rect);
  // The screen point lies where the texture is transparent (inside the hole).
  bool PassThrough(Engine::Vec2 screenPoint) const;

  // ---- the maths, on plain values
  // The corner coordinates that stretch the texture's second to second-to-last texel over `hole`
  // (relative to the cover's lower-left corner) on a cover `screen` large.
  static std::array<Engine::Vec2, 4> HoleUVs(const Engine::Rect& hole, Engine::Vec2 screen, Engine::Vec2 textureSize);
  // The texture coordinate under `point` (relative to the cover's lower-left corner).
  static Engine::Vec2 UVAt(const std::array<Engine::Vec2, 4>& uvs, Engine::Vec2 point, Engine::Vec2 screen);
  // Bilinear alpha (0..1) of a texture at `uv` (origin bottom-left), edges clamped; `alpha` holds one
  // byte a pixel, rows from the top.
  static float AlphaAt(const std::vector<uint8_t>& alpha, int width, int height, Engine::Vec2 uv);

  // ---- toolkit hooks
  void OnEnable() override;
  void LateUpdate() override;
  bool IsRaycastLocationValid(Engine::Vec2 screenPoint) const override;
  void OnPointerClick(Engine::PointerEventData& data) override;
  void Draw(Engine::RenderDevice& device, const Engine::UIDrawContext& ctx) override;

  // Makes the component from template JSON: {"type": "GuideMask", "texture": PATH} or
  // {"type": "GuideMask", "sprite": {"atlas": PATH, "sprite": NAME}}, and "block" (default false).
  static void Register();

 private:
  // Takes the texture's alpha and border colour once.
  void ReadTexture();
  // The clip rectangle moved or changed size since the last computation.
  bool ClipMoved() const;
  void Refresh();

  bool m_block = false;
  bool _inited = false;
  std::array<Engine::Vec2, 4> uvList{};
  std::array<Engine::Vec2, 4> clipCorners{};
  Engine::Rect hole_{};
  Engine::Rect cover_{};
  uint64_t readTexture_ = 0;
  std::optional<Engine::Rect> source_;
  std::vector<uint8_t> alpha_;
  int tw_ = 0, th_ = 0;
  Engine::Color border_{0, 0, 0, 0.7f};
};

}  // namespace Pasture
