// The board itself: grounds, placement, the seat and the stored board.

#include "game/board/GameControl.hpp"

#include <algorithm>

#include "engine/log/Log.hpp"
#include "engine/math/Saturate.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "game/board/CameraMgr.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/ResGameMgr.hpp"
#include "game/board/Tables.hpp"
#include "game/board/Utils.hpp"
#include "game/flow/GiftControl.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/flow/GiftCardABTest.hpp"
#include "game/tutorial/GuideUI.hpp"
#include "game/tutorial/HandGuideUI.hpp"
#include "game/flow/ViewState.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/ui/MainUI.hpp"

namespace Pasture::Game {

using Manage::GameDataPrefs;

namespace {

// Function-local, so the handle is constructed at its first use, whatever the order of static
// initialisation between source files.
Engine::Handle<GameControl>& Current() {
  static Engine::Handle<GameControl> h;
  return h;
}

// The unit component of a fresh template copy; the copy goes again when it has none.
template <typename T>
T* UnitOf(Engine::GameObject* go, const char* what) {
  // A null copy is passed on without a message; only a copy that lacks the component is logged and
  // destroyed.
  if (!go) return nullptr;
  if (T* unit = go->GetComponent<T>()) return unit;
  Engine::Log::Error("GameControl: the {} template has no {} component", what, what);
  Engine::Destroy(*go);
  return nullptr;
}

Engine::GameObject* ChildOrNew(Engine::GameObject& owner, const char* name) {
  if (Engine::GameObject* found = owner.Find(name)) return found;
  return Engine::CreateGameObject(name, &owner);
}

}  // namespace

GameControl* GameControl::Instance() { return Current().Get(); }

// The board that woke last is the one Instance() returns.
void GameControl::Awake() {
  Current() = Engine::Handle<GameControl>(this);
  // The scene names the parents; a bare board (tests, tools) gets its own.
  if (!parent_Ground) parent_Ground = Engine::Handle<Engine::GameObject>(ChildOrNew(gameObject(), "Grounds"));
  if (!parent_Obj) parent_Obj = Engine::Handle<Engine::GameObject>(ChildOrNew(gameObject(), "Objs"));
  if (!parent_mergeWarn) parent_mergeWarn = Engine::Handle<Engine::GameObject>(ChildOrNew(gameObject(), "MergeWarns"));
}

// The tiles and their units are built before the two routines are started. Without a CameraMgr,
// objCam keeps the value it had.
void GameControl::Start() {
  if (CameraMgr* cameras = CameraMgr::Instance()) objCam = cameras->cam_Obj;
  uiCam = Engine::Handle<Engine::Camera>(ViewState::UICamera());
  GameToPlatform::EnterMainScene();
  if (UI::MainUI* main = Common::GameCore::UIMgr::GetView<UI::MainUI>()) main->Open();
  UI::HandGuideUI::Start();
  InitGroundAniml();
  StartRoutine(LikeOutputIE());
  StartRoutine(StartUI());
}

// Up to 9 grounds make 3 columns, 10 to 16 make 4, and 17 or more make 5. CameraMgr sizes the
// board's box by the same number.
int32_t GameControl::ColumnsFor(int32_t groundCount) {
  if (groundCount > 16) return 5;
  if (groundCount >= 10) return 4;
  return 3;
}

// The extra ground is the locked one that carries the seat: with 9 opened there are 10 on the
// board. Once MaxCount are opened the cap removes the extra one, so the last purchase changes no
// count (see the second branch at the end of RefreshGround).
int32_t GameControl::GroundCount() const {
  return std::min(GameDataPrefs::Instance().PassGroundCount() + 1, GameDataPrefs::MaxCount);
}

int32_t GameControl::rcCount() const { return ColumnsFor(GroundCount()); }

// Two levels below the pass level, but at least 1: pass level 6 gives 4, while 1, 2 and 3 all give
// 1.
int32_t GameControl::GetUnitBuildIndex(int32_t passLavel) { return std::max(passLavel - 2, 1); }

// ---------------------------------------------------------------- lookups

GameControl::GroundEntry* GameControl::EntryOf(const GroundItem* ground) {
  if (!ground || ground->index < 0 || static_cast<size_t>(ground->index) >= groundDic.size()) return nullptr;
  GroundEntry& e = groundDic[static_cast<size_t>(ground->index)];
  // The index alone is not proof: the entry must hold this very ground, so a tile that is not on
  // this board gets nullptr. Do not keep the returned pointer across RefreshGround, whose appends
  // may move the entries.
  return e.ground.Get() == ground ? &e : nullptr;
}

GroundItem* GameControl::GetGround(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= groundDic.size()) return nullptr;
  return groundDic[static_cast<size_t>(index)].ground.Get();
}

