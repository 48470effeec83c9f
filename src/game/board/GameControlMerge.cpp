// Merging: the merge itself and what it pays, markers, the seat count and automatic merging.

#include <algorithm>

#include "engine/log/Log.hpp"
#include "engine/math/Saturate.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "game/board/GameControl.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/ResGameMgr.hpp"
#include "game/board/Tables.hpp"
#include "game/seat/SeatUI.hpp"
#include "game/ui/MainUI.hpp"

namespace Pasture::Game {

using Manage::GameDataPrefs;

namespace {
// Seconds from the drop until a merge's coins show: the pair meets at 0.24 s, the new animal has
// popped in by 0.46 s.
constexpr float kMergeCoinHold = 0.45f;
}  // namespace

Engine::Vec3 GameControl::ToInterface(Engine::Vec3 screen) const {
  if (const Engine::Camera* ui = uiCam.Get()) return ui->ScreenToWorldPoint(screen);
  // Without a camera the interface's world positions are screen pixels.
  return screen;
}

void GameControl::Merge(UnitObj* unitObj1, UnitObj* unitObj2) {
  if (!unitObj1 || !unitObj2 || unitObj1 == unitObj2) return;
  if (unitObj1->obj_Num >= GameDataPrefs::MaxLevel) {
    Engine::Log::Error("GameControl: no merge into level {}, the top level is {}", unitObj1->obj_Num + 1,
                       GameDataPrefs::MaxLevel);
    return;
  }
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  const bool first = !prefs.IsFirstMerge(unitObj1->obj_Num + 1, false);
  bool reward = false;
  GroundItem* freed = unitObj2->groundItem.Get();
  unitObj1->Merge(unitObj2, first, reward);
  if (freed && GetUnit(freed) == unitObj2) SetGroundUnit(freed, nullptr, false);
  if (GroundItem* ground = unitObj1->groundItem.Get()) SetGroundUnit(ground, unitObj1, false);
  BuildChip(freed);

  const int64_t coinsPerLevel = Cfg::SystemCfg::GetInt(Cfg::SystemType::_106);
  const int64_t coins = Engine::SaturatingMul(static_cast<int64_t>(unitObj1->obj_Num), coinsPerLevel);
  prefs.SetCoinCountBig(Engine::SaturatingAdd(prefs.CoinCountBig(), coins));

  if (UI::MainUI* main = UI::MainUI::Instance()) {
    Engine::Vec3 from = unitObj1->transform().position();
    if (const Engine::Camera* cam = objCam.Get()) from = ToInterface(cam->WorldToScreenPoint(from));
    // The coins burst out of the new animal once it has popped in, not over the pair as it meets.
    main->RewardGoods(UI::RewardType::Coin, from, 5, kMergeCoinHold);
  }
  MergeCountIsOpenSeat(reward);
}

void GameControl::MergeCountIsOpenSeat(bool isOpenUIReward) {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  const int32_t open = prefs.PassGroundCount();
  if (open + 1 > GameDataPrefs::MaxCount) return;
  const int32_t before = prefs.Merge_AnimlMergeCount();
  prefs.SetMerge_AnimlMergeCount(Engine::SaturatingAdd(before, 1));
  const auto* seat = Common::GameCore::ConfigMgr::Instance().GetConfig<Cfg::SeatCfg>(open + 1);
  if (!seat) {
    Engine::Log::Error("GameControl: ground {} has no seat row; merges count but offer no ground", open + 1);
    return;
  }
  // The count before this merge decides: a reset count of 0 opens the dialog on merge mergeCount + 1.
  if (before < seat->MergeCount()) return;
  // The count stays at the threshold, so the next merge without a reward dialog opens it.
  if (isOpenUIReward) return;
  UI::NewSeatUnlockedUI::Open();
  prefs.SetMerge_AnimlMergeCount(0);
}

std::vector<UnitObj*> GameControl::GetAllMergeObj(UnitObj* unitObj, bool isSame) const {
  std::vector<UnitObj*> out;
  for (UnitObj* animal : AllUnitObjs()) {
    if (animal == unitObj) continue;
    if (isSame && unitObj && animal->obj_Num != unitObj->obj_Num) continue;
    out.push_back(animal);
  }
  return out;
}

std::vector<UnitObj*> GameControl::GetCanMergeObjs(UnitObj* unitObj) const { return GetAllMergeObj(unitObj, true); }

namespace {
// Animals below the top level by level, in ground order; groups in the order their level first
// appears among the animals taken.
GameControl::MergeGroups GroupByLevel(const std::vector<UnitObj*>& animals, const UnitObj* leftOut) {
  GameControl::MergeGroups groups;
  for (UnitObj* animal : animals) {
    if (animal == leftOut || animal->obj_Num >= GameDataPrefs::MaxLevel) continue;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == animal->obj_Num; });
    if (it == groups.end()) {
      groups.push_back({animal->obj_Num, {animal}});
    } else {
      it->second.push_back(animal);
    }
  }
  return groups;
}
}  // namespace

GameControl::MergeGroups GameControl::GetAllMergeObj_Dic() const { return GroupByLevel(AllUnitObjs(), nullptr); }

Engine::GameObject* GameControl::GetMergeWarnObj() {
  while (!mergeWarnPool.empty()) {
    Engine::Handle<Engine::GameObject> marker = mergeWarnPool.front();
    mergeWarnPool.pop_front();
    if (marker) return marker.Get();
  }
  Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance();
  return res ? res->GetMergeWarnObj(parent_mergeWarn.Get()) : nullptr;
}

void GameControl::MergeWarnShow(UnitObj* unitObj) {
  if (!unitObj || unitObj->obj_Num >= GameDataPrefs::MaxLevel) return;
  for (UnitObj* partner : GetCanMergeObjs(unitObj)) {
    DieMergeWarn_Obj(partner);
    Engine::GameObject* marker = GetMergeWarnObj();
    if (!marker) return;
    marker->SetActive(true);
    marker->transform().SetPosition(partner->GetGroundPos());
    mergeWarns.emplace_back(Engine::Handle<UnitObj>(partner), Engine::Handle<Engine::GameObject>(marker));
  }
}

void GameControl::DieMergeWarn_Obj(UnitObj* obj) {
  if (!obj) return;
  auto it = std::find_if(mergeWarns.begin(), mergeWarns.end(), [&](const auto& w) { return w.first.Get() == obj; });
  if (it == mergeWarns.end()) return;
  if (Engine::GameObject* marker = it->second.Get()) {
    marker->SetActive(false);
    mergeWarnPool.push_back(it->second);
  }
  mergeWarns.erase(it);
}

void GameControl::MergeWarnClose() {
  for (auto& [animal, handle] : mergeWarns) {
    if (Engine::GameObject* marker = handle.Get()) {
      marker->SetActive(false);
      mergeWarnPool.push_back(handle);
    }
  }
  mergeWarns.clear();
}

void GameControl::MergeHideDefaultLocation(UnitObj* unitObj) {
  if (DefaultLocation* ghost = defaultLocation.Get()) ghost->MergeHideDefaultLocation(unitObj);
}

void GameControl::AutoMerge() {
  // The animal in the hand takes no part, not even in the order of the groups.
  for (auto& [level, animals] : GroupByLevel(AllUnitObjs(), dragUnitObj.Get())) {
    if (animals.size() < 2) continue;
    UnitObj* stays = animals[0];
    UnitObj* consumed = animals[1];
    Merge(stays, consumed);
    MergeHideDefaultLocation(stays);
    MergeHideDefaultLocation(consumed);
    return;
  }
}

}  // namespace Pasture::Game
