#pragma once
// Single entry to the packed assets (templates, data files; clips and atlases come with the audio and
// UI layers), and the pools of template instances.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/render/Atlas.hpp"
#include "engine/resources/Template.hpp"
#include "engine/routine/Routine.hpp"
#include "framework/resources/ObjectPool.hpp"

namespace Common::GameCore {

class ResMgr : public Engine::Singleton<ResMgr> {
 public:
  // The template at path + suffix, or nullptr (logged by the loader).
  Engine::TemplatePtr LoadAsset(const std::string& path, const std::string& suffix = "");
  Engine::TemplatePtr LoadTemplate(const std::string& path) { return LoadAsset(path); }
  Engine::TemplatePtr LoadUI(const std::string& path) { return LoadAsset(path); }
  std::vector<Engine::TemplatePtr> LoadAllTemplates(const std::string& path);
  // A text asset (the data files of the tables), or nullopt when missing.
  std::optional<std::string> LoadData(const std::string& path);
  // The sprite atlas "UI/Atlas/" + tag, or nullptr (logged by the atlas loader).
  Engine::AtlasPtr LoadAtlas(const std::string& tag);
  // The sprite `spriteName` of the atlas at `atlasPath`; nullptr when the atlas or the sprite is missing.
  Engine::SpritePtr LoadSpriteWithAtlas(const std::string& atlasPath, const std::string& spriteName);
  // A sound clip ("Audio/click"), or nullptr (logged by the clip loader).
  std::shared_ptr<const Engine::AudioClip> LoadClip(const std::string& path);

  // An active instance of the template at `path` under `parent`, from the path's pool. With life > 0
  // it goes back to the pool after that many seconds of game time (also under an inactive parent).
  Engine::GameObject* GetObjectFromPool(const std::string& path, Engine::GameObject* parent = nullptr, float life = 0);
  ObjectPool* CreatePool(const std::string& path);
  // Back to its pool if it came from one; any other object is destroyed.
  void RecycleObject(Engine::GameObject* go);
  // Recycles `go` after `seconds` of game time, unless it was destroyed, or recycled (and maybe handed
  // out again) in between.
  Engine::Routine AutoRecycle(Engine::GameObject* go, float seconds);

  // The root object "pool" (nullptr before the first pooled request).
  Engine::GameObject* GetContainer() const { return container.Get(); }
  ObjectPool* FindPool(const std::string& path);

  ~ResMgr();

 private:
  Engine::Handle<Engine::GameObject> container;
  std::map<std::string, std::unique_ptr<ObjectPool>> itemPool;
};

}  // namespace Common::GameCore
