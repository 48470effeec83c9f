#pragma once
// The world: the scenes and their roots, the components that get frame callbacks, and the queue of
// objects to free at the end of the frame.
//
// Each frame phase (Update, LateUpdate) walks a list of its own that holds only the components that
// may have work in it: a component joins a list when it is enabled in an active object and leaves
// it at the next pass that finds it disabled, inactive, destroyed or without work in that phase
// (the base Update/LateUpdate, or SetWantsUpdate(false)). A component that has not started stays in
// the Update list until it has. The lists keep the order in which components joined the world, and
// survive changes made by the callbacks they run: a component enabled during a pass runs in it if
// its place is still ahead, one added to the world during a pass waits for the next frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"

namespace Engine {

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  bool isLoaded() const { return active_; }
  std::vector<GameObject*> GetRootGameObjects() const;
  size_t rootCount() const { return roots_.size(); }

 private:
  friend class World;
  friend class GameObject;
  std::string name_;
  bool active_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

class World {
  enum Phase { kUpdatePhase = 0, kLateUpdatePhase = 1 };
  struct Listed {
    Handle<Component> component;
    uint64_t order;
  };
  static constexpr size_t kNoPass = static_cast<size_t>(-1);
  struct PhaseList {
    std::vector<Listed> entries;  // by order
    size_t cursor = kNoPass;      // the entry being run while a pass is under way
  };

 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* CurrentOrNull();

  GameObject* Create(std::string name, GameObject* parent);
  void Destroy(Object* object);
  void DontDestroyOnLoad(GameObject* object);

  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }

  // Frame phases driven by the runtime.
  void RunUpdate();
  void RunLateUpdate();
  // Tells every live, awake component that the app pauses/resumes or quits.
  void BroadcastPause(bool paused);
  void BroadcastQuit();
  // Frees everything destroyed this frame (OnDisable/OnDestroy first).
  void FlushDestroyed();

  // Scene swapping (used by the scene manager at the end-of-frame point).
  // Begins a scene that is built but not active: objects created meanwhile without a parent go into it.
  Scene* BeginPendingScene(std::string name);
  void EndBuilding();  // creation target back to the active scene
  // Destroys the active scene's roots and activates the pending one (Awake/OnEnable run).
  void ActivatePendingScene();
  Scene* pendingScene() { return pending_.get(); }

  // Runs `fn` for a hook and reports an exception with its source instead of letting it escape.
  static void Guard(const Component* source, const char* hook, const std::function<void()>& fn);
  template <typename F>
  static void Call(Component* c, const char* hook, F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      ReportException(c, hook, e.what());
    } catch (...) {
      ReportException(c, hook, "unknown exception");
    }
  }
  static void ReportException(const Component* source, const char* hook, const char* what);

  size_t liveComponentCount() const { return components_.size(); }
  // Components the next Update / LateUpdate pass will look at (diagnostics and tests).
  size_t updateListSize() const { return phases_[kUpdatePhase].entries.size(); }
  size_t lateUpdateListSize() const { return phases_[kLateUpdatePhase].entries.size(); }

 private:
  friend class GameObject;
  friend class Component;
  void Register(Component* c);
  // Puts an enabled component into the phase lists it may have work in.
  void ListEnabled(Component* c);
  void List(Component* c, Phase phase);
  void UnlistAtCursor(Component* c, Phase phase);
  void MarkDestroyed(Object* object);
  void DestroyNow(GameObject* object);  // teardown: hooks then free
  void DestroyScene(Scene& scene);

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> pending_;
  Scene* creationTarget_ = nullptr;
  std::vector<Handle<Component>> components_;
  PhaseList phases_[2];
  uint64_t nextOrder_ = 1;
  std::vector<Object*> destroyQueue_;
  bool tearingDown_ = false;
  World* previous_ = nullptr;
};

}  // namespace Engine
