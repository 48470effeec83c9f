#pragma once
// An animal on the board. The unit object carries the collider, its own animator (the two anchors
// "Obj1" and "Obj2" that a merge pulls together) and, as a child, the model of its level, which
// plays the animation states. Presses arrive from the board's pointer routing (GameControl).

#include <array>
#include <cstdint>
#include <string>

#include "engine/routine/Routine.hpp"
#include "engine/ui/Animator.hpp"
#include "game/board/Tables.hpp"
#include "game/board/UnitBase.hpp"

namespace Pasture::Game {

class UnitObj : public UnitBase {
 public:
  // Object layers of the board: what the board camera draws, and what the camera of the high layer
  // draws above everything (the animal in the hand, the one a first merge made).
  static constexpr int kNormalLayer = 8;
  static constexpr int kHighLayer = 10;
  // Sorting layers of the same two roles, above the tiles ("Default").
  static constexpr const char* kNormalSortingLayer = "normal";
  static constexpr const char* kHighSortingLayer = "high";

  Game::UnitType UnitType() const override { return Game::UnitType::Obj; }
  // Hides the level badge, then destroys the object.
  void Des() override;
  // Places the animal and shows its level badge there.
  void SetPos(GroundItem* groundItem, bool isAnim) override;

  // The model of level `num` pops in (any earlier model goes). False when level `num` has its row
  // but its model cannot be built from the assets (a damaged model, atlas or animator): the animal
  // then stands without one. A level without a row has no model to build and is not a failure.
  bool Init(int32_t num);
  // This animal takes in `unitObj` and rises one level. isOpenUIReward is set when a reward dialog
  // opened (the merge effect then waits for the dialog).
  void Merge(UnitObj* unitObj, bool IsFirstMerge, bool& isOpenUIReward);
  void MergeAnim(UnitObj* unitObj, bool isOpenUIReward);
  Engine::Routine MergeAnimEnd(Engine::Handle<UnitObj> unitObj, Engine::Handle<Engine::GameObject> game1,
                               bool isOpenUIReward);

  // ---- presentation
  void PlayerObjAnim(Cfg::ObjAnimType type);
  void SetObjIdle(float f);
  Engine::Routine SetObjIdleType(float f);
  void SetHightLayer(bool isHight);
  void PlayFx(bool IsFirstMerge);
  bool IsFirstMerge() const { return isFirstMerge; }
  // The trigger most recently fired on the model (empty before the first).
  const std::string& lastObjTrigger() const { return lastObjTrigger_; }
  const std::string& lastUnitTrigger() const { return lastUnitTrigger_; }

  // ---- presses (from the board's pointer routing)
  void OnPressDown() override;
  void OnPressUp() override;

  Cfg::ObjAnimType objAnimType = Cfg::ObjAnimType::Idle;
  Engine::Handle<Engine::GameObject> unitObjGame;
  std::array<Engine::Handle<Engine::GameObject>, 2> mergeParents;
  Engine::Handle<Engine::Animator> animator;
  Engine::Handle<Engine::Animator> objAnimator;
  Engine::RoutineHandle objIdleCor;
  Engine::Vec3 objLocalDefPos{0, 0.1f, 0};
  bool isDown = false;
  bool isFirstMerge = false;
  bool isHightLayer = false;

 protected:
  bool TurnsOnGround() const override { return true; }

 private:
  void FireUnitTrigger(const std::string& name);
  void FireObjTrigger(const std::string& name);
  // Object layer and sorting layer for the unit and everything below it.
  void ApplyLayer(bool high);
  // The model grows from `from` of its size past full and settles (`seconds` to the peak).
  static void PopIn(Engine::Transform& model, float from, float seconds);

  // Trigger names of the current level, read from the tables once per model.
  std::array<std::string, 5> triggers_;
  // The object animator's parameter index of each trigger above, for the parameters' layout of
  // triggerStamp_ (0: not worked out).
  std::array<int, 5> triggerParams_{};
  uint64_t triggerStamp_ = 0;
  std::string lastObjTrigger_;
  std::string lastUnitTrigger_;
  // Between a merge and the new animal's pop-in the level badge stays hidden, whoever places the unit.
  bool badgeHeld_ = false;
};

}  // namespace Pasture::Game
