/*
 * Runs scene loads in two steps around one pending operation: a load request only records it, and
 * OnFrameEnd later builds the scene and activates it. Activation can wait over several frames,
 * while the build happens once per operation.
 */
#include "engine/scene/SceneManager.hpp"

#include "engine/core/World.hpp"
#include "engine/log/Log.hpp"

namespace Engine {

void SceneManager::Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

bool SceneManager::LoadScene(const std::string& name) {
  auto op = LoadSceneAsync(name);
  return op != nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  if (!Has(name)) {
    Log::Error("scene '{}' is not registered", name);
    return nullptr;
  }
  if (pending_ && !pending_->done_) Log::Warn("scene load of '{}' replaced by '{}'", pending_->scene_, name);
  pending_ = std::make_shared<AsyncOperation>();
  pending_->scene_ = name;
  return pending_;
}

const std::string& SceneManager::activeSceneName() const { return world_.activeScene().name(); }

void SceneManager::Build(AsyncOperation& op) {
  world_.BeginPendingScene(op.scene_);
  try {
    builders_[op.scene_]();
  } catch (const std::exception& e) {
    Log::Error("building scene '{}' threw: {}", op.scene_, e.what());
  }
  // Reached after a logged builder exception too, so the scene opened above is closed and built_
  // stops a rebuild next frame.
  world_.EndBuilding();
  op.built_ = true;
  op.progress_ = 0.9f;
}

void SceneManager::Activate(AsyncOperation& op) {
  world_.ActivatePendingScene();
  op.progress_ = 1.0f;
  op.done_ = true;
  Log::Info("scene '{}' active", op.scene_);
  if (op.completed) {
    auto cb = op.completed;
    World::Guard(nullptr, "scene completed callback", cb);
  }
  // Iterates a copy, since a listener may add another and reallocate loaded_.
  auto listeners = loaded_;
  for (auto& l : listeners) World::Guard(nullptr, "scene loaded listener", [&] { l(op.scene_); });
}

void SceneManager::OnFrameEnd() {
  if (!pending_) return;
  auto op = pending_;
  if (!op->built_) Build(*op);
  // The builder itself may request a load, which replaces pending_; this operation then stays
  // unactivated.
  if (op->allowActivation_ && pending_ == op) {
    // Cleared first, so a load requested by a callback survives.
    pending_.reset();
    Activate(*op);
  }
}

}  // namespace Engine
