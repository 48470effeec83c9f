#pragma once
// The object model: GameObjects in a tree, each with a Transform and an ordered list of Components.
// The scene owns its roots, parents own children, objects own components; everything else refers to
// them through Handle<T>. Destroy() marks at once (handles turn empty, updates stop) and frees at the
// end of the frame.

#include <unordered_map>
#include <vector>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/core/Math.hpp"

namespace Engine {

class GameObject;
class Scene;

// The kinds of component the engine looks for on hot paths (the layout pass walks every node's
// components for them each frame). A kind class names its bit and adds it to its base's in Kinds();
// the object reads a component's kinds once, when it is attached, so finding one is a bit test where
// it used to be a dynamic_cast (which compares type names on every miss).
using ComponentKinds = uint32_t;
namespace ComponentKind {
inline constexpr ComponentKinds Graphic = 1u << 0;
inline constexpr ComponentKinds Canvas = 1u << 1;
inline constexpr ComponentKinds GroupFader = 1u << 2;
inline constexpr ComponentKinds Mask = 1u << 3;
inline constexpr ComponentKinds RectMask2D = 1u << 4;
inline constexpr ComponentKinds LayoutGroup = 1u << 5;
inline constexpr ComponentKinds ContentSizeFitter = 1u << 6;
}  // namespace ComponentKind

// T is the class that owns a kind bit (not a subclass of one, which inherits the bit but is more).
template <typename T>
concept KindClass = requires {
  typename T::KindClass;
  { T::kKind } -> std::convertible_to<ComponentKinds>;
} && std::is_same_v<typename T::KindClass, T>;

namespace detail {
// A debug build checks each bit test against dynamic_cast and stops here when they disagree (a kind
// class that forgot to add its base's kinds, or a bit given to two classes).
[[noreturn]] void ComponentKindMismatch(const char* where);
}  // namespace detail
class Scheduler;
class World;

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Stable for the object's life; never reused while the process runs.
  uint64_t InstanceId() const { return instanceId_; }
  // True from the moment Destroy() was called on it or on one of its ancestors.
  bool IsDestroyed() const { return destroyed_; }

 private:
  template <typename T>
  friend class Handle;
  friend class World;
  uint32_t slot_;
  uint32_t generation_;
  uint64_t instanceId_;
  bool destroyed_ = false;
};

template <typename T>
Handle<T>::Handle(T* object) {
  if (object && !object->IsDestroyed()) {
    slot_ = static_cast<const Object*>(object)->slot_;
    generation_ = static_cast<const Object*>(object)->generation_;
  }
}

template <typename T>
Handle<T> MakeHandle(T* object) {
  return Handle<T>(object);
}

// Counts the changes that can alter what the interface's layout pass records: placements of objects,
// activation, the hierarchy and its order, components coming, going or switching, and the interface
// properties the pass reads (canvas order, fader alpha, texts and sprites that size layouts, the
// screen). The pass compares it with the count it last finished at and skips the walk when nothing
// moved. A setter notes only a real change, so the pass's own writes settle: a pass that wrote
// nothing new leaves the tree as the next pass would find it.
//
// Layout settings kept in public fields (layout groups, fitters, layout elements, canvas scalers) have
// no setter to note them: those components are listed in LayoutSettings, and the pass compares their
// fields with the values it last saw.
class LayoutChanges {
 public:
  static uint64_t Count() { return count_; }
  static void Note() { ++count_; }

 private:
  static inline uint64_t count_ = 0;
};

class Component;

// The components whose layout settings are plain fields. Each holds a Watched member, so it is listed
// for as long as it lives; the layout pass reads `Registry()` (engine/ui/Layout.cpp).
namespace LayoutSettings {
// The listed components with the field values the pass saw last (empty before it looked).
std::unordered_map<const Component*, std::vector<float>>& Registry();
class Watched {
 public:
  explicit Watched(const Component* c) : c_(c) { Registry().emplace(c, std::vector<float>{}); }
  ~Watched() { Registry().erase(c_); }
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;