// Makes the same checks as EntryOf, which is not const and so cannot be called here. nullptr means
// either an empty ground or one that is not on the board.
UnitBase* GameControl::GetUnit(const GroundItem* ground) const {
  if (!ground || ground->index < 0 || static_cast<size_t>(ground->index) >= groundDic.size()) return nullptr;
  const GroundEntry& e = groundDic[static_cast<size_t>(ground->index)];
  return e.ground.Get() == ground ? e.unit.Get() : nullptr;
}

UnitBase* GameControl::GetUnit(int32_t index) const { return GetUnit(GetGround(index)); }

std::vector<UnitObj*> GameControl::AllUnitObjs() const {
  std::vector<UnitObj*> out;
  for (const GroundEntry& e : groundDic) {
    // The cast gives null for an empty ground as well as for a seat, chip or gift box, so one test
    // skips them all. The result is in ground order.
    if (auto* animal = dynamic_cast<UnitObj*>(e.unit.Get())) out.push_back(animal);
  }
  return out;
}

bool GameControl::IsUnreadable(const GroundItem* ground) const {
  if (!ground || ground->index < 0 || static_cast<size_t>(ground->index) >= groundDic.size()) return false;
  const GroundEntry& e = groundDic[static_cast<size_t>(ground->index)];
  return e.ground.Get() == ground && e.unreadable;
}

std::vector<GroundItem*> GameControl::FreeGrounds() const {
  std::vector<GroundItem*> out;
  for (const GroundEntry& e : groundDic) {
    // An unreadable ground has no unit and would look free, but its stored unit must not be
    // overwritten. The ground under the seat is left out because the seat counts as a unit.
    if (GroundItem* g = e.ground.Get(); g && !e.unit && !e.unreadable) out.push_back(g);
  }
  return out;
}

GroundItem* GameControl::RandomFreeGround() const {
  std::vector<GroundItem*> free = FreeGrounds();
  if (free.empty()) return nullptr;
  Utils::Shuffle(free);
  return free.front();
}

// ---------------------------------------------------------------- building

void GameControl::InitGroundAniml() {
  // Must come first: it creates the grounds and puts the seat on the last one, and both
  // FreeGrounds and the locked test in RestoreGround depend on that.
  RefreshGround();
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  if (!prefs.IsInit()) {
    prefs.SetIsInit(true);
    // The first two free grounds: never the locked one the seat stands on, whatever the seat
    // table opens.
    std::vector<GroundItem*> free = FreeGrounds();
    if (free.size() < 2) Engine::Log::Warn("GameControl: {} free grounds for the two starting animals", free.size());
    // Takes what there is: with one free ground only one animal is placed, with none the loop does
    // nothing.
    for (size_t i = 0; i < free.size() && i < 2; ++i) AddUnitObj(1, free[i], false);
    return;
  }
  for (size_t i = 0; i < groundDic.size(); ++i) {
    if (GroundItem* g = groundDic[i].ground.Get()) RestoreGround(*g);
  }
}

