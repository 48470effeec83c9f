/*
 * Carries game objects from creation to freeing and runs their components' hooks on the way.
 * Create hangs an object under a parent or in the scene that currently takes new roots; enabled
 * components are listed by join order, and RunUpdate and RunLateUpdate walk those lists. Destroy
 * marks and queues, and FlushDestroyed later runs the last hooks and frees the memory, so a raw
 * pointer held by a running callback stays good in between. A scene swap is BeginPendingScene,
 * building, then ActivatePendingScene.
 */
#include "engine/core/World.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/log/Log.hpp"
#include "engine/store/CommitPoints.hpp"

namespace Engine {
namespace {
World* g_current = nullptr;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (const auto& r : roots_) {
    if (!r->IsDestroyed()) out.push_back(r.get());
  }
  return out;
}

World::World()
    : active_(std::make_unique<Scene>("Main")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  active_->active_ = true;
  persistent_->active_ = true;
  creationTarget_ = active_.get();
  // Worlds nest: the newest is current and its destructor hands the place back, so they must be
  // destroyed in reverse order of creation.
  previous_ = g_current;
  g_current = this;
  LayoutChanges::Note();
}

World::~World() {
  tearingDown_ = true;
  for (Scene* s : {pending_.get(), active_.get(), persistent_.get()}) {
    if (s) DestroyScene(*s);
  }
  // Runs before g_current is handed back, so the last hooks still find this world through
  // Current().
  FlushDestroyed();
  g_current = previous_;
}

World& World::Current() {
  if (!g_current) throw std::logic_error("no engine world exists (create an Engine::Runtime first)");
  return *g_current;
}

World* World::CurrentOrNull() { return g_current; }

GameObject* World::Create(std::string name, GameObject* parent) {
  std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
  GameObject* raw = go.get();
  LayoutChanges::Note();
  if (parent && parent->IsDestroyed()) {
    Log::Error("cannot create '{}' under destroyed object '{}'; creating it as a root", raw->name(), parent->name());
    parent = nullptr;
  }
  if (parent) {
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    parent->children_.push_back(std::move(go));
  } else {
    raw->scene_ = creationTarget_;
    creationTarget_->roots_.push_back(std::move(go));
  }
  raw->RefreshActivation();
  return raw;
}

void World::Register(Component* c) {
  components_.emplace_back(c);
  c->world_ = this;
  // Orders only grow and are not reused; they are the sort key of both phase lists.
  c->phaseOrder_ = nextOrder_++;
}

void World::ListEnabled(Component* c) {
  // A component without Update work is still listed until started, because the Update pass is also
  // what calls Start.
  if (!c->started_ || !c->noUpdate_) List(c, kUpdatePhase);
  if (!c->noLateUpdate_) List(c, kLateUpdatePhase);
}

void World::List(Component* c, Phase phase) {
  if (c->listed_[phase]) return;
  c->listed_[phase] = true;
  PhaseList& list = phases_[phase];
  auto at = std::lower_bound(list.entries.begin(), list.entries.end(), c->phaseOrder_,
                             [](const Listed& e, uint64_t order) { return e.order < order; });
  const size_t index = static_cast<size_t>(at - list.entries.begin());
  // A pass under way keeps its place: an entry put behind it moves the entry being run.
  if (list.cursor != kNoPass && index <= list.cursor) ++list.cursor;
  // With the cursor on index 2, an insert at 0, 1 or 2 moves the running entry to 3 and the cursor
  // follows, so nothing runs twice. An insert at 3 or later is still ahead of the pass.
  list.entries.insert(at, Listed{Handle<Component>(c), c->phaseOrder_});
}

// Removes the entry under the cursor, which must not be advanced afterwards: the next entry has
// slid into its place. `c` is null when the handle no longer resolves. Clearing the flag lets List
// put a live component back later, at its old place.
void World::UnlistAtCursor(Component* c, Phase phase) {
  PhaseList& list = phases_[phase];
  if (c) c->listed_[phase] = false;
  list.entries.erase(list.entries.begin() + static_cast<std::ptrdiff_t>(list.cursor));
}

// Marks the whole subtree and invalidates its handles at once, while the objects stay in memory
// until the flush.
void World::MarkDestroyed(Object* object) {
  if (object->destroyed_) return;
  object->destroyed_ = true;
  LayoutChanges::Note();
  detail::HandleTable::Invalidate(object->slot_);
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    for (auto& c : go->components_) MarkDestroyed(c.get());
    for (auto& ch : go->children_) MarkDestroyed(ch.get());
  }
}

