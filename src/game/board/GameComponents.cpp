/*
 * Prepares the template loader for the board's objects at boot. The tutorial, engine, toolkit and
 * framework registrations run first, then come the board's two sorting layers, the sprite lookup
 * and the board's own component names. It has to run before any template that uses these names is
 * loaded.
 */
#include "game/board/GameComponents.hpp"

#include <stdexcept>

#include "engine/EngineComponents.hpp"
#include "engine/render/Atlas.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/UI.hpp"
#include "engine/world/Layers.hpp"
#include "engine/world/SpriteRenderer.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/board/RestingAnimator.hpp"
#include "game/board/GroundItem.hpp"
#include "game/board/UnitObj.hpp"
#include "game/board/Units.hpp"
#include "game/tutorial/Tutorial.hpp"

namespace Pasture {

void RegisterGameComponents() {
  UI::RegisterTutorial();
  Engine::RegisterEngineComponents();
  Engine::RegisterUIComponents();
  // The main screen opens with the scene, through the view manager.
  Common::GameCore::RegisterFrameworkViews();
  Engine::SortingLayer::Add(Game::UnitObj::kNormalSortingLayer);
  Engine::SortingLayer::Add(Game::UnitObj::kHighSortingLayer);
  // Board templates name their pictures as {"atlas": "UI/Atlas/Main", "sprite": "base_green"}.
  Engine::SpriteRenderer::SetSpriteResolver(
      [](const std::string& atlas, const std::string& name) { return Engine::Resources::FindSprite(atlas, name); });

  using Engine::ComponentRegistry;
  ComponentRegistry::Register<Game::GroundItem>("GroundItem");
  ComponentRegistry::Register<Game::UnitObj>("UnitObj");
  ComponentRegistry::Register<Game::UnitGift>("UnitGift");
  ComponentRegistry::Register<Game::UnitChip>("UnitChip");
  ComponentRegistry::Register<Game::UnitSeat>("UnitSeat");
  // This factory adds the component itself and then fills it. The two rest fields keep their class
  // defaults when their keys are absent; a key of the wrong type makes json::value throw.
  ComponentRegistry::Register("RestingAnimator", [](Engine::GameObject& owner, const nlohmann::json& j) -> Engine::Component* {
    auto& animator = owner.AddComponent<Game::RestingAnimator>();
    animator.restState = j.value("restState", animator.restState);
    animator.restEvent = j.value("restEvent", animator.restEvent);
    // A failed load leaves the factory here as an exception, so `loaded` becomes true only after a
    // successful one.
    animator.Load(j).OrThrow("RestingAnimator: ");
    animator.loaded = true;
    return &animator;
  });
}

}  // namespace Pasture
