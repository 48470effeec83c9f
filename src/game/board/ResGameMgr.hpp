#pragma once
// The game's templates of board objects and its atlas lookup. One component for the whole run: it
// survives scene changes, and a copy made by loading the game scene again removes itself. The model
// of each animal level is loaded once and from then on only instantiated.

#include <map>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/resources/Template.hpp"
#include "game/board/Tables.hpp"

namespace Pasture::Mgr {

class ResGameMgr : public Engine::Behaviour {
 public:
  static ResGameMgr* Instance();

  // Where the shipped board templates live.
  static constexpr const char* kUnitObjPath = "Board/UnitObj";
  static constexpr const char* kGiftObjPath = "Board/UnitGift";
  static constexpr const char* kChipObjPath = "Board/UnitChip";
  static constexpr const char* kWarnObjPath = "Board/MergeWarn";
  static constexpr const char* kSeatObjPath = "Board/UnitSeat";
  static constexpr const char* kGroundObjPath = "Board/GroundItem";
  // Reads the six templates above (a missing one is logged and stays empty).
  void LoadTemplates();

  // New copies of the templates, under `parent` (a root of the current scene without one); nullptr
  // when the template is missing or cannot be built (logged; nothing of a failed copy is left).
  Engine::GameObject* GetUnitObj_Parent(Engine::GameObject* parent = nullptr);
  Engine::GameObject* GetGiftObj_Parent(Engine::GameObject* parent = nullptr);
  Engine::GameObject* GetUnitChip_Parent(Engine::GameObject* parent = nullptr);
  Engine::GameObject* GetMergeWarnObj(Engine::GameObject* parent = nullptr);
  Engine::GameObject* GetSeatObj(Engine::GameObject* parent = nullptr);
  // The ground template itself.
  Engine::TemplatePtr GetGroundObj() const { return groundObj; }
  // A new copy of the model of animal level `num` ("Animl/" + the level's name). nullptr (logged)
  // when the level has no row or its model is missing.
  Engine::GameObject* GetUnitObj(int num, Engine::GameObject* parent = nullptr);
  // The sprite `name` of the game atlas; nullptr when the atlas or the sprite is missing.
  Engine::SpritePtr LoadAtlasSprite(AtlasType atlas, const std::string& name) const;

  Engine::TemplatePtr unitObj, giftObj, chipObj, warnObj, seatObj, groundObj;
  std::map<int, Engine::TemplatePtr> animlPools;

 protected:
  void Awake() override;
};

}  // namespace Pasture::Mgr
