#pragma once
// The one drawing path of the engine, over SDL_Renderer. Two back ends differ only in where the pixels
// go: a window's renderer (presented every frame) or a software renderer on an offscreen surface
// (headless runs, tests, screenshots; needs no display and no video subsystem).
//
// All coordinates are screen space (engine/render/Geometry.hpp): pixels, origin bottom-left, y up.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Geometry.hpp"
#include "engine/render/Occlusion.hpp"
#include "engine/render/Sprite.hpp"

struct SDL_Color;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Window;

namespace Engine {

class Texture;

// Where and how a sprite lands on the screen (what the world drawer hands over per sprite).
struct SpriteTransform {
  Vec2 position;               // screen pixels of the sprite's pivot
  float rotation = 0;          // degrees, counter-clockwise
  Vec2 scale{1, 1};            // screen pixels per sprite pixel on each axis
  std::optional<Vec2> pivot;   // normalised, (0,0) bottom-left; default: the sprite's own pivot
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
};

class RenderDevice {
 public:
  enum class Backend { Window, Headless };

  // An offscreen target of the given size. nullptr with a logged error when SDL cannot make it.
  static std::unique_ptr<RenderDevice> CreateHeadless(int width = 1080, int height = 1920);
  // The renderer of a window (hardware when available, else software). nullptr with a logged error.
  static std::unique_ptr<RenderDevice> CreateForWindow(SDL_Window* window, bool vsync);

  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  Backend backend() const { return backend_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // Headless: a new offscreen size (device textures are made again on their next draw).
  // The window back end follows its window's drawable size at every BeginFrame instead.
  bool Resize(int width, int height);

  // Clears to `clear` and empties the clip stack.
  void BeginFrame(Color clear = {0, 0, 0, 1});

  // Between these two, drawing touches no pixel: every call (frame start, clip, fill, texture and
  // colours) is folded into a fingerprint of the frame instead, so a caller can tell a frame that
  // would look exactly like the last one without paying for it. Stats are left alone.
  void BeginSignature();
  uint64_t EndSignature();
  // Paints and presents the frame fingerprinted last by calling `draw` (which begins the frame and
  // draws all of it). A window drawn in software keeps its pixels between frames: there only the
  // rectangles where this frame differs from the one painted before are repainted and sent to the
  // screen, unless `whole` (the window system lost the picture).
  void Repaint(const std::function<void()>& draw, bool whole);
  // Presents the frame on a window; completes the queued drawing of the headless target.
  void EndFrame();

  // Clipping: each pushed rectangle is intersected with the current one.
  void PushClip(const Rect& screenRect);
  void PopClip();
  size_t clipDepth() const { return clips_.size(); }
  std::optional<Rect> currentClip() const;

  void FillRect(const Rect& rect, Color color);
  void FillQuad(const Quad& quad, Color color);
  // `source` in texture pixels (y from the top). Axis-aligned quads are blitted, others go through
  // SDL_RenderGeometry. `tint` multiplies the texture's colour and alpha.
  void DrawQuad(const Texture& texture, const Rect& source, const Quad& target, Color tint);
  // Triangles (`indices` in threes); `texture` may be null for flat colour.
  void DrawGeometry(const Texture* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices);
  // A 9-sliced sprite filling `localRect`, placed by `toScreen`. The borders (sprite pixels) are
  // `borderScale` local units per pixel; cells meet on whole pixels so no seams show.
  void DrawSliced(const Sprite& sprite, const Rect& localRect, const Affine2& toScreen, Color tint,
                  float borderScale = 1, bool fillCenter = true);
  // A sprite at its own pixel size around its pivot, moved, turned, scaled and flipped by `xf`.
  void DrawSprite(const Sprite& sprite, const SpriteTransform& xf);
  // A sprite stretched over four screen corners (e.g. projected by a tilted camera).
  void DrawSpriteQuad(const Sprite& sprite, const Quad& corners, Color tint, bool flipX = false, bool flipY = false);

  // Draws are held until the frame is wanted (EndFrame, a read back, the next BeginFrame) and those
  // that opaque draws above them cover entirely are left out; the picture is the same either way.
  // Off: every draw paints at once, as it is made. On by default.
  void SetOcclusionCulling(bool on);
  bool occlusionCulling() const { return culling_; }

  // The pixel at (x, y) of what was drawn so far this frame (y up from the bottom row).
  Color ReadPixel(int x, int y);
  // The current frame as a texture (rows from the top).
  std::shared_ptr<Texture> Capture();
  // The current frame as a PNG file; false with a logged error. Call before EndFrame on a window.
  bool SaveScreenshot(const std::string& file);

  struct FrameStats {
    int drawCalls = 0;
    int geometryCalls = 0;
    int clippedAway = 0;
    int64_t paintedPixels = 0;  // the area the last Repaint painted (the whole target, or its rectangles)
    int hidden = 0;              // draws left out because opaque draws above covered them
  };
  const FrameStats& stats() const { return stats_; }
  // Bytes held by the scaled copies of sprites (a window drawn in software; stretched sprites
  // drawn offscreen frame after frame).
  size_t scaledBytes() const { return scaledBytes_; }

  // Identity of this device's texture space (changes when the headless target is re-made).
  uint64_t serial() const { return serial_; }
  static bool IsAlive(uint64_t serial);
  SDL_Renderer* native() const { return renderer_; }

 private:
  RenderDevice(Backend backend, SDL_Renderer* renderer, SDL_Surface* surface);
  void ApplyClip();
  bool Clipped(const Rect& bounds);
  float FlipY(float y) const { return static_cast<float>(height_) - y; }
  // One drawing call as fingerprinted: what it draws and the device pixels it may touch.
  struct Stroke {
    uint64_t hash;
    int x0, y0, x1, y1;
  };
  template <typename... T>
  void Record(int x0, int y0, int x1, int y1, const T&... values);
  std::vector<Stroke> Damage() const;
  template <typename F>
  void Paint(const SDL_Rect& bounds, F&& call);
  // Held for the culling pass while no repaint limits the frame to some rectangles.
  bool Deferring() const { return culling_ && !signing_ && damage_.empty(); }
  // Holds a draw that may touch `bounds` and certainly paints `opaque` opaquely (device pixels,
  // before the clip); `paint` runs later under the clip current now, or for a `splittable` draw
  // (see DrawFootprint) within each piece of it left to paint.
  void Defer(const SDL_Rect& bounds, const PixelBox& opaque, bool splittable, std::function<void()> paint);
  void FlushDraws();
  // Paints `copy` (a blit at one to one to `dst`) within the current clip and `ink` (device pixels),
  // and restores the clip. Where `core` (its opaque pixels) is a good part of that, the core is
  // copied and only the rest is blended.
  template <typename F>
  void PaintWithin(SDL_Texture* drawn, const SDL_Rect& dst, const PixelBox& ink, const PixelBox& core, F&& copy);
  bool BlendFillOffscreen(const SDL_Rect& rect, SDL_Color colour);
  std::shared_ptr<Texture> ColouredInSoftware(const Texture& texture, Color tint) const;
  void DropUnusedScaled();

  Backend backend_;
  SDL_Renderer* renderer_;
  SDL_Surface* surface_;  // headless target
  int width_ = 0;
  int height_ = 0;
  uint64_t serial_ = 0;
  std::vector<Rect> clips_;
  FrameStats stats_;
  bool culling_ = true;
  bool clearOpaque_ = false;  // culling is exact only over a frame cleared to an opaque colour
  bool clearPending_ = false;  // the frame's clear is held with its draws and has not been painted
  DrawQueue queue_;
  bool signing_ = false;
  uint64_t signature_ = 0;
  int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;  // while fingerprinting
  bool keepsFrame_ = false;
  std::vector<Stroke> strokes_;  // of the frame fingerprinted last
  std::vector<Stroke> shown_;    // of the frame on the window
  int shownWidth_ = -1, shownHeight_ = -1;
  std::vector<SDL_Rect> damage_;
  // Scaled copies (window drawn in software), by what they show; at most kScaledScreens screens.
  struct ScaledCopy {
    SDL_Texture* texture;
    size_t bytes;
    uint64_t lastUsed;
    bool opaque;  // every pixel fully covered: drawn untinted it is copied, not blended
    PixelBox ink;  // the pixels not fully clear (copy pixels, from the top-left); empty: none
  };
  static constexpr size_t kScaledScreens = 2;
  static constexpr size_t kHeadlessScaledScreens = 3;
  bool CopiesStretch(const SDL_Rect& dst) const;
  const ScaledCopy* Prescaled(uint64_t key, SDL_Texture* texture, const SDL_Rect& source, int width, int height, int flip);
  std::unordered_map<uint64_t, ScaledCopy> scaled_;
  size_t scaledBytes_ = 0;
  uint64_t repaints_ = 0;
  // The last translucent fill's colour and what its blend makes of each byte (blue, green, red, alpha).
  std::array<uint8_t, 1024> blendTable_{};
  uint32_t blendColour_ = 0;
  bool blendTableMade_ = false;
  bool blendLinear_ = false;  // the table is blendAdd_ + byte * blendMul_ / 255 (bytes in memory order)
  uint32_t blendMul_ = 0;
  std::array<uint32_t, 4> blendAdd_{};
  std::vector<uint64_t> scaledSeen_, scaledPrevious_, scaledStable_;  // the rectangles being repainted, when not the whole frame
};

}  // namespace Engine
