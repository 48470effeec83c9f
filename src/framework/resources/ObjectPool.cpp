/*
 * Keeps instances of one template and lends them out, flipping isInPool instead of creating and
 * destroying. A member is created hidden and free, shown when taken, and hidden again when
 * returned. The list holds handles because a member can be destroyed along with the object it was
 * lent under; such entries are dropped before a search. Each member points back at its pool, which
 * is how the static return finds the right one.
 */
#include "framework/resources/ObjectPool.hpp"

namespace Common::GameCore {

ObjectPool::ObjectPool(Engine::TemplatePtr objectTemplate_, int initialSize, Engine::GameObject* parent_,
                       PoolBehaviour poolBehaviour_)
    : objectTemplate(std::move(objectTemplate_)), parent(parent_), poolBehaviour(poolBehaviour_) {
  for (int i = 0; i < initialSize; ++i) CreateObject();
}

ObjectPool::~ObjectPool() {
  // Members outlive the pool object only during teardown; make sure they no longer point at it.
  for (auto& h : poolObjects) {
    if (PoolObject* p = h.Get()) p->pool = nullptr;
  }
}

Engine::GameObject* ObjectPool::CreatePoolContainer(Engine::GameObject* containerParent, const std::string& name) {
  Engine::GameObject* go = Engine::CreateGameObject(name, containerParent);
  // Inactive itself, so members parked under it stay inactive in the scene.
  go->SetActive(false);
  return go;
}

PoolObject* ObjectPool::CreateObject() {
  if (!objectTemplate) return nullptr;
  Engine::GameObject* go = Engine::Instantiate(*objectTemplate, parent.Get());
  auto& member = go->AddComponent<PoolObject>();
  member.pool = this;
  if (poolBehaviour == PoolBehaviour::GroupFade) {
    auto* fader = go->GetComponent<Engine::GroupFader>();
    if (!fader) fader = &go->AddComponent<Engine::GroupFader>();
    member.groupFader = Engine::Handle<Engine::GroupFader>(fader);
  }
  poolObjects.emplace_back(&member);
  // A new member takes the same path as a returned one, so it starts hidden and free, and
  // GetObject treats both alike.
  ReturnObjectToPool(member);
  return &member;
}

void ObjectPool::ReturnObjectToPool(PoolObject& member) {
  Engine::GameObject& go = member.gameObject();
  // If the pool's parent is gone, the member stays where it is and is only hidden.
  if (Engine::GameObject* p = parent.Get()) go.SetParent(p);
  if (poolBehaviour == PoolBehaviour::Deactivate) {
    go.SetActive(false);
  } else if (auto* f = member.groupFader.Get()) {
    f->SetAlpha(0);
    f->SetInteractable(false);
    f->SetBlocksRaycasts(false);
  }
  member.isInPool = true;
}

void ObjectPool::Show(PoolObject& member) {
  Engine::GameObject& go = member.gameObject();
  if (poolBehaviour == PoolBehaviour::Deactivate) {
    go.SetActive(true);
  } else if (auto* f = member.groupFader.Get()) {
    f->SetAlpha(1);
    f->SetInteractable(true);
    f->SetBlocksRaycasts(true);
  }
}

void ObjectPool::ForgetDestroyed() {
  std::erase_if(poolObjects, [](const Engine::Handle<PoolObject>& h) { return !h; });
}

ObjectPool::Taken ObjectPool::GetObject(Engine::GameObject* target) {
  ForgetDestroyed();
  Taken t;
  PoolObject* member = nullptr;
  for (auto& h : poolObjects) {
    if (PoolObject* p = h.Get(); p && p->isInPool) {
      member = p;
      break;
    }
  }
  if (!member) {
    member = CreateObject();
    t.instantiated = true;
    if (!member) return t;
  }
  member->isInPool = false;
  // ResMgr::AutoRecycle compares this count to tell one use from the next.
  ++member->handouts;
  // Move first, then show: the member wakes under its new parent.
  if (target) member->gameObject().SetParent(target);
  Show(*member);
  t.object = &member->gameObject();
  return t;
}

ObjectPool::Taken ObjectPool::GetObject() { return GetObject(nullptr); }

void ObjectPool::ReturnObjectToPool(Engine::GameObject* obj) {
  if (!obj) return;
  auto* member = obj->GetComponent<PoolObject>();
  // The pool pointer is null once the pool has been destroyed, so a surviving member is reported
  // like a stranger.
  if (!member || !member->pool) {
    Engine::Log::Error("{} does not belong to any pool", obj->name());
    return;
  }
  member->pool->ReturnObjectToPool(*member);
}

void ObjectPool::ReturnChildObjectsToPool(Engine::GameObject* parent_) {
  if (!parent_) return;
  auto kids = parent_->Children();
  // From last to first, because returning a child can move it out of this parent.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) ReturnObjectToPool(*it);
}

void ObjectPool::ReturnAllObjectsToPool() {
  ForgetDestroyed();
  for (auto& h : poolObjects) {
    // Members already free go through the same steps again and stay free.
    if (PoolObject* p = h.Get()) ReturnObjectToPool(*p);
  }
}

size_t ObjectPool::size() const {
  size_t n = 0;
  for (auto& h : poolObjects) {
    if (h) ++n;
  }
  return n;
}

size_t ObjectPool::freeCount() const {
  size_t n = 0;
  for (auto& h : poolObjects) {
    if (PoolObject* p = h.Get(); p && p->isInPool) ++n;
  }
  return n;
}

}  // namespace Common::GameCore