void World::Destroy(Object* object) {
  if (!object || object->destroyed_) return;
  MarkDestroyed(object);
  // Only the object passed in is queued; the descendants marked with it are freed along with it.
  destroyQueue_.push_back(object);
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (object->IsDestroyed()) return;
  GameObject* root = object;
  while (root->parent_) root = root->parent_;
  if (root->scene_ == persistent_.get()) return;
  LayoutChanges::Note();
  Scene* from = root->scene_;
  for (auto it = from->roots_.begin(); it != from->roots_.end(); ++it) {
    if (it->get() == root) {
      persistent_->roots_.push_back(std::move(*it));
      from->roots_.erase(it);
      break;
    }
  }
  // Every object keeps its own scene pointer, so the move has to rewrite it through the whole
  // tree, not just at the root.
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->scene_ = persistent_.get();
    for (auto& c : g->children_) stack.push_back(c.get());
  }
  root->RefreshActivation();
}

void World::ReportException(const Component* source, const char* hook, const char* what) {
  if (source) {
    std::string where = source->IsDestroyed() || !source->gameObject_ ? std::string("<destroyed>")
                                                                      : source->gameObject().Path();
    Log::Error("{}.{} on '{}' threw: {}", source->TypeName(), hook, where, what);
  } else {
    Log::Error("{} threw: {}", hook, what);
  }
}

void World::Guard(const Component* source, const char* hook, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    ReportException(source, hook, e.what());
  } catch (...) {
    ReportException(source, hook, "unknown exception");
  }
}

void World::RunUpdate() {
  PhaseList& list = phases_[kUpdatePhase];
  // Components that join the world during the pass wait for the next frame.
  const uint64_t bound = nextOrder_;
  // If nextOrder_ is 8 at the start, orders 1 to 7 may run; a component registered meanwhile gets
  // 8 and, the list being sorted, ends the loop. The header has no increment because each path
  // either advances the cursor or removes the entry under it.
  for (list.cursor = 0; list.cursor < list.entries.size() && list.entries[list.cursor].order < bound;) {
    Handle<Component> h = list.entries[list.cursor].component;
    Component* c = h.Get();
    if (!c || (c->noUpdate_ && c->started_) || !c->isActiveAndEnabled()) {
      UnlistAtCursor(c, kUpdatePhase);
      continue;
    }
    if (!c->started_) {
      // Set before the call, so a Start that throws is not repeated; Update still follows in the
      // same pass.
      c->started_ = true;
      Call(c, "Start", [&] { c->Start(); });
      // Start may have destroyed or disabled its own component. The entry stays for now, and the
      // next pass unlists it if there is still nothing to run.
      if (!h || !c->isActiveAndEnabled() || c->noUpdate_) {
        ++list.cursor;
        continue;
      }
    }
    Call(c, "Update", [&] { c->Update(); });
    ++list.cursor;
  }
  list.cursor = kNoPass;
}

void World::RunLateUpdate() {
  PhaseList& list = phases_[kLateUpdatePhase];
  const uint64_t bound = nextOrder_;
  for (list.cursor = 0; list.cursor < list.entries.size() && list.entries[list.cursor].order < bound;) {
    Component* c = list.entries[list.cursor].component.Get();
    if (!c || c->noLateUpdate_ || !c->isActiveAndEnabled()) {
      UnlistAtCursor(c, kLateUpdatePhase);
      continue;
    }
    // An unstarted component is skipped but kept in the list: it may have been enabled behind the
    // Update cursor and gets its Start next frame.
    if (c->started_) Call(c, "LateUpdate", [&] { c->LateUpdate(); });
    ++list.cursor;
  }
  list.cursor = kNoPass;
}

void World::BroadcastPause(bool paused) {
  // The count is fixed first, so components registered by a handler are not told; indexing
  // survives the vector growing.
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i].Get();
    if (c && c->awoken_) Call(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
  }
  // What the pause handlers wrote must not wait for a frame that may never come.
  if (paused) CommitPoints::Run(CommitPoints::Point::Pause);
}

