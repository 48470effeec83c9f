#pragma once
// Interface geometry as a list of vertices and triangles in a graphic's local space, and the hook
// through which components beside a graphic rework it (shadows, outlines, letter spacing) before it
// is drawn. Graphics without such a component never build a mesh: they draw as they always did.

#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Geometry.hpp"

namespace Engine {

class RenderDevice;
class Texture;

// Position in the graphic's local units; uv0 normalised over the texture, v from the top.
struct UIVertex {
  Vec2 position;
  Color color = Color::White();
  Vec2 uv0;
  bool operator==(const UIVertex&) const = default;
};

class VertexHelper {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }
  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }

  void AddVert(Vec2 position, Color color, Vec2 uv0) { vertices_.push_back({position, color, uv0}); }
  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  void AddTriangle(int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); }
  // Four corners in the order bottom-left, top-left, top-right, bottom-right: two triangles.
  void AddUIVertexQuad(const UIVertex (&quad)[4]);
  // The triangles written out, three vertices each.
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;
  // Replaces the mesh with a triangle stream (three vertices per triangle).
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);

  // A textured (or, without a texture, flat) rectangle: `uv` normalised, v from the top.
  static void Quad(VertexHelper& vh, const Rect& local, const Rect& uv, Color color);
  // Draws the triangles, local positions taken to the screen by `toScreen`.
  void Draw(RenderDevice& device, const Affine2& toScreen, const Texture* texture) const;

 private:
  std::vector<UIVertex> vertices_;
  std::vector<int> indices_;
};

// A component beside a graphic that reworks the graphic's mesh before each draw. It tells the
// graphic of itself while enabled (Graphic::AddMeshModifier).
class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

}  // namespace Engine
