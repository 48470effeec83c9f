#pragma once
// The base of everything the interface draws. A graphic draws its object's rectangle, is hit by
// pointer ray casts when raycastTarget is set, and carries a colour and a material. Materials are
// a small fixed set of effects the renderer can do without shaders: the default one, "grey" (the
// picture in shades of grey, for disabled controls) and "silhouette" (the picture's shape filled
// with the graphic's colour, for things not yet revealed). A material made from the shader
// "UI/RoundRect" draws an image's sprite with rounded corners (its "_RADIUSBUCE" float is the corner
// radius as a fraction of the shorter side, its "_uvScope" colour the sprite's texture rectangle).
// Materials carry named float and colour properties; shared ones are never changed, a component that
// needs its own values makes a private copy.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Geometry.hpp"
#include "engine/ui/Mesh.hpp"

namespace Engine {

class Canvas;
class RenderDevice;
class RectTransform;

class Material {
 public:
  enum class Effect { Normal, Grey, Silhouette, RoundRect };
  Material(std::string name, Effect effect) : name_(std::move(name)), effect_(effect) {}
  const std::string& name() const { return name_; }
  Effect effect() const { return effect_; }

  void SetFloat(const std::string& property, float value) { floats_[property] = value; }
  float GetFloat(const std::string& property, float fallback = 0) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
  }
  void SetColor(const std::string& property, Vec4 value) { colors_[property] = value; }
  Vec4 GetColor(const std::string& property, Vec4 fallback = {}) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? fallback : it->second;
  }
  bool HasColor(const std::string& property) const { return colors_.count(property) > 0; }

  // A new material of a shader by name: "UI/RoundRect", or the names Named() knows; nullptr else.
  static std::shared_ptr<Material> FromShader(const std::string& shader);

  static std::shared_ptr<const Material> Default();
  static std::shared_ptr<const Material> Grey();
  static std::shared_ptr<const Material> Silhouette();
  // "default", "grey", "silhouette" (any case); nullptr for other names.
  static std::shared_ptr<const Material> Named(const std::string& name);

 private:
  std::string name_;
  Effect effect_;
  std::map<std::string, float> floats_;
  std::map<std::string, Vec4> colors_;
};

using MaterialPtr = std::shared_ptr<const Material>;

// What the layout pass worked out for one graphic this frame.
struct UIDrawContext {
  Affine2 toScreen;         // the graphic's local space -> screen pixels
  Rect rect;                // its rectangle, local
  float alpha = 1;          // product of the group faders above it
  float pixelScale = 1;     // screen pixels per canvas unit of its canvas
  float referencePixelsPerUnit = 100;
};

class Graphic : public Behaviour {
 public:
  using KindClass = Graphic;
  static constexpr ComponentKinds kKind = ComponentKind::Graphic;

 protected:
  ComponentKinds Kinds() const override { return Behaviour::Kinds() | kKind; }

 public:
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }
  // Never null: the default material when none was set.
  MaterialPtr material() const { return material_ ? material_ : Material::Default(); }
  void SetMaterial(MaterialPtr m) { material_ = std::move(m); }
  bool grey() const { return material_ && material_->effect() == Material::Effect::Grey; }
  bool silhouette() const { return material_ && material_->effect() == Material::Effect::Silhouette; }

  // Multiplies the colour; what selectable controls change on press and while disabled, so the
  // graphic's own colour stays what the code set.
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  // colour * tint * group alpha.
  Color FinalColor(float groupAlpha) const {
    return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a * groupAlpha};
  }

  RectTransform* rectTransform() const;
  Canvas* canvas() const;

  // Components that rework this graphic's mesh before it is drawn, in the order they were added.
  void AddMeshModifier(IMeshModifier* modifier);
  void RemoveMeshModifier(IMeshModifier* modifier);
  bool HasMeshModifiers() const { return !meshModifiers_.empty(); }
  void ModifyMesh(VertexHelper& vh) const;
  // Counts geometry changes that a drawer caching its mesh must follow.
  void SetVerticesDirty() { ++verticesVersion_; }
  uint64_t verticesVersion() const { return verticesVersion_; }

  // Draws the graphic (the layout pass has placed it). The base draws nothing.
  virtual void Draw(RenderDevice& device, const UIDrawContext& ctx) {}
  // The size the graphic would like in canvas units (a sprite's native size, a text's extent);
  // negative on an axis without a preference. Layout groups and size fitters read it.
  virtual Vec2 PreferredSize() const { return {-1, -1}; }
  // Whether a pointer ray cast at the screen point hits this graphic inside its rectangle; a graphic
  // with see-through parts (a cover with a hole) answers false there, so the touch reaches what lies
  // below.
  virtual bool IsRaycastLocationValid(Vec2 screenPoint) const { return true; }

 private:
  Color color_ = Color::White();
  Color tint_ = Color::White();
  bool raycastTarget_ = true;
  MaterialPtr material_;
  std::vector<IMeshModifier*> meshModifiers_;
  uint64_t verticesVersion_ = 0;

 protected:
  // A textured rectangle (`source` in texture pixels; no texture: a flat one in `tint`): straight to
  // the device, or as a mesh through the modifiers when there are any.
  void DrawTexturedQuad(RenderDevice& device, const UIDrawContext& ctx, const Texture* texture, const Rect& source,
                        const Rect& local, Color tint) const;
};

}  // namespace Engine
