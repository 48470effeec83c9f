/*
 * Supplies the shared materials and the drawing base that graphics such as images build on.
 * Material lookups return one const instance per built-in effect, while FromShader gives each
 * caller a private copy it may change. A graphic keeps a list of mesh modifiers, and
 * DrawTexturedQuad picks its path by that list: straight to the device when it is empty, otherwise
 * through a mesh that ModifyMesh reworks first.
 */
#include "engine/ui/Graphic.hpp"

#include <algorithm>
#include <cctype>

#include "engine/render/RenderDevice.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Engine {

MaterialPtr Material::Default() {
  static const MaterialPtr m = std::make_shared<Material>("default", Effect::Normal);
  return m;
}

MaterialPtr Material::Grey() {
  static const MaterialPtr m = std::make_shared<Material>("grey", Effect::Grey);
  return m;
}

MaterialPtr Material::Silhouette() {
  static const MaterialPtr m = std::make_shared<Material>("silhouette", Effect::Silhouette);
  return m;
}

MaterialPtr Material::Named(const std::string& name) {
  std::string n = name;
  // Going through unsigned char matters, since tolower is undefined for negative char values.
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  if (n == "default" || n.empty()) return Default();
  if (n == "grey" || n == "gray") return Grey();
  if (n == "silhouette") return Silhouette();
  return nullptr;
}

std::shared_ptr<Material> Material::FromShader(const std::string& shader) {
  std::string n = shader;
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  if (n == "ui/roundrect") return std::make_shared<Material>("UI/RoundRect", Effect::RoundRect);
  // The copy keeps SetFloat and SetColor on the result away from the shared instance.
  if (MaterialPtr known = Named(shader)) return std::make_shared<Material>(*known);
  return nullptr;
}

void Graphic::AddMeshModifier(IMeshModifier* modifier) {
  // A modifier added twice would otherwise rework the mesh twice. The list holds plain pointers
  // and owns nothing, so a modifier must be removed before it is destroyed.
  if (!modifier || std::find(meshModifiers_.begin(), meshModifiers_.end(), modifier) != meshModifiers_.end()) return;
  meshModifiers_.push_back(modifier);
  SetVerticesDirty();
}

void Graphic::RemoveMeshModifier(IMeshModifier* modifier) {
  std::erase(meshModifiers_, modifier);
  SetVerticesDirty();
}

void Graphic::ModifyMesh(VertexHelper& vh) const {
  for (IMeshModifier* m : meshModifiers_) m->ModifyMesh(vh);
}

void Graphic::DrawTexturedQuad(RenderDevice& device, const UIDrawContext& ctx, const Texture* texture,
                               const Rect& source, const Rect& local, Color tint) const {
  if (meshModifiers_.empty()) {
    const Quad q = Quad::Transformed(ctx.toScreen, local);
    if (texture) {
      device.DrawQuad(*texture, source, q, tint);
    } else {
      device.FillQuad(q, tint);
    }
    return;
  }
  Rect uv{0, 0, 1, 1};
  if (texture && texture->width() > 0 && texture->height() > 0) {
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    // Texture pixels become fractions: source {50, 25, 100, 50} in a 200x100 texture gives {0.25,
    // 0.25, 0.5, 0.5}.
    uv = {source.x / w, source.y / h, source.width / w, source.height / h};
  }
  VertexHelper vh;
  VertexHelper::Quad(vh, local, uv, tint);
  ModifyMesh(vh);
  vh.Draw(device, ctx.toScreen, texture);
}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

Canvas* Graphic::canvas() const {
  for (const GameObject* g = &gameObject(); g; g = g->parent()) {
    // A disabled canvas is passed over and the search goes on upwards, so the nearest enabled one
    // wins.
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) return c;
  }
  return nullptr;
}

}  // namespace Engine