void World::BroadcastQuit() {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i].Get();
    if (c && c->awoken_) Call(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
  }
  CommitPoints::Run(CommitPoints::Point::Quit);
}

namespace {

bool AncestorDestroyed(const GameObject* go) {
  for (const GameObject* p = go->parent(); p; p = p->parent()) {
    if (p->IsDestroyed()) return true;
  }
  return false;
}

}  // namespace

void World::FlushDestroyed() {
  if (destroyQueue_.empty()) return;
  for (int round = 0; !destroyQueue_.empty(); ++round) {
    // Rounds 0 to 64 do work, so up to 65 batches are handled before the rest is left queued.
    if (round > 64) {
      Log::Error("destroy callbacks keep destroying objects; {} left for the next frame", destroyQueue_.size());
      break;
    }
    std::vector<Object*> batch;
    // Hooks may call Destroy; what they add lands in the emptied queue and forms the next round.
    batch.swap(destroyQueue_);
    // Entries inside a subtree that is freed anyway are handled by that subtree's root.
    std::vector<Object*> todo;
    // Destroying a child and then its parent queues both, but only the parent is kept. The choice
    // is made before this batch frees anything, while the parent chains can still be walked.
    for (Object* o : batch) {
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (!AncestorDestroyed(go)) todo.push_back(o);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (!c->gameObject_->IsDestroyed()) todo.push_back(o);
      }
    }
    for (Object* o : todo) {
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        // Depth-first: disable and destroy hooks for the whole subtree, then free it at once.
        std::vector<GameObject*> order;
        std::vector<GameObject*> stack{go};
        while (!stack.empty()) {
          GameObject* g = stack.back();
          stack.pop_back();
          order.push_back(g);
          // Pushed in reverse so siblings pop in order: a root with children A (holding A1) and B
          // gives root, A, A1, B.
          for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(it->get());
        }
        for (GameObject* g : order) {
          for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->enableCalled_) {
              // Cleared before the hook, so one enable is answered by one OnDisable even if the
              // hook throws.
              c->enableCalled_ = false;
              Call(c, "OnDisable", [&] { c->OnDisable(); });
            }
          }
        }
        // A second walk, so each OnDisable in the subtree has run before the first OnDestroy, with
        // all the objects still in memory.
        for (GameObject* g : order) {
          for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->awoken_) Call(c, "OnDestroy", [&] { c->OnDestroy(); });
          }
        }
        std::unique_ptr<GameObject> owned = go->DetachFromOwner();
        owned.reset();
      } else {
        auto* c = static_cast<Component*>(o);
        if (c->enableCalled_) {
          c->enableCalled_ = false;
          Call(c, "OnDisable", [&] { c->OnDisable(); });
        }
        if (c->awoken_) Call(c, "OnDestroy", [&] { c->OnDestroy(); });
        auto& list = c->gameObject_->components_;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
        // Erasing the owning pointer frees the component, so `c` must not be used after this.
        if (it != list.end()) list.erase(it);
      }
    }
  }
  components_.erase(std::remove_if(components_.begin(), components_.end(), [](const auto& h) { return !h; }),
                    components_.end());
}

void World::DestroyScene(Scene& scene) {
  // Destroy only marks and queues, so roots_ does not change under this loop.
  for (auto& r : scene.roots_) Destroy(r.get());
}

Scene* World::BeginPendingScene(std::string name) {
  if (pending_) {
    DestroyScene(*pending_);
    // Flushed before the old pending scene is replaced, since its objects still point to it.
    FlushDestroyed();
  }
  pending_ = std::make_unique<Scene>(std::move(name));
  creationTarget_ = pending_.get();
  return pending_.get();
}

void World::EndBuilding() { creationTarget_ = active_.get(); }

void World::ActivatePendingScene() {
  if (!pending_) return;
  DestroyScene(*active_);
  // The old scene's hooks run and its objects go before the new scene wakes, and before the next
  // line deletes the Scene they point to.
  FlushDestroyed();
  active_ = std::move(pending_);
  active_->active_ = true;
  LayoutChanges::Note();
  // After EndBuilding the target is the scene just deleted, so it must be set again before
  // activation can create objects.
  creationTarget_ = active_.get();
  // Walks a copy of the root list, so roots created by hooks on the way do not disturb the loop.
  for (GameObject* r : active_->GetRootGameObjects()) r->RefreshActivation();
}

}  // namespace Engine
