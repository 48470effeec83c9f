#pragma once
// A frame's draws held until the frame is wanted, so that those opaque draws above them cover
// entirely are left out (engine/render/Occlusion.hpp has the culling). Each draw is painted later
// under the clip that was current when it was made, or, for a draw that paints the same pixels in
// pieces, within each piece of it left to paint.

#include <utility>

#include "engine/render/Occlusion.hpp"

struct SDL_Color;
struct SDL_Renderer;

namespace Engine {

class HeldDraws {
 public:
  // Holds a draw on `renderer` that may touch `touched` and certainly paints `opaque` opaquely
  // (device pixels, the clip applied: see DrawFootprint); `clip` is the renderer's clip for it
  // (nullptr: none) and is copied. `paint` (a callable without arguments) is kept as it is, inside
  // the queue's own function: one allocation a draw, not two.
  template <typename F>
  void Hold(SDL_Renderer* renderer, const PixelBox& touched, const PixelBox& opaque, bool splittable, const PixelBox* clip,
            F&& paint) {
    queue_.Add({touched, opaque, splittable},
               [renderer, splittable, clipped = clip != nullptr, clipBox = clip ? *clip : PixelBox{},
                paint = std::forward<F>(paint)](const PixelBox& within) mutable {
                 SetClip(renderer, splittable ? &within : clipped ? &clipBox : nullptr);
                 paint();
               });
  }
  // Holds the frame's clear to an opaque colour over `width` x `height` like a draw: a backdrop over
  // the whole frame leaves nothing of it to see, and filling the frame costs as much as copying the
  // backdrop.
  void HoldClear(SDL_Renderer* renderer, int width, int height, const SDL_Color& colour);
  // Paints every draw in order (with `cull`, not the hidden ones) and answers how many draws were
  // left out; a clear left out is not counted.
  int Flush(bool cull);
  void Clear();
  bool empty() const { return queue_.empty(); }

 private:
  static void SetClip(SDL_Renderer* renderer, const PixelBox* clip);

  DrawQueue queue_;
  bool clearPending_ = false;  // the held clear has not been painted
};

}  // namespace Engine
