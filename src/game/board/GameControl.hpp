#pragma once
// The board controller of the game scene: builds and grows the grid of grounds, keeps the map of
// what stands on each ground in step with the stored board, routes presses to the units, runs the
// drag and the five outcomes of a drop (merge, move, swap, fly back, release), pays merges, counts
// them towards the next ground, and drives the production cycle and the start-up dialogs.
//
// Invariants kept by every operation: the entry of a ground is the unit whose ground it is, or none
// (a destroyed unit counts as none); the stored type and level of each ground match its entry
// (SetGroundUnit is the only writer); the seat, when there is one, stands on the last ground.
//
// A ground whose stored unit cannot be built from the assets (a missing or broken template) is kept
// as stored and shown empty: nothing is placed on it, moved onto it or written to it in this run,
// so the next start with working assets brings its unit back.

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/world/Camera.hpp"
#include "game/board/DefaultLocation.hpp"
#include "game/board/GroundItem.hpp"
#include "game/board/UnitBase.hpp"
#include "game/board/UnitObj.hpp"
#include "game/board/Units.hpp"

namespace Pasture::UI {
class MainUI;
}

namespace Pasture::Game {

class GameControl : public Engine::Behaviour {
 public:
  // Ray casts of the drag go against the board's ground plane: physics layers 0 and 3, 200 units.
  static constexpr uint32_t kLandMask = 9;
  static constexpr float kLandDistance = 200;
  // Drop distances: a partner closer than kMergeDistance, a free ground closer than kGroundDistance.
  static constexpr float kMergeDistance = 1.7f;
  static constexpr float kGroundDistance = 2.0f;

  static GameControl* Instance();

  // Grounds on the board: the open ones and, while not all are open, the seat's.
  int32_t GroundCount() const;
  // Columns of the grid: 3 up to 9 grounds, 4 up to 16, else 5.
  int32_t rcCount() const;
  static int32_t ColumnsFor(int32_t groundCount);

  // ---- building
  void InitGroundAniml();
  void RefreshGround();
  void RefreshCameraGroundCount();
  void AddGround();
  static void AddUpPassLevel(int32_t num);
  // level 0: the default build level. No target: a random free ground; false when there is none.
  bool AddUnitObj(int32_t level, GroundItem* targetGroundItem, bool isFx);
  // No target: a random free ground. False when there is none, or the target is taken.
  bool AddGiftObj(int32_t level, GroundItem* targetGroundItem);
  void AddChip(GroundItem* groundItem);
  // After a merge: a chip on the freed ground when the gift feature hands one out.
  void BuildChip(GroundItem* groundItem);
  void SetGroundUnit(GroundItem* groundItem, UnitBase* unitBase, bool isAnim);
  void SetLastSeatObj(GroundItem* lastGroundItem);
  static int32_t GetUnitBuildIndex(int32_t passLavel);

  // ---- drag and drop
  Engine::Vec3 GetLandPos(Engine::Vec2 pos) const;
  void OnPressDown_Obj(UnitObj* unitObj);
  void OnPressUp_Obj(UnitObj* unitObj);
  UnitObj* GetNearObj(UnitObj* unitObj, bool isSame) const;
  GroundItem* GetNearNullGround(UnitObj* unitObj) const;

  // ---- merging
  void Merge(UnitObj* unitObj1, UnitObj* unitObj2);
  void MergeCountIsOpenSeat(bool isOpenUIReward);
  std::vector<UnitObj*> GetCanMergeObjs(UnitObj* unitObj) const;
  std::vector<UnitObj*> GetAllMergeObj(UnitObj* unitObj, bool isSame) const;
  // Animals below the top level grouped by level, groups in the order their level first appears.
  using MergeGroups = std::vector<std::pair<int32_t, std::vector<UnitObj*>>>;
  MergeGroups GetAllMergeObj_Dic() const;
  void MergeWarnShow(UnitObj* unitObj);
  void DieMergeWarn_Obj(UnitObj* obj);
  void MergeWarnClose();
  Engine::GameObject* GetMergeWarnObj();
  void MergeHideDefaultLocation(UnitObj* unitObj);
  // One merge of the first level with two animals (not the dragged one), or nothing.
  void AutoMerge();

  // ---- tutorial and debugging
  void GuidePlayerGame();
  void SetGroundObj(GroundItem* groundItem, int32_t level);
  void DieAll();

  // ---- routines
  Engine::Routine LikeOutputIE();
  Engine::Routine LikeOutputIE_Anim(std::vector<Engine::Handle<UnitObj>>* unitObjs);
  Engine::Routine StartUI();

  // ---- lookups
  GroundItem* GetGround(int32_t index) const;
  // What stands on the ground (nullptr: nothing, or a unit that was destroyed).
  UnitBase* GetUnit(const GroundItem* groundItem) const;
  UnitBase* GetUnit(int32_t index) const;
  // The animals on the board in ground order.
  std::vector<UnitObj*> AllUnitObjs() const;

  struct GroundEntry {
    Engine::Handle<GroundItem> ground;
    Engine::Handle<UnitBase> unit;
    // The stored unit could not be built: the ground is taken, though nothing stands on it.
    bool unreadable = false;
  };
  // Whether the ground keeps a stored unit this run could not build.
  bool IsUnreadable(const GroundItem* groundItem) const;

  Engine::Handle<Engine::Camera> uiCam, objCam;
  Engine::Handle<DefaultLocation> defaultLocation;
  std::vector<Engine::Handle<GroundItem>> groundItems;
  // One entry per ground, in ground order.
  std::vector<GroundEntry> groundDic;
  std::vector<std::pair<Engine::Handle<UnitObj>, Engine::Handle<Engine::GameObject>>> mergeWarns;
  std::deque<Engine::Handle<Engine::GameObject>> mergeWarnPool;
  Engine::Handle<Engine::GameObject> parent_Obj, parent_Ground, parent_mergeWarn;
  Engine::Handle<UnitSeat> seatObj;
  bool isDrag = false;
  Engine::Vec2 offset;
  Engine::Handle<UnitObj> dragUnitObj;
  std::vector<Engine::Handle<UnitObj>> unitObj_LikeOutputs;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // The press, drag and release of the first pointer.
  void RoutePointer();
  UnitBase* PickUnit(Engine::Vec2 screen) const;
  void EndBrokenDrag();
  GroundEntry* EntryOf(const GroundItem* groundItem);
  std::vector<GroundItem*> FreeGrounds() const;
  GroundItem* RandomFreeGround() const;
  // Restore of one ground from the store.
  void RestoreGround(GroundItem& ground);
  // The ground keeps its stored unit, which could not be built (logged).
  void MarkUnreadable(GroundItem& ground, const char* what, int32_t type, int32_t level);
  // True (logged) when `operation` would change a ground that keeps a unit this run could not build.
  bool RefuseUnreadable(const GroundItem* ground, const char* operation) const;
  Engine::Vec3 ToInterface(Engine::Vec3 world) const;

  Engine::Handle<UnitBase> pressed_;
  Engine::Vec2 touch_;
};

}  // namespace Pasture::Game
