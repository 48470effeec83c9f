/*
 * Moves objects through the tree and keeps each one's active state in step with its ancestors,
 * running component hooks when that state flips. SetActive and SetParent end in RefreshActivation,
 * which picks Activate or Deactivate; those two handle the object's own components first and then
 * call RefreshActivation on the children, so a change travels down until it meets a subtree whose
 * state does not alter. Hooks may reshape the tree while it is being walked, so the walks use
 * handle snapshots and read the state again after a hook. World placement is worked out on demand
 * by recursing through the parents.
 */
#include "engine/core/Object.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/GroupFader.hpp"
#include "engine/core/World.hpp"
#include "engine/log/Log.hpp"

namespace Engine {
namespace {

// A snapshot of an object's components or children for the activation hooks, which may add or
// destroy either. Most objects have a few: those stay on the stack, so switching a small object on
// and off allocates nothing.
template <typename T, size_t N = 8>
class HandleSnapshot {
 public:
  // Null or already destroyed items become empty handles but keep their place in the count, so a
  // caller must test every Get(). With N = 8, eight items stay inline and a ninth sends the whole
  // list to the heap.
  template <typename Range>
  explicit HandleSnapshot(const Range& items) : size_(items.size()) {
    if (size_ > N) heap_.reserve(size_);
    size_t i = 0;
    for (const auto& item : items) {
      if (size_ > N) {
        heap_.emplace_back(item.get());
      } else {
        inline_[i++] = Handle<T>(item.get());
      }
    }
  }
  // Must use the same size test as the constructor, since only one of the two stores is filled.
  const Handle<T>* begin() const { return size_ > N ? heap_.data() : inline_.data(); }
  const Handle<T>* end() const { return begin() + size_; }

 private:
  size_t size_;
  std::array<Handle<T>, N> inline_{};
  std::vector<Handle<T>> heap_;
};
uint64_t g_nextInstanceId = 1;
}

// The generation is read through slot_, which works because slot_ is declared before generation_
// and so is initialised first.
Object::Object()
    : slot_(detail::HandleTable::Acquire(this)),
      generation_(detail::HandleTable::Get(slot_).generation),
      instanceId_(g_nextInstanceId++) {}

Object::~Object() { detail::HandleTable::Release(slot_); }

std::unordered_map<const Component*, std::vector<float>>& LayoutSettings::Registry() {
  static std::unordered_map<const Component*, std::vector<float>> r;
  return r;
}

// ---------------------------------------------------------------- Transform

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

// Scale, then rotation, then translation, then the same in each ancestor. Unrotated, with scale 2
// and position (5,0,0), local (1,0,0) gives (7,0,0); a root parent at (10,0,0) with unit scale
// makes it (17,0,0).
Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = localPosition_ + localRotation_.Rotate(Vec3::Scale(localScale_, local));
  const Transform* up = parent();
  return up ? up->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse, outermost ancestor first: in the same example world 17 becomes
// 7 in the parent, then (7 - 5) / 2 = 1. An axis scaled to zero has no inverse and yields 0.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const Transform* up = parent();
  Vec3 inParent = up ? up->InverseTransformPoint(world) : world;
  Vec3 v = localRotation_.Inverse().Rotate(inParent - localPosition_);
  auto div = [](float a, float s) { return s != 0 ? a / s : 0.0f; };
  return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}

