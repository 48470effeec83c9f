/*
 * Builds an indexed triangle list and hands it to the renderer. Indices point into the shared
 * vertex list; writing it out as a stream and loading one back gives triangles that share no
 * corners.
 */
#include "engine/ui/Mesh.hpp"

#include "engine/render/RenderDevice.hpp"

namespace Engine {

void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
  // Taken before the pushes, so the new indices count from the vertices already there: with 4
  // present, the triangles are 4,5,6 and 6,7,4.
  const int start = currentVertCount();
  for (const UIVertex& v : quad) vertices_.push_back(v);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices_.size());
  for (int i : indices_) {
    if (i >= 0 && i < currentVertCount()) stream.push_back(vertices_[static_cast<size_t>(i)]);
  }
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  Clear();
  vertices_ = stream;
  // Rounds down to complete triangles: 8 vertices give 6 indices, and the last two stay in the
  // list undrawn.
  const int whole = static_cast<int>(stream.size()) / 3 * 3;
  indices_.reserve(static_cast<size_t>(whole));
  for (int i = 0; i < whole; ++i) indices_.push_back(i);
}

void VertexHelper::Quad(VertexHelper& vh, const Rect& r, const Rect& uv, Color color) {
  // Local y runs up but v runs down, so the bottom corners take the larger v.
  const float u0 = uv.x, u1 = uv.x + uv.width, vTop = uv.y, vBottom = uv.y + uv.height;
  const UIVertex quad[4] = {{{r.x, r.y}, color, {u0, vBottom}},
                            {{r.x, r.y + r.height}, color, {u0, vTop}},
                            {{r.x + r.width, r.y + r.height}, color, {u1, vTop}},
                            {{r.x + r.width, r.y}, color, {u1, vBottom}}};
  vh.AddUIVertexQuad(quad);
}

void VertexHelper::Draw(RenderDevice& device, const Affine2& toScreen, const Texture* texture) const {
  if (indices_.size() < 3) return;
  std::vector<Vertex> out;
  out.reserve(vertices_.size());
  for (const UIVertex& v : vertices_) out.push_back({toScreen.Apply(v.position), v.uv0, v.color});
  device.DrawGeometry(texture, out, indices_);
}

}  // namespace Engine