// Rebuilds one ground from its stored level and type. The level decides first: any value other
// than 0 means an animal, whatever the type says, and the type is looked at only when the level is
// 0. This matches SetGroundUnit, which stores level 0 for everything but animals.
void GameControl::RestoreGround(GroundItem& ground) {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  const int32_t i = ground.index;
  int32_t level = prefs.Ground_AnimlLevel(i, false);
  const int32_t type = prefs.Ground_UnitType(i, false);
  // The first test keeps an empty ground from counting as locked when there is no seat, since both
  // sides would then be null.
  const bool locked = GetUnit(&ground) && GetUnit(&ground) == seatObj.Get();

  if (locked) {
    if (level != 0) Engine::Log::Warn("GameControl: ground {} is the locked ground; its stored level {} is dropped", i, level);
  } else if (level != 0) {
    if (level < 0) {
      Engine::Log::Error("GameControl: ground {} has stored level {}, outside 1..{}; left empty", i, level,
                         GameDataPrefs::MaxLevel);
    } else {
      if (level > GameDataPrefs::MaxLevel) {
        Engine::Log::Error("GameControl: ground {} has stored level {}, outside 1..{}; restored as {}", i, level,
                           GameDataPrefs::MaxLevel, GameDataPrefs::MaxLevel);
        // A level above the range is lowered rather than lost. When the animal is built,
        // SetGroundUnit also writes the lowered level back to the store.
        level = GameDataPrefs::MaxLevel;
      }
      // A failed AddUnitObj returns before SetGroundUnit, so the stored values are still there to
      // be kept. The mark has to come after the attempt, because AddUnitObj refuses a marked
      // ground.
      if (!AddUnitObj(level, &ground, false)) MarkUnreadable(ground, "animal", type, level);
    }
  } else {
    const auto unitType = UnitTypeFromInt(type);
    if (!unitType) {
      Engine::Log::Error("GameControl: ground {} has stored unit type {}, outside 0..4; left empty", i, type);
    } else if (*unitType == UnitType::Chip) {
      AddChip(&ground);
      // AddChip returns nothing, so success is read from the board.
      if (!GetUnit(&ground)) MarkUnreadable(ground, "chip", type, level);
    } else if (*unitType == UnitType::GiftPack) {
      // A box's own level is not stored.
      if (!AddGiftObj(GetUnitBuildIndex(prefs.PassLevel()), &ground)) MarkUnreadable(ground, "gift box", type, level);
    }
  }
  // Stored values no build writes leave the ground empty in the store too, so the board and the store
  // agree from here on. What the assets could not build stays stored for a start that can.
  if (!GetUnit(&ground) && !IsUnreadable(&ground) &&
      (prefs.Ground_AnimlLevel(i, false) != 0 || prefs.Ground_UnitType(i, false) != 0)) {
    // Writes 0 for both values. A negative level or an unknown type ends here, and so does a valid
    // type other than chip or gift box stored with level 0, for which nothing is built above.
    SetGroundUnit(&ground, nullptr, false);
  }
}

void GameControl::MarkUnreadable(GroundItem& ground, const char* what, int32_t type, int32_t level) {
  GroundEntry* entry = EntryOf(&ground);
  if (!entry) return;
  // From now on FreeGrounds passes this ground over and SetGroundUnit refuses it, which is what
  // protects the stored values. No method here clears the mark.
  entry->unreadable = true;
  Engine::Log::Error("GameControl: the {} of ground {} cannot be built from the assets; its stored type {} and "
                     "level {} are kept and the ground stays empty until a start that can build it",
                     what, ground.index, type, level);
}

// True means the caller must give up; the refusal has then been logged under `operation`. A null
// ground or one off the board is not refused here, so callers check for that themselves.
bool GameControl::RefuseUnreadable(const GroundItem* ground, const char* operation) const {
  if (!IsUnreadable(ground)) return false;
  Engine::Log::Warn("GameControl: {} on ground {} refused: it keeps a stored unit this run could not build", operation,
                    ground->index);
  return true;
}

// Brings the board up to GroundCount(). It only appends: existing tiles are kept and moved, and a
// call with nothing to add still refreshes positions and colours.
void GameControl::RefreshGround() {
  const int32_t n = GroundCount();
  // Taken before the loop, so that the end of the method can tell whether a ground was added.
  GroundItem* last = groundItems.empty() ? nullptr : groundItems.back().Get();
  RefreshCameraGroundCount();

  Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance();
  for (int32_t index = static_cast<int32_t>(groundItems.size()); index < n; ++index) {
    Engine::GameObject* go = nullptr;
    if (res && res->GetGroundObj()) go = Engine::Instantiate(*res->GetGroundObj(), parent_Ground.Get());
    GroundItem* ground = go ? go->GetComponent<GroundItem>() : nullptr;
    if (!ground) {
      // Without the template the board still works; it only has no tiles to show.
      Engine::Log::Error("GameControl: no usable ground template; ground {} has no tile", index);
      if (go) Engine::Destroy(*go);
      go = Engine::CreateGameObject("GroundItem", parent_Ground.Get());
      ground = &go->AddComponent<GroundItem>();
    }
    ground->Init(index, transform().position());
    groundItems.emplace_back(ground);
    // Both lists grow together, so a ground's index is also its position in groundDic. Every
    // lookup by index relies on this.
    groundDic.push_back({Engine::Handle<GroundItem>(ground), {}});
  }

  // Old tiles are placed again too, since a new ground can change the column count: going from 9
  // to 10 turns 3 columns into 4. Each unit is updated after its ground has its new position.
  for (GroundEntry& e : groundDic) {
    GroundItem* g = e.ground.Get();
    if (!g) continue;
    g->RefreshGroundPos();
    g->ShowColor();
    if (UnitBase* unit = e.unit.Get()) unit->SetGroundDefPos(false);
  }

  GroundItem* newLast = groundItems.empty() ? nullptr : groundItems.back().Get();
  if (newLast != last) {
    // The seat leaves the ground that has just become an ordinary open one.
    if (last && seatObj && GetUnit(last) == seatObj.Get()) SetGroundUnit(last, nullptr, false);
    SetLastSeatObj(newLast);
  } else if (GameDataPrefs::Instance().PassGroundCount() >= GameDataPrefs::MaxCount) {
    SetLastSeatObj(last);
  }
}

