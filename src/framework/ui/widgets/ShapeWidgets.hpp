#pragma once
// Shape and effect widgets for view templates: circle and ring images, outline with shadow, letter
// spacing, rounded pictures and private sprite materials. The mesh builders are static so that the
// vertices and triangles they make can be checked without drawing.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Mesh.hpp"

namespace Engine {
class Text;
}

namespace GameCommon {

// An image drawn as a disk or a ring, or a part of one from angle 0 counter-clockwise; with `clip`
// off it is a plain image.
class CircleImage : public Engine::Image {
 public:
  bool clip = true;
  int segements = 40;
  float fillPercent = 1;
  bool fill = true;
  float thickness = 5;

  // The circle's mesh for a rectangle of `size` whose pivot's x is `pivotX` (the outer radius is
  // size.x x pivotX, around the pivot); `uv` is the sprite's rectangle on its texture, v from the top.
  static void PopulateCircle(Engine::VertexHelper& vh, Engine::Vec2 size, float pivotX, const Engine::Rect& uv,
                             Engine::Color color, int segements, float fillPercent, bool fill, float thickness);

  void Draw(Engine::RenderDevice& device, const Engine::UIDrawContext& ctx) override;
};

}  // namespace GameCommon

namespace Common {

// Registers and unregisters a mesh modifier with the graphic on its object while it is enabled.
class MeshEffect : public Engine::Behaviour, public Engine::IMeshModifier {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

 protected:
  Engine::Graphic* graphic() const;

 private:
  bool registered_ = false;
};

// A drop shadow and a four-way outline under a graphic, in one pass: for a mesh of n triangle
// vertices the result is 6n, the shadow first, then the outlines, the graphic unchanged on top.
class OutlineAndShadow : public MeshEffect {
 public:
  Engine::Color outlineColor = Engine::Color{0, 0, 0, 1};
  Engine::Vec2 outlineDistance{1, -1};
  Engine::Color shadowColor = Engine::Color{0, 0, 0, 1};
  Engine::Vec2 shadowDistance{1, -1};
  // The copies' alpha is multiplied by the alpha of the vertex they copy.
  bool useGraphicAlpha = true;

  void SetColor(Engine::Color outline, std::optional<Engine::Color> shadow = std::nullopt);
  void ModifyMesh(Engine::VertexHelper& vh) override;
  // The shadow step on stream[start, end): the range's vertices are appended unchanged and the range
  // itself becomes a copy moved by (x, y) in `color`.
  static void ApplyShadow(std::vector<Engine::UIVertex>& stream, Engine::Color color, int start, int end, float x,
                          float y, bool useGraphicAlpha);
};

// Wider letters: the k-th character of each line (six stream vertices per character) moves right
// by k x textSpacing.
class TextSpacing : public MeshEffect {
 public:
  struct Line {
    Line(int startVertexIndex, int length)
        : StartVertexIndex(startVertexIndex), EndVertexIndex(startVertexIndex + length * 6 - 1), VertexCount(length * 6) {}
    int StartVertexIndex;
    int EndVertexIndex;
    int VertexCount;
  };

  float textSpacing() const { return _textSpacing; }
  void SetTextSpacing(float v);
  void ModifyMesh(Engine::VertexHelper& vh) override;
  // The spacing of `text`'s characters applied to a stream laid out six vertices per character.
  static void Apply(std::vector<Engine::UIVertex>& stream, const std::string& text, float spacing);

  float _textSpacing = 1;
};

// Shows the image beside it with rounded corners through a private "UI/RoundRect" material.
class UIRoundRect : public Engine::Behaviour {
 public:
  float radius = 0.12f;

  // The image on the same object, given its private material on first use; nullptr without one.
  Engine::Image* image();
  void SetSprite(Engine::SpritePtr sprite);
  // Tells the material the sprite's texture rectangle ("_uvScope") and the radius ("_RADIUSBUCE").
  void UpdateMaterial();
  const std::shared_ptr<Engine::Material>& material() const { return material_; }

  void Awake() override { UpdateMaterial(); }

 private:
  Engine::Image* _image = nullptr;
  std::shared_ptr<Engine::Material> material_;
};

// Gives the image beside it a private copy of its material and tells the copy the sprite's
// texture rectangle.
class CustomSpriteMaterial : public Engine::Behaviour {
 public:
  void Awake() override;
  void UpdateMaterial();

  std::shared_ptr<Engine::Material> material;
};

// The rectangle of `sprite` on its texture as (uMin, vMin, uMax, vMax), v from the top.
Engine::Vec4 UVScope(const Engine::Sprite* sprite);

// Gives `image` the sprite through the UIRoundRect beside it when there is one, so its material
// follows the new sprite; a plain image takes it as it is.
void SetRoundedSprite(Engine::Image* image, Engine::SpritePtr sprite);

void RegisterShapeWidgets();

}  // namespace Common