 private:
  const Component* c_;
};
}  // namespace LayoutSettings

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  virtual ~Transform() = default;

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const;

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    ++localVersion_;
    LayoutChanges::Note();
  }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    if (q == localRotation_) return;
    localRotation_ = q;
    ++localVersion_;
    LayoutChanges::Note();
  }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    ++localVersion_;
    LayoutChanges::Note();
  }

  // World space.
  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  Vec3 lossyScale() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // Hierarchy shortcuts (the tree itself lives on GameObject).
  int childCount() const;
  Transform* GetChild(int index) const;
  Transform* Find(std::string_view path) const;
  void SetParent(Transform* parent, bool worldPositionStays = false);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  // Moves with every change of the local placement, so a cache of the world placement built on it
  // (engine/world's LocalToWorldMatrix) can tell whether it still holds.
  uint64_t localVersion() const { return localVersion_; }
  // That cache, kept with the transform so that it goes with it: the world matrix (row-major), the
  // version of this working out (0: none yet), and what it was built on.
  struct WorldCache {
    float m[4][4];
    uint64_t version = 0;
    uint64_t localVersion = 0;
    const Transform* parent = nullptr;
    uint64_t parentVersion = 0;
  };
  WorldCache& worldCache() const { return worldCache_; }

 private:
  GameObject* owner_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  uint64_t localVersion_ = 0;
  mutable WorldCache worldCache_;
};

// Base of everything attached to a GameObject. The lifecycle hooks run in the frame loop:
// Awake (first activation), OnEnable, Start (before the first Update), Update, LateUpdate, OnDisable,
// OnDestroy. An exception thrown by a hook is caught, logged with its source and ends only that call.
class Component : public Object {
 public:
  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  inline bool isActiveAndEnabled() const;

  // Readable type name for logs ("Common::GameCore::PoolObject").
  std::string TypeName() const;

  // The kinds it is (ComponentKind bits), as read when it was attached; 0 before.
  ComponentKinds kinds() const { return kinds_; }
  // `c` as a T, or nullptr: a bit test for a kind class, a dynamic_cast for anything else.
  template <typename T>
  static T* As(Component* c) {
    if constexpr (KindClass<T>) {
      T* t = (c->kinds_ & T::kKind) ? static_cast<T*>(c) : nullptr;
#ifndef NDEBUG
      if (t != dynamic_cast<T*>(c)) detail::ComponentKindMismatch(__PRETTY_FUNCTION__);
#endif
      return t;
    } else {
      return dynamic_cast<T*>(c);
    }
  }

 protected:
  Component() = default;
  // A kind class returns its base's kinds with its own bit added.
  virtual ComponentKinds Kinds() const { return 0; }
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The defaults note that the component has no per-frame work, so the frame loop stops calling
  // them (most components of a scene never override these).
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  // A component whose Update or LateUpdate has nothing to do for a while says so; the frame loop
  // then leaves it out of that phase until it asks for the phase again (from the next pass over
  // it on). Enabling and disabling the component does not change what it asked for.
  void SetWantsUpdate(bool wants);
  void SetWantsLateUpdate(bool wants);
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The app goes to the background (true) or comes back (false); the app is about to quit.
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class World;
  friend class Scheduler;
  friend class GroupFader;
  GameObject* gameObject_ = nullptr;
  // Bumped when the object is deactivated or StopAllRoutines runs: routines started under an older
  // epoch are over.
  uint32_t routineEpoch_ = 0;
  // Counts the bumps of every component's epoch: with it and the handle invalidations unchanged, no
  // routine host has gone away.
  static inline uint64_t routineEpochBumps_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;
  bool noUpdate_ = false;
  bool noLateUpdate_ = false;
  // Place in the frame phases of the world it joined (none: it joined none): the order it joined
  // in and whether the Update and LateUpdate lists hold it.
  World* world_ = nullptr;
  uint64_t phaseOrder_ = 0;
  bool listed_[2]{};
  ComponentKinds kinds_ = 0;
};