void GameControl::RefreshCameraGroundCount() {
  if (CameraMgr* cameras = CameraMgr::Instance()) cameras->RefreshGroundCount(rcCount());
}

// The count is raised first because RefreshGround derives everything from it. Going from 8 to 9
// opened adds the tile with index 9, moves the seat there from index 8 and widens the board from 3
// to 4 columns.
void GameControl::AddGround() {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  prefs.SetPassGroundCount(prefs.PassGroundCount() + 1);
  GameToPlatform::Upload103("unlock_seat", std::to_string(prefs.PassGroundCount()));
  RefreshGround();
}

void GameControl::AddUpPassLevel(int32_t num) {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  const int32_t before = prefs.PassLevel();
  prefs.SetPassLevel(num);
  UI::MainUI* main = UI::MainUI::Instance();
  // Compares the stored level before and after, not `num`, so the level-up display runs only when
  // the stored value really rose. The fly box is refreshed on every call.
  if (main && prefs.PassLevel() > before) main->RefreshUpLevel();
  if (main) main->FlyBoxRefreshIsOpen();
}

// A null target means a random free ground, and level 0 means the level that GetUnitBuildIndex
// derives from the pass level. Every failure returns false before the board or the store is
// changed.
bool GameControl::AddUnitObj(int32_t level, GroundItem* target, bool isFx) {
  if (!target) target = RandomFreeGround();
  if (!target || RefuseUnreadable(target, "placing an animal")) return false;
  if (level == 0) level = GetUnitBuildIndex(GameDataPrefs::Instance().PassLevel());
  if (level < 1 || level > GameDataPrefs::MaxLevel) {
    // Only a level out of range gets here; 0 has already been replaced above.
    const int32_t kept = std::clamp(level, 1, GameDataPrefs::MaxLevel);
    Engine::Log::Error("GameControl: animal level {} is outside 1..{}; made level {}", level, GameDataPrefs::MaxLevel, kept);
    level = kept;
  }
  Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance();
  auto* animal = UnitOf<UnitObj>(res ? res->GetUnitObj_Parent(parent_Obj.Get()) : nullptr, "animal");
  if (!animal) return false;
  // An animal whose model the assets cannot build is not placed: a ground it was stored on is kept
  // for a start that can build it (RestoreGround), and a new one goes nowhere.
  if (!animal->Init(level)) {
    Engine::Log::Error("GameControl: an animal of level {} cannot be built from the assets; not placed", level);
    Engine::Destroy(animal->gameObject());
    return false;
  }
  // A gift box (or anything else) on the target makes way.
  if (UnitBase* old = GetUnit(target)) old->Des();
  SetGroundUnit(target, animal, false);
  if (isFx) animal->PlayFx(true);
  return true;
}

// Unlike AddUnitObj, this does not clear an occupied target but returns false.
bool GameControl::AddGiftObj(int32_t level, GroundItem* target) {
  if (!target) {
    // A random ground needs no further check, as FreeGrounds offers neither occupied nor
    // unreadable ones.
    target = RandomFreeGround();
    if (!target) return false;
  } else if (GetUnit(target) || RefuseUnreadable(target, "placing a gift box")) {
    return false;
  }
  Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance();
  auto* box = UnitOf<UnitGift>(res ? res->GetGiftObj_Parent(parent_Obj.Get()) : nullptr, "gift box");
  if (!box) return false;
  box->Init(level);
  SetGroundUnit(target, box, false);
  return true;
}

