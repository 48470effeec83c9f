#pragma once
// Scenes are named builder functions. Loading swaps scenes at the end-of-frame point; the asynchronous
// form builds the new scene first (inactive) and can hold its activation until told to go on.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class World;

class AsyncOperation {
 public:
  // 0 .. 0.9 while building, 0.9 while activation is held, 1 when done.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation() const { return allowActivation_; }
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
  const std::string& sceneName() const { return scene_; }
  // Called once when the new scene has become active.
  std::function<void()> completed;

 private:
  friend class SceneManager;
  std::string scene_;
  float progress_ = 0;
  bool done_ = false;
  bool built_ = false;
  bool allowActivation_ = true;
};

class SceneManager {
 public:
  using Builder = std::function<void()>;

  explicit SceneManager(World& world) : world_(world) {}

  void Register(const std::string& name, Builder builder);
  bool Has(const std::string& name) const { return builders_.count(name) != 0; }

  // Swaps to `name` at the end of this frame. False (logged) for an unknown name.
  bool LoadScene(const std::string& name);
  // Builds `name` at the end of this frame and activates it then, or later when activation is held.
  // nullptr (logged) for an unknown name. A newer load replaces one that has not activated yet.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

  const std::string& activeSceneName() const;
  // Listeners told after a scene has become active.
  void AddSceneLoaded(std::function<void(const std::string&)> listener) { loaded_.push_back(std::move(listener)); }

  // The runtime's end-of-frame point.
  void OnFrameEnd();

 private:
  void Build(AsyncOperation& op);
  void Activate(AsyncOperation& op);

  World& world_;
  std::map<std::string, Builder> builders_;
  std::shared_ptr<AsyncOperation> pending_;
  std::vector<std::function<void(const std::string&)>> loaded_;
};

}  // namespace Engine