// An object's own rotation and scale do not move its origin, so only the parent chain is applied.
Vec3 Transform::position() const {
  const Transform* up = parent();
  return up ? up->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
  const Transform* up = parent();
  SetLocalPosition(up ? up->InverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
  const Transform* up = parent();
  return up ? up->rotation() * localRotation_ : localRotation_;
}

// World rotation is parent * local, so the parent's inverse must be multiplied on the left.
void Transform::SetRotation(Quat world) {
  const Transform* up = parent();
  SetLocalRotation(up ? up->rotation().Inverse() * world : world);
}

// A per-axis product that ignores rotation, so it is only approximate when a rotated object sits
// under a non-uniformly scaled ancestor.
Vec3 Transform::lossyScale() const {
  const Transform* up = parent();
  return up ? Vec3::Scale(up->lossyScale(), localScale_) : localScale_;
}

// Includes destroyed children that are still in the list, which keeps it consistent with the
// indexes GetChild takes; GameObject::Children() leaves them out.
int Transform::childCount() const { return static_cast<int>(owner_->childCount()); }

Transform* Transform::GetChild(int index) const {
  GameObject* c = index >= 0 ? owner_->child(static_cast<size_t>(index)) : nullptr;
  return c ? &c->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* g = owner_->Find(path);
  return g ? &g->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  owner_->SetParent(parent ? &parent->gameObject() : nullptr, worldPositionStays);
}

int Transform::GetSiblingIndex() const { return owner_->siblingIndex(); }
void Transform::SetSiblingIndex(int index) { owner_->SetSiblingIndex(index); }
// The oversized index is clamped to the last place by GameObject::SetSiblingIndex.
void Transform::SetAsLastSibling() { owner_->SetSiblingIndex(1 << 30); }

// ---------------------------------------------------------------- Component

Transform& Component::transform() const { return gameObject_->transform(); }


void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  LayoutChanges::Note();
  // On an inactive or not yet awoken component only the flag is stored; Activate or Attach reads
  // it after Awake.
  if (IsDestroyed() || !gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
  // enableCalled_ pairs the hooks: OnDisable runs only after a matching OnEnable. It is set before
  // the call, so a hook that toggles the component again sees the current state.
  if (enabled && !enableCalled_) {
    enableCalled_ = true;
    if (world_) world_->ListEnabled(this);
    World::Call(this, "OnEnable", [&] { OnEnable(); });
  } else if (!enabled && enableCalled_) {
    enableCalled_ = false;
    World::Call(this, "OnDisable", [&] { OnDisable(); });
  }
}

void Component::SetWantsUpdate(bool wants) {
  noUpdate_ = !wants;
  if (wants && enableCalled_ && world_) world_->List(this, World::kUpdatePhase);
}

void Component::SetWantsLateUpdate(bool wants) {
  noLateUpdate_ = !wants;
  if (wants && enableCalled_ && world_) world_->List(this, World::kLateUpdatePhase);
}

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The demangled buffer is malloc'ed and owned by the caller, hence the copy and free below. On
  // failure the mangled name is returned.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return out;
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(std::make_unique<Transform>(*this)) {}

// Implicit destruction would run in reverse declaration order, components before children; the
// explicit clears put children first.
GameObject::~GameObject() {
  LayoutChanges::Note();
  // Children and components go first, while this object is still intact for them.
  children_.clear();
  components_.clear();
}

std::vector<GameObject*> GameObject::Children() const {
  std::vector<GameObject*> out;
  out.reserve(children_.size());
  for (const auto& c : children_) {
    if (!c->IsDestroyed()) out.push_back(c.get());
  }
  return out;
}

std::vector<Component*> GameObject::Components() const {
  std::vector<Component*> out;
  for (const auto& c : components_) {
    if (!c->IsDestroyed()) out.push_back(c.get());
  }
  return out;
}

// Empty parts are skipped, so "a//b" equals "a/b" and an empty path returns this object. Each step
// takes the first live child of that name, active or not, and never backtracks to a later sibling
// with the same name.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* node = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    for (const auto& c : node->children_) {
      if (!c->IsDestroyed() && c->name_ == part) {
        next = c.get();
        break;
      }
    }
    if (!next) return nullptr;
    node = next;
  }
  return const_cast<GameObject*>(node);
}

std::string GameObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

// Counts destroyed siblings still in the list. A root is looked up in its scene's list, so it
// needs a scene.
int GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  int from = siblingIndex();
  if (from < 0) return;
  // The list holds at least this object here, so the upper bound is never negative.
  int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from == to) return;
  LayoutChanges::Note();
  auto self = std::move(list[static_cast<size_t>(from)]);
  list.erase(list.begin() + from);
  // The index is the final position, counted after removal: moving A to 2 in [A,B,C,D] leaves
  // [B,C,D], then gives [B,C,A,D].
  list.insert(list.begin() + to, std::move(self));
}

// Hands ownership to the caller, and dropping the result would delete the object. parent_ and
// scene_ keep their old values, so the caller must update them.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
  LayoutChanges::Note();
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == this) {
      auto self = std::move(*it);
      list.erase(it);
      return self;
    }
  }
  return nullptr;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_ || IsDestroyed()) return;
  ++hierarchyGeneration_;
  GroupFader::WakeInteractableWatchers();
  LayoutChanges::Note();
  if (parent && parent->IsDestroyed()) {
    Log::Error("SetParent: '{}' cannot move under destroyed object '{}'", Path(), parent->name());
    return;
  }
  // Parents own their children, so a loop would leave the subtree owning itself, cut off from any
  // scene.
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      Log::Error("SetParent: cannot put '{}' under itself or its own child '{}'", Path(), parent->Path());
      return;
    }
  }
  // Read before detaching, because these values are computed through the old parent.
  Vec3 worldPos = transform_->position();
  Quat worldRot = transform_->rotation();
  Vec3 worldScale = transform_->lossyScale();

  std::unique_ptr<GameObject> self = DetachFromOwner();
  if (!self) return;
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(std::move(self));
  } else {
    parent_ = nullptr;
    scene_->roots_.push_back(std::move(self));
  }
  // Scene follows the new parent for the whole subtree.
  Scene* newScene = parent ? parent->scene_ : scene_;
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->scene_ = newScene;
    for (auto& c : g->children_) stack.push_back(c.get());
  }
  if (worldPositionStays) {
    transform_->SetPosition(worldPos);
    transform_->SetRotation(worldRot);
    // World scale 6 under a parent of scale 2 becomes local 3. Where the parent's axis is 0, the
    // world value is kept as the local one.
    Vec3 ps = parent ? parent->transform().lossyScale() : Vec3::One();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    transform_->SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
  }
  // Comes last, so hooks run with the new parent, scene and placement already set.
  RefreshActivation();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  LayoutChanges::Note();
  RefreshActivation();
}

