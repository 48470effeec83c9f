/*
 * Hands out three shared materials, each built once on first use and never changed, and looks up a
 * graphic's rectangle transform and canvas afresh on every call.
 */
#include "engine/ui/Graphic.hpp"

#include <algorithm>
#include <cctype>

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
  // The unsigned char parameter matters: std::tolower is undefined for negative char values.
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  if (n == "default" || n.empty()) return Default();
  if (n == "grey" || n == "gray") return Grey();
  if (n == "silhouette") return Silhouette();
  return nullptr;
}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

Canvas* Graphic::canvas() const {
  // Starts at the graphic's own object, so the nearest enabled canvas wins and disabled ones are
  // passed over; null when there is none.
  for (const GameObject* g = &gameObject(); g; g = g->parent()) {
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) return c;
  }
  return nullptr;
}

}  // namespace Engine
