/*
 * Forwards asset requests to the engine's loaders and keeps one pool of instances per template
 * path. A pooled request makes sure the root object exists, finds or creates the pool, takes a
 * member and, when a life is given, starts a routine that recycles it later. The pools depend on
 * the root: when it is gone, they are all dropped before a new one is made.
 */
#include "framework/resources/ResMgr.hpp"

#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"
#include "framework/core/RoutineHost.hpp"
#include "framework/resources/ObjectPool.hpp"

namespace Common::GameCore {

ResMgr::~ResMgr() = default;

Engine::TemplatePtr ResMgr::LoadAsset(const std::string& path, const std::string& suffix) {
  return Engine::Resources::LoadTemplate(path + suffix);
}

std::vector<Engine::TemplatePtr> ResMgr::LoadAllTemplates(const std::string& path) {
  return Engine::Resources::LoadAllTemplates(path);
}

std::optional<std::string> ResMgr::LoadData(const std::string& path) { return Engine::Assets::LoadText(path); }

Engine::AtlasPtr ResMgr::LoadAtlas(const std::string& tag) { return Engine::Resources::LoadAtlas("UI/Atlas/" + tag); }

Engine::SpritePtr ResMgr::LoadSpriteWithAtlas(const std::string& atlasPath, const std::string& spriteName) {
  return Engine::Resources::LoadSprite(atlasPath, spriteName);
}

std::shared_ptr<const Engine::AudioClip> ResMgr::LoadClip(const std::string& path) {
  return Engine::AudioClip::Load(path);
}

ObjectPool* ResMgr::FindPool(const std::string& path) {
  auto it = itemPool.find(path);
  return it == itemPool.end() ? nullptr : it->second.get();
}

ObjectPool* ResMgr::CreatePool(const std::string& path) {
  Engine::TemplatePtr tmpl = LoadTemplate(path);
  // Nothing is recorded on failure, so the next request for this path tries to load again.
  if (!tmpl) return nullptr;
  Engine::GameObject* holder = ObjectPool::CreatePoolContainer(container.Get(), "pool_container");
  auto pool = std::make_unique<ObjectPool>(tmpl, 1, holder, ObjectPool::PoolBehaviour::Deactivate);
  ObjectPool* raw = pool.get();
  // Replaces a pool already kept for this path; the old pool's destructor clears its members' pool
  // pointers, so RecycleObject then destroys them.
  itemPool[path] = std::move(pool);
  return raw;
}

Engine::GameObject* ResMgr::GetObjectFromPool(const std::string& path, Engine::GameObject* parent, float life) {
  if (!container) {
    // First use, or the world the pools lived in is gone (a relaunch): start over.
    itemPool.clear();
    Engine::GameObject* root = Engine::CreateGameObject("pool");
    Engine::DontDestroyOnLoad(root);
    container = Engine::Handle<Engine::GameObject>(root);
  }
  ObjectPool* pool = FindPool(path);
  if (!pool) pool = CreatePool(path);
  if (!pool) return nullptr;
  Engine::GameObject* go = pool->GetObject(parent).object;
  // The framework's host, not the member: a member handed out under an inactive parent could not run
  // its own routine, and would never come back.
  if (go && life > 0) RoutineHost::Get().StartRoutine(AutoRecycle(go, life));
  return go;
}

void ResMgr::RecycleObject(Engine::GameObject* go) {
  if (!go) return;
  auto* member = go->GetComponent<PoolObject>();
  // A member whose pool is gone has nowhere to return to and is destroyed like an ordinary object.
  if (member && member->pool) {
    member->pool->ReturnObjectToPool(*member);
  } else {
    Engine::Destroy(go);
  }
}

Engine::Routine ResMgr::AutoRecycle(Engine::GameObject* go, float seconds) {
  Engine::Handle<Engine::GameObject> h(go);
  auto* member = go ? go->GetComponent<PoolObject>() : nullptr;
  Engine::Handle<PoolObject> hm(member);
  // Noted before the wait. If the count is 3 here and the member is recycled and lent again, it
  // reads 4 afterwards and this timer leaves it alone.
  const uint32_t use = member ? member->handouts : 0;
  co_await Engine::WaitForSeconds(seconds);
  Engine::GameObject* g = h.Get();
  if (!g) co_return;
  // After the wait this pointer may dangle; it is only tested for null, and the member is reached
  // through its handle.
  if (member) {
    // Recycled earlier (and maybe handed out again since): this life is over.
    PoolObject* m = hm.Get();
    if (!m || m->isInPool || m->handouts != use) co_return;
  }
  ResMgr::Instance().RecycleObject(g);
}

}  // namespace Common::GameCore