void GameObject::RefreshActivation() {
  if (IsDestroyed()) return;
  // A child follows its parent's effective state, a root its scene's. Setting activeSelf_ under an
  // inactive parent therefore changes nothing until the parent is activated.
  bool should = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->active_));
  if (should == activeInHierarchy_) return;
  if (should) {
    Activate();
  } else {
    Deactivate();
  }
}

void GameObject::Activate() {
  // Set before any hook runs, so a component added by a hook is woken by Attach, although the
  // snapshot below does not contain it.
  activeInHierarchy_ = true;
  LayoutChanges::Note();
  // Snapshot: hooks may add or destroy components and children.
  const HandleSnapshot<Component> comps(components_);
  for (const auto& h : comps) {
    Component* c = h.Get();
    // An earlier hook may have destroyed this component or switched the object off again.
    if (!c || !activeInHierarchy_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      World::Call(c, "Awake", [&] { c->Awake(); });
    }
    // Awake may have destroyed the component, so the pointer is fetched again before use.
    c = h.Get();
    if (c && activeInHierarchy_ && c->enabled_ && !c->enableCalled_) {
      c->enableCalled_ = true;
      if (c->world_) c->world_->ListEnabled(c);
      World::Call(c, "OnEnable", [&] { c->OnEnable(); });
    }
  }
  // Most objects a pool shows and hides are leaves: no list to take.
  if (!activeInHierarchy_ || children_.empty()) return;
  const HandleSnapshot<GameObject> kids(children_);
  for (const auto& h : kids) {
    // A hook may have moved the child elsewhere; its new parent then decides its state.
    if (GameObject* g = h.Get(); g && g->parent_ == this) g->RefreshActivation();
  }
}

void GameObject::Deactivate() {
  activeInHierarchy_ = false;
  LayoutChanges::Note();
  const HandleSnapshot<Component> comps(components_);
  for (const auto& h : comps) {
    Component* c = h.Get();
    if (c) {
      // Done for disabled components too, since this ends routines by the object's activation and
      // not by the enabled flag.
      ++c->routineEpoch_;
      ++Component::routineEpochBumps_;
    }
    if (c && c->enableCalled_) {
      c->enableCalled_ = false;
      World::Call(c, "OnDisable", [&] { c->OnDisable(); });
    }
  }
  if (children_.empty()) return;
  const HandleSnapshot<GameObject> kids(children_);
  for (const auto& h : kids) {
    if (GameObject* g = h.Get(); g && g->parent_ == this) g->RefreshActivation();
  }
}

Component& GameObject::Attach(std::unique_ptr<Component> c) {
  c->gameObject_ = this;
  Component* raw = c.get();
  // Kinds() is virtual and needs the fully built component. It must be read before the
  // As<GroupFader> test below, which looks at kinds_.
  raw->kinds_ = raw->Kinds();
  LayoutChanges::Note();
  if (Component::As<GroupFader>(raw)) mayHoldGroupFader_ = true;
  // Stored before the hooks run, so Awake can already find the component through GetComponent.
  components_.push_back(std::move(c));
  if (World* w = World::CurrentOrNull()) w->Register(raw);
  if (activeInHierarchy_ && !IsDestroyed()) {
    // Awake may destroy the component, so the handle is tested before raw is used again. On an
    // inactive object both hooks wait for Activate.
    Handle<Component> h(raw);
    raw->awoken_ = true;
    World::Call(raw, "Awake", [&] { raw->Awake(); });
    if (h && activeInHierarchy_ && raw->enabled_ && !raw->enableCalled_) {
      raw->enableCalled_ = true;
      if (raw->world_) raw->world_->ListEnabled(raw);
      World::Call(raw, "OnEnable", [&] { raw->OnEnable(); });
    }
  }
  return *raw;
}

// ---------------------------------------------------------------- free functions

GameObject* CreateGameObject(std::string name, GameObject* parent) { return World::Current().Create(std::move(name), parent); }

void Destroy(Object* object) {
  if (object) World::Current().Destroy(object);
}

void Destroy(GameObject& object) { Destroy(static_cast<Object*>(&object)); }

void DontDestroyOnLoad(GameObject* object) {
  if (object) World::Current().DontDestroyOnLoad(object);
}

void detail::ComponentKindMismatch(const char* where) {
  Log::Error("component kind bits disagree with the type in {}", where);
  std::abort();
}

}  // namespace Engine
