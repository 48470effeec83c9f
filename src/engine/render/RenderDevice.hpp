#pragma once
// The one drawing path of the engine, over SDL_Renderer. Two back ends differ only in where the pixels
// go: a window's renderer (presented every frame) or a software renderer on an offscreen surface
// (headless runs, tests, screenshots; needs no display and no video subsystem).
//
// All coordinates are screen space (engine/render/Geometry.hpp): pixels, origin bottom-left, y up.
//
// The device's parts (fingerprints, changed regions, held draws, scaled copies, tinting) are classes
// of their own beside this one; docs/render.md follows a frame through them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/FrameSignature.hpp"
#include "engine/render/Geometry.hpp"
#include "engine/render/HeldDraws.hpp"
#include "engine/render/Occlusion.hpp"
#include "engine/render/ScaledCopies.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Tinting.hpp"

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
  size_t scaledBytes() const { return scaled_.bytes(); }

  // Identity of this device's texture space (changes when the headless target is re-made).
  uint64_t serial() const { return serial_; }
  static bool IsAlive(uint64_t serial);
  SDL_Renderer* native() const { return renderer_; }
  // Whether its textures are plain memory that can be read back (SDL's software renderer: the
  // offscreen target, a window drawn in software).
  bool LendsPixelsBack() const { return backend_ == Backend::Headless || keepsFrame_; }

 private:
  struct Blit;  // engine/render/Blit.hpp

  RenderDevice(Backend backend, SDL_Renderer* renderer, SDL_Surface* surface);
  void ApplyClip();
  bool Clipped(const Rect& bounds);
  float FlipY(float y) const { return static_cast<float>(height_) - y; }
  // The device pixels of the current clip, or the whole target.
  PixelBox ClipBox() const;
  // Paints `call` as it is, or while repainting some rectangles once within each it touches.
  template <typename F>
  void Paint(const SDL_Rect& bounds, F&& call);
  // Held for the culling pass while no repaint limits the frame to some rectangles.
  bool Deferring() const { return culling_ && !signature_.active() && damage_.empty(); }
  // Holds a draw that may touch `bounds` and certainly paints `opaque` opaquely (device pixels,
  // before the clip); `paint` runs later under the clip current now, or for a `splittable` draw
  // (see DrawFootprint) within each piece of it left to paint.
  template <typename F>
  void Defer(const SDL_Rect& bounds, const PixelBox& opaque, bool splittable, F&& paint);
  void FlushDraws();

  // DrawQuad's parts: where an axis-aligned picture lands; what it hides and how it is best painted
  // (its scaled copy, its opaque core); the painting itself; and turned or skewed pictures.
  Blit PlaceBlit(const Texture& texture, const Rect& source, const Quad& q) const;
  void PlanBlit(const Texture& texture, SDL_Texture* native, Blit& blit);
  void PaintBlit(SDL_Texture* native, const Blit& blit);
  void DrawTurned(const Texture& texture, const Rect& source, const Quad& q, Color tint);
  // Paints `copy` (a blit at one to one to `dst`) within the current clip and `ink` (device pixels),
  // and restores the clip. Where `core` (its opaque pixels) is a good part of that, the core is
  // copied and only the rest is blended.
  template <typename F>
  void PaintWithin(SDL_Texture* drawn, const SDL_Rect& dst, const PixelBox& ink, const PixelBox& core, F&& copy);
  std::shared_ptr<Texture> ColouredInSoftware(const Texture& texture, Color tint) const;
  // Whether a stretched draw offscreen gets a scaled copy; how many bytes copies may hold.
  bool CopiesStretch(const SDL_Rect& dst) const;
  // Whether SDL would paint a blit to `dst` cut: by the clip or by a rectangle being repainted.
  bool PaintedCut(const SDL_Rect& dst) const;
  size_t ScaledBudget() const;
  // The frame's own pixels (offscreen target or window surface) in the memory figures.
  void CountTarget();

  Backend backend_;
  SDL_Renderer* renderer_;
  SDL_Surface* surface_;  // headless target
  int width_ = 0;
  int height_ = 0;
  uint64_t serial_ = 0;
  int64_t targetBytes_ = 0;  // what CountTarget last counted
  std::vector<Rect> clips_;
  FrameStats stats_;
  bool culling_ = true;
  bool clearOpaque_ = false;  // culling is exact only over a frame cleared to an opaque colour
  HeldDraws held_;
  FrameSignature signature_;
  bool keepsFrame_ = false;  // a window drawn in software: its pixels stay between frames
  int shownWidth_ = -1, shownHeight_ = -1;
  std::vector<SDL_Rect> damage_;  // the rectangles being repainted, when not the whole frame
  // Changed rectangles past this many are joined: each costs every draw that touches it a call.
  static constexpr size_t kMostRepaintRects = 24;
  // Scaled copies: at most this many half screens of them; dropped when not drawn for this many
  // frames (a window's second; offscreen, where a scrolling list brings new pictures all the time, a
  // few). A window's copies must hold the board's backdrop, larger than the window and cut by it on
  // every frame (1066 x 2085 at 1080 x 1920): without its copy SDL stretches it whole into a scratch
  // surface each time (9 MB more at once), and a cut stretch looks different from a whole one.
  static constexpr size_t kScaledHalfScreens = 3;
  static constexpr size_t kHeadlessScaledHalfScreens = 6;
  static constexpr uint64_t kWindowCopyFrames = 60;
  static constexpr uint64_t kOffscreenCopyFrames = 8;
  ScaledCopies scaled_;
  TranslucentFill fills_;
  // Fingerprinted frames so far, the clock of which pictures were seen; device copies of pictures of
  // at least kDroppableBytes that no frame of the last kUnseenTicks drew go (engine/render/Texture).
  uint64_t ticks_ = 0;
  static constexpr uint64_t kUnseenTicks = 120;
  static constexpr size_t kDroppableBytes = 2u << 20;
};

}  // namespace Engine
