/*
 * Fills the engine's share of the component registry: the group fader's JSON is read here, where
 * absent keys mean alpha 1, interactable, blocking raycasts and heeding parent groups, while world
 * and audio register their own.
 */
#include "engine/EngineComponents.hpp"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/GroupFader.hpp"
#include "engine/resources/Template.hpp"
#include "engine/world/WorldComponents.hpp"

namespace Engine {

void RegisterEngineComponents() {
  ComponentRegistry::Register<GroupFader>("GroupFader", [](GroupFader& f, const nlohmann::json& j) {
    f.SetAlpha(j.value("alpha", 1.0f));
    f.SetInteractable(j.value("interactable", true));
    f.SetBlocksRaycasts(j.value("blocksRaycasts", true));
    f.SetIgnoreParentGroups(j.value("ignoreParentGroups", false));
  });
  RegisterWorldComponents();
  RegisterAudioComponents();
}

}  // namespace Engine
