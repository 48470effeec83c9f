#pragma once
// A world model (an object tree of sprite renderers, such as an animal standing on the board) drawn
// inside the interface, where the world's cameras draw nothing. Each enabled renderer's current
// sprite is drawn flat, facing the viewer, where it sits in the model and at its scale there, so the
// model's own animator moves the picture exactly as it moves it in the world. Rotations are left out:
// they turn a model towards a world camera, and the interface has none.
//
// The model is fitted into the graphic's rectangle by the pose it has when it is set (for an animal
// fresh from its template, its resting pose), and that fit stays while it plays, so a growing or
// bouncing clip grows and bounces inside the rectangle as it does on the board.
//
// Template JSON (component "ModelImage"): { "type": "ModelImage", "fill": 1 } — `fill` is the part
// of the rectangle the fitted pose takes (0.8 leaves a margin for clips that grow).

#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Graphic.hpp"

namespace Engine {

class ModelImage : public Graphic {
 public:
  // One sprite of the model as it would be drawn, in the graphic's local space.
  struct Piece {
    SpritePtr sprite;
    Rect rect;
    Color color;
    bool flipX = false;
    bool flipY = false;
  };

  ModelImage() { SetRaycastTarget(false); }

  // Fits `model` (its current pose) and draws it from now on; nullptr stops drawing.
  void SetModel(GameObject* model);
  GameObject* model() const { return model_.Get(); }
  float fill() const { return fill_; }
  void SetFill(float f) { fill_ = f > 0 ? f : 1; }

  // The pieces Draw draws into `rect` (the graphic's local rectangle), in the model's drawing order.
  std::vector<Piece> Pieces(const Rect& rect) const;

  void Draw(RenderDevice& device, const UIDrawContext& ctx) override;

 private:
  // The model's sprites in its own units, centred on nothing: origin at the model's root.
  std::vector<Piece> ModelPieces() const;

  Handle<GameObject> model_;
  Rect fitted_{};  // the model-space box of the pose it was set with
  float fill_ = 1;
};

}  // namespace Engine