// Expects a ground whose earlier unit has already gone, because it removes none itself.
void GameControl::AddChip(GroundItem* ground) {
  if (!ground || RefuseUnreadable(ground, "placing a chip")) return;
  Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance();
  auto* chip = UnitOf<UnitChip>(res ? res->GetUnitChip_Parent(parent_Obj.Get()) : nullptr, "chip");
  if (!chip) return;
  chip->Init(std::nullopt);
  SetGroundUnit(ground, chip, false);
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  // Counted only after the chip is placed, so a failed build does not count. At the top of its
  // range the number stays put instead of wrapping.
  prefs.SetChip_BuildCount(Engine::SaturatingAdd(prefs.Chip_BuildCount(), 1));
  GameToPlatform::Upload103("merge_chip", std::to_string(prefs.Chip_BuildCount()));
}

// Places a chip only if the switch is on, the pass level has reached the configured one and a
// fragment can still be rewarded. RestoreGround calls AddChip directly, so a stored chip returns
// even when these conditions no longer hold.
void GameControl::BuildChip(GroundItem* ground) {
  if (!ABTest::GiftCardABTest::Instance().bSwitch()) return;
  if (GameDataPrefs::Instance().PassLevel() < Cfg::SystemCfg::GetInt(Cfg::SystemType::_5)) return;
  if (!GiftControl::HasSkinFragmentCanReward()) return;
  AddChip(ground);
}

// The one place where a ground's occupant and its stored values change together; a null unit frees
// the ground. Moving a level 3 animal from ground 2 to ground 5 stores 0 and 0 for ground 2, then
// the animal's type and 3 for ground 5. The unit that was on the target is not destroyed here.
void GameControl::SetGroundUnit(GroundItem* ground, UnitBase* unitBase, bool isAnim) {
  GroundEntry* entry = EntryOf(ground);
  if (!entry) {
    Engine::Log::Error("GameControl: SetGroundUnit on a ground that is not on the board");
    return;
  }
  if (RefuseUnreadable(ground, "SetGroundUnit")) return;
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  if (unitBase) {
    if (GroundItem* old = unitBase->groundItem.Get()) {
      GroundEntry* oldEntry = EntryOf(old);
      // The unit may still name a ground that has since been freed or given to another unit. Only
      // a ground that still holds this unit is cleared.
      if (oldEntry && oldEntry->unit.Get() == unitBase) {
        oldEntry->unit.Reset();
        prefs.Ground_UnitType(old->index, true, 0);
        prefs.Ground_AnimlLevel(old->index, true, 0);
      }
    }
    // Comes after the old ground was read from the unit. When old and new ground are the same, the
    // entry cleared above is simply written again below.
    unitBase->SetPos(ground, isAnim);
  }
  entry->unit = Engine::Handle<UnitBase>(unitBase);
  if (!unitBase) {
    prefs.Ground_AnimlLevel(ground->index, true, 0);
    prefs.Ground_UnitType(ground->index, true, 0);
  } else {
    prefs.Ground_UnitType(ground->index, true, static_cast<int32_t>(unitBase->UnitType()));
    prefs.Ground_AnimlLevel(ground->index, true, unitBase->UnitType() == UnitType::Obj ? unitBase->obj_Num : 0);
  }
}

// While grounds remain to be opened, one seat is made on demand and then moved from ground to
// ground. Once all are open it is removed for good.
void GameControl::SetLastSeatObj(GroundItem* lastGroundItem) {
  if (GameDataPrefs::Instance().PassGroundCount() < GameDataPrefs::MaxCount) {
    // If no seat could be built the handle stays empty, and the next call tries again.
    if (!seatObj) {
      Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance();
      seatObj = Engine::Handle<UnitSeat>(UnitOf<UnitSeat>(res ? res->GetSeatObj(parent_Obj.Get()) : nullptr, "seat"));
    }
    if (UnitSeat* seat = seatObj.Get(); seat && lastGroundItem) SetGroundUnit(lastGroundItem, seat, false);
    return;
  }
  if (UnitSeat* seat = seatObj.Get()) {
    // The ground it stood on is stored as free, not as a seat that is no longer there.
    if (GroundItem* g = seat->groundItem.Get(); g && GetUnit(g) == seat) SetGroundUnit(g, nullptr, false);
    seat->Des();
    seatObj.Reset();
  }
}

}  // namespace Pasture::Game