class GameObject final : public Object {
 public:
  // Counts every change of parent anywhere, so a cache of something found by walking up the tree
  // knows when to look again.
  static uint64_t HierarchyGeneration() { return hierarchyGeneration_; }

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }
  // Replaces the plain transform with a derived one (the UI toolkit's rect transform), keeping the
  // local placement. Returns the new transform.
  template <typename T>
  T& ReplaceTransform() {
    auto t = std::make_unique<T>(*this);
    t->SetLocalPosition(transform_->localPosition());
    t->SetLocalRotation(transform_->localRotation());
    t->SetLocalScale(transform_->localScale());
    T& ref = *t;
    transform_ = std::move(t);
    LayoutChanges::Note();
    return ref;
  }

  GameObject* parent() const { return parent_; }
  Scene* scene() const { return scene_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  // Live (not destroyed) children in order; a copy, safe to iterate while the tree changes.
  std::vector<GameObject*> Children() const;
  // Child path "a/b/c" below this object; nullptr when any step is missing.
  GameObject* Find(std::string_view path) const;
  // Moves under `parent` (nullptr: a root of the same scene). Keeps local placement unless
  // worldPositionStays. Refuses (logs) to parent under itself or a descendant.
  void SetParent(GameObject* parent, bool worldPositionStays = false);
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  // "Root/Child/Leaf" for logs and automation.
  std::string Path() const;

  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  Component& AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }

  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->IsDestroyed()) continue;
      if (auto* t = Component::As<T>(c.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_) {
      if (T* t = GetComponent<T>()) return t;
    }
    for (const auto& ch : children_) {
      if (ch->IsDestroyed()) continue;
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  std::vector<Component*> Components() const;
  // Calls `f` for each live component (then child) in order, without copying the list: for passes
  // that read and change neither list.
  template <typename F>
  void ForEachComponent(F&& f) const {
    for (const auto& c : components_) {
      if (!c->IsDestroyed()) f(c.get());
    }
  }
  template <typename F>
  void ForEachChild(F&& f) const {
    for (const auto& c : children_) {
      if (!c->IsDestroyed()) f(c.get());
    }
  }

  // Whether a GroupFader was ever attached here (never cleared): the fader walk up the tree, done
  // per frame by every control, passes the objects that never held one without searching their
  // components.
  bool mayHoldGroupFader() const { return mayHoldGroupFader_; }

 private:
  static inline uint64_t hierarchyGeneration_ = 0;
  friend class World;
  friend class Scene;
  explicit GameObject(std::string name);
  Component& Attach(std::unique_ptr<Component> c);
  void RefreshActivation();
  void Activate();
  void Deactivate();
  std::unique_ptr<GameObject> DetachFromOwner();
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (includeInactive || activeInHierarchy_) {
      for (const auto& c : components_) {
        if (c->IsDestroyed()) continue;
        if (auto* t = Component::As<T>(c.get())) out.push_back(t);
      }
    }
    for (const auto& ch : children_) {
      if (!ch->IsDestroyed()) ch->CollectInChildren<T>(out, includeInactive);
    }
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool mayHoldGroupFader_ = false;
  std::unique_ptr<Transform> transform_;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

inline bool Component::isActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && gameObject_ && gameObject_->activeInHierarchy();
}

// Creating and destroying objects (in the current runtime's world).
GameObject* CreateGameObject(std::string name = "GameObject", GameObject* parent = nullptr);
void Destroy(Object* object);
void Destroy(GameObject& object);
// Moves a root (or the root of the given object) into the scene that survives scene changes.
void DontDestroyOnLoad(GameObject* object);

}  // namespace Engine
