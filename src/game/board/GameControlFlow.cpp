// The board's routines (production, start dialogs), the tutorial's board set-up and clearing.

#include <algorithm>
#include <cmath>

#include "engine/log/Log.hpp"
#include "game/board/GameControl.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/StoreNotices.hpp"
#include "game/board/TimeControl.hpp"
#include "game/board/Utils.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/bonus/BonusUI.hpp"
#include "game/flow/GiftCardABTest.hpp"
#include "game/tutorial/GuideUI.hpp"
#include "game/rewards/WelcomeBackUI.hpp"
#include "game/ui/GameToast.hpp"
#include "game/ui/MainUI.hpp"

namespace Pasture::Game {

using Manage::GameDataPrefs;

namespace {
// Twenty pops at this spacing fill about one cycle; with a longer list the next pass starts while
// the previous one is still running.
constexpr double kCycle = 2.0;
constexpr double kPopSpacing = 0.1;
}  // namespace

// Runs until the routine is stopped. The order is shuffled once, before the loop, so the animals
// pop in the same random order in each cycle.
Engine::Routine GameControl::LikeOutputIE() {
  unitObj_LikeOutputs.clear();
  for (UnitObj* animal : AllUnitObjs()) unitObj_LikeOutputs.emplace_back(animal);
  Utils::Shuffle(unitObj_LikeOutputs);
  for (;;) {
    // New animals join at the end; the order of the others never changes.
    for (UnitObj* animal : AllUnitObjs()) {
      Engine::Handle<UnitObj> h(animal);
      if (std::find(unitObj_LikeOutputs.begin(), unitObj_LikeOutputs.end(), h) == unitObj_LikeOutputs.end()) {
        unitObj_LikeOutputs.push_back(h);
      }
    }
    // Destroyed animals leave the list before the speed display gets it.
    std::erase_if(unitObj_LikeOutputs, [](const Engine::Handle<UnitObj>& h) { return !h; });
    if (UI::MainUI* m = UI::MainUI::Instance()) m->RefreshLikeSpeed(unitObj_LikeOutputs);
    // Started as a routine of its own and not awaited, so the number of animals does not stretch
    // the cycle.
    StartRoutine(LikeOutputIE_Anim(&unitObj_LikeOutputs));
    co_await Engine::WaitForSeconds(kCycle);
  }
}

Engine::Routine GameControl::LikeOutputIE_Anim(std::vector<Engine::Handle<UnitObj>>* unitObjs) {
  // The list is shared with the cycle, which may change it between steps: read it by index each time.
  for (size_t i = 0; i < unitObjs->size(); ++i) {
    UnitObj* animal = (*unitObjs)[i].Get();
    // An animal merged or released since the last step is passed over without a wait, so it leaves
    // no gap in the rhythm.
    if (!animal) continue;
    if (UI::MainUI* main = UI::MainUI::Instance()) main->ShowLikeItem(animal);
    animal->PlayerObjAnim(Cfg::ObjAnimType::Gain);
    co_await Engine::WaitForSeconds(kPopSpacing);
  }
}

// Opens at most one dialog per start: the first unmet condition wins, and the later ones wait for
// another start, even if the gift pack view is not found.
Engine::Routine GameControl::StartUI() {
  // Must come before the chain below: with the switch off the gift guide counts as done, so the
  // chain moves on to the player guide.
  if (!ABTest::GiftCardABTest::Instance().bSwitch()) GameDataPrefs::Instance().SetGuide_GameGift(true);
  co_await Engine::WaitForSeconds(0.2);
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  StoreNotices::ShowAtStart();
  StoreNotices::InstallTroubleToasts();
  if (!prefs.IsGetNoviceGiftPack()) {
    if (auto* pack = Common::GameCore::UIMgr::GetView<UI::GiftPackUI>()) pack->Open();
  } else if (!prefs.Guide_GameGift()) {
    UI::GuideUI::StartGameGiftGuide();
  } else if (!prefs.Guide_PlayerGame()) {
    UI::GuideUI::StartPlayerGameGuide();
  } else if (Mgr::TimeControl* time = Mgr::TimeControl::Instance(); time && time->IsOpenWelcomeBackAward()) {
    UI::WelcomeBackUI::OpenDialog();
  }
}

// Leaves an animal of the given level on the ground, reusing one that already stands there and
// replacing anything else.
void GameControl::SetGroundObj(GroundItem* ground, int32_t level) {
  if (!ground) return;
  UnitBase* unit = GetUnit(ground);
  if (auto* animal = dynamic_cast<UnitObj*>(unit)) {
    if (animal->obj_Num != level) {
      animal->Init(level);
      // Same unit, same ground: the call is there to bring the stored level in step with the new
      // one.
      SetGroundUnit(ground, animal, false);
    }
    return;
  }
  if (unit) unit->Des();
  AddUnitObj(level, ground, false);
}

void GameControl::GuidePlayerGame() {
  GroundItem* g0 = GetGround(0);
  GroundItem* g1 = GetGround(1);
  if (!g0 || !g1) return;
  SetGroundObj(g0, 1);
  SetGroundObj(g1, 1);
  // The two animals are already placed at this point; only the pointing step is dropped.
  if (!objCam.Get()) {
    Engine::Log::Error("GameControl: no board camera for the tutorial's drag step");
    return;
  }
  // The hole spans the first two grounds; asked again when the screen changes size.
  UI::GuideUI::PointDrag(UI::GuideType::_10, []() -> std::optional<UI::GuideUI::DragPlace> {
    // Board, grounds and camera are looked up on each call instead of captured, so a call after
    // the board is gone yields no place rather than a stale pointer.
    GameControl* board = GameControl::Instance();
    GroundItem* g0 = board ? board->GetGround(0) : nullptr;
    GroundItem* g1 = board ? board->GetGround(1) : nullptr;
    const Engine::Camera* cam = board ? board->objCam.Get() : nullptr;
    if (!g0 || !g1 || !cam) return std::nullopt;
    const Engine::Vec3 p0 = g0->transform().position();
    const Engine::Vec3 p1 = g1->transform().position();
    const float canvasWidth = UI::MainUI::Instance() ? UI::MainUI::Instance()->size.x : 1080.0f;
    const float left = cam->WorldToViewportPoint(p0 + Engine::Vec3{1.2f, 0, 0}).x;
    const float right = cam->WorldToViewportPoint(p1 - Engine::Vec3{1.2f, 0, 0}).x;
    // Viewport x is a fraction of the screen width: edges at 0.25 and 0.75 on a 1080 wide canvas
    // give a hole 540 wide.
    const Engine::Vec2 size{std::fabs(left - right) * canvasWidth, 300};
    const Engine::Vec3 centre = board->ToInterface(cam->WorldToScreenPoint((p0 + p1) * 0.5f)) +
                                Engine::Vec3{0, 0.3f * UI::GuideUI::InterfaceUnit(), 0};
    Engine::Log::Info("GuidePlayerGame: hole {} x {}", size.x, size.y);
    return UI::GuideUI::DragPlace{centre, size, p0, p1};
  });
}

// Unreadable grounds keep their stored type and level. A drag in progress is not ended here:
// RoutePointer finds the hand empty on a later update and cleans up.
void GameControl::DieAll() {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  for (GroundEntry& e : groundDic) {
    if (UnitBase* unit = e.unit.Get()) unit->Des();
    if (GroundItem* g = e.ground.Get(); g && !e.unreadable) {
      prefs.Ground_AnimlLevel(g->index, true, 0);
      prefs.Ground_UnitType(g->index, true, 0);
    }
  }
}

}  // namespace Pasture::Game
