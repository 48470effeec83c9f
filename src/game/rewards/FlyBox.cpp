/*
 * Cycles a bonus box through waiting, flying across the screen and closing, on routines started on
 * the main screen. RefreshIsOpen checks the player's level and calls Wait, whose routine ends in
 * ShowGuideHand; that starts the flight and a watcher. The cycle restarts from the watcher when
 * the box has flown off, or from Click when it is tapped. Both clear isCDing before they call
 * RefreshIsOpen, because Wait returns at once while that flag is set.
 */
#include "game/board/RewardClock.hpp"
#include "game/rewards/FlyBox.hpp"

#include <cmath>
#include <string>

#include "engine/core/GroupFader.hpp"
#include "engine/log/Log.hpp"
#include "engine/tween/Shortcuts.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "framework/core/TimeMgr.hpp"
#include "framework/ui/BaseView.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/LogicCtrl.hpp"
#include "game/board/ResGameMgr.hpp"
#include "game/board/Tables.hpp"
#include "game/flow/CallTrace.hpp"
#include "game/ui/MainUI.hpp"

namespace Pasture::UI {

using Cfg::SystemCfg;
using Cfg::SystemType;
using Manage::GameDataPrefs;

namespace {
Engine::RectTransform* RectOf(Engine::GameObject* go) {
  return go ? dynamic_cast<Engine::RectTransform*>(&go->transform()) : nullptr;
}
// A function-local static is built on first use, so SetOpenBonus works whatever the order in which
// other static objects are initialised.
std::function<void(int32_t, int32_t)>& OpenBonus() {
  static std::function<void(int32_t, int32_t)> open;
  return open;
}
// Where the flight runs, in the box's parent (anchored at the centre of the screen).
constexpr float kFlightStartX = -700, kFlightEndX = 700, kFlightY = 540, kFlightBob = 25;
}  // namespace

void FlyBox::SetOpenBonus(std::function<void(int32_t, int32_t)> open) { OpenBonus() = std::move(open); }

void FlyBox::Init(MainUI& mainUI, Engine::GameObject& object) {
  mainUI_ = Common::GameCore::MVC::ViewHandleOf<MainUI>(mainUI);
  box_ = Engine::Handle<Engine::GameObject>(&object);
  Engine::GameObject* hand = Common::GameCore::MVC::BaseView::Find(&object, kPoint, false);
  handObj_ = Engine::Handle<Engine::GameObject>(hand);
  if (hand) {
    Engine::GroupFader* fader = hand->GetComponent<Engine::GroupFader>();
    // The fades need a GroupFader, so one is added when the object has none.
    if (!fader) fader = &hand->AddComponent<Engine::GroupFader>();
    fader->SetAlpha(0);
    groupFader_ = Engine::Handle<Engine::GroupFader>(fader);
    if (auto* button = hand->GetComponent<Common::GameCore::UIButton>()) {
      button->OnClick([this](Engine::GameObject* go) {
        Click(go ? go->GetComponent<Common::GameCore::UIButton>() : nullptr);
      });
    }
  }
  CloseHand();
  RefreshIsOpen();
}

void FlyBox::RefreshIsOpen() {
  // Below the required level nothing is scheduled; the first wait needs another call once the
  // level is reached.
  if (GameDataPrefs::Instance().PassLevel() >= SystemCfg::GetInt(SystemType::_6)) Wait();
}

// Gives the plain wait without the midnight rule; Wait itself uses WaitSeconds.
int32_t FlyBox::GetCDTime(bool isClear) {
  const int32_t base = SystemCfg::GetInt(SystemType::_125);
  const int32_t step = SystemCfg::GetInt(SystemType::_126);
  // At least 1, so a zero in the table cannot cause a division by zero.
  const int32_t per = std::max(1, SystemCfg::GetInt(SystemType::_127));
  const int32_t n = isClear ? 0 : GameDataPrefs::Instance().Day_FlyBoxGetRwardCount();
  const int32_t seconds = base + n / per * step;
  Engine::Log::Info("FlyBox.GetCDTime: count {} wait {} s", n, seconds);
  return seconds;
}

// The division comes first and rounds down: with base 60, step 30 and per 3, a count of 7 gives 60
// + 2 x 30 = 120 seconds. Started at 23:59:30 that would end on the next date, so the result is
// the 30 seconds to midnight plus the base, 90.
int64_t FlyBox::WaitSeconds(Engine::DateTime now, int32_t count) {
  const int32_t base = SystemCfg::GetInt(SystemType::_125);
  const int32_t step = SystemCfg::GetInt(SystemType::_126);
  const int32_t per = std::max(1, SystemCfg::GetInt(SystemType::_127));
  const int64_t s = base + count / per * step;
  if (now.AddSeconds(static_cast<double>(s)).Date() == now.Date()) return s;
  const double toMidnight = now.Date().AddDays(1).SecondsSince(now);
  // Rounded up, so a fraction of a second cannot make the wait end before midnight plus the base.
  return base + static_cast<int64_t>(std::ceil(toMidnight));
}

void FlyBox::Wait() {
  if (isCDing) return;
  MainUI* main = mainUI_.Get();
  // Returns before isCDing is set, so a later call can still start the wait.
  if (!main) return;
  isCDing = true;
  const Engine::DateTime now = Mgr::RewardClock::Instance().Now();
  const int64_t s = WaitSeconds(now, GameDataPrefs::Instance().Day_FlyBoxGetRwardCount());
  Engine::Log::Info("FlyBox.Wait: next box in {} s", s);
  waitCor_ = main->StartRoutine(WaitIE(static_cast<double>(s)));
}

Engine::Routine FlyBox::WaitIE(double seconds) {
  co_await Engine::WaitForSecondsRealtime(seconds);
  ShowGuideHand();
}

bool FlyBox::Flying() const {
  Engine::GameObject* box = box_.Get();
  return box && box->activeSelf();
}

void FlyBox::ShowGuideHand() {
  Engine::GameObject* box = box_.Get();
  MainUI* main = mainUI_.Get();
  if (!box || !main) return;
  box->SetActive(true);
  const LogicCtrl& logic = LogicCtrl::Instance();
  // The stage key and the drawn kind are kept in members, so Click opens the bonus for the kind
  // whose icon was shown. Index 0 means diamonds, as it does when there is no stage row.
  gemKey = logic.GetGemStageKey();
  const Cfg::GemStageCfg* row = logic.CurrentGemStage();
  weightIndex = row ? LogicCtrl::RandomByWeight(row->OnlineRewardWeight()) : 0;
  if (Engine::GameObject* hand = handObj_.Get()) {
    if (auto* icon = Common::GameCore::MVC::BaseView::Find<Engine::Image>(box, kIcon, true)) {
      if (Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance()) {
        icon->SetSprite(res->LoadAtlasSprite(Mgr::AtlasType::Main,
                                             weightIndex == 0 ? "Gift pack_open_Diamond" : "Gift pack_open_coins"));
      }
    }
    hand->SetActive(true);
    if (Engine::GroupFader* fader = groupFader_.Get()) {
      fader->SetAlpha(0);
      Engine::DOFade(*fader, 1, kFadeSeconds);
    }
  }
  // The flight: across the upper board with a gentle bob.
  flight = 0;
  // Ends a tween left from an earlier flight, which would otherwise go on writing flight and the
  // box's position.
  flightTween_.Kill();
  Engine::Handle<Engine::GameObject> boxHandle = box_;
  // Moves x evenly with t and swings y through two full sine waves: t = 0.125 gives x = -525 and y
  // = 565, t = 0.5 gives x = 0 and y = 540. The handle is resolved on each call because the box
  // may be gone by then.
  auto place = [this, boxHandle](float t) {
    flight = t;
    if (Engine::GameObject* b = boxHandle.Get(); b && RectOf(b)) {
      const float x = kFlightStartX + (kFlightEndX - kFlightStartX) * t;
      RectOf(b)->SetAnchoredPosition({x, kFlightY + kFlightBob * std::sin(t * 6.2831853f * 2)});
    }
  };
  // Puts the box at its start at once, without waiting for the tween's first update.
  place(0);
  flightTween_ = Engine::Tweens::Virtual::Float(0, 1, kFlightSeconds, place).SetTarget(box);
  main->StopRoutine(cor_);
  cor_ = main->StartRoutine(WatchIE());
}

// Polls once a second, so the end of a flight may be noticed up to a second late.
Engine::Routine FlyBox::WatchIE() {
  for (;;) {
    co_await Engine::WaitForSecondsRealtime(1);
    if (flight >= kGoneAt) break;
  }
  FadeOutThenClose([this] {
    isCDing = false;
    RefreshIsOpen();
  });
}

void FlyBox::FadeOutThenClose(std::function<void()> after) {
  Engine::GroupFader* fader = groupFader_.Get();
  if (!fader) {
    CloseHand();
    if (after) after();
    return;
  }
  Engine::DOFade(*fader, 0, kFadeSeconds).OnComplete([this] { CloseHand(); });
  // The next wait starts now, not after the fade: a tap's bonus and the next box never overlap.
  if (after) after();
}

void FlyBox::CloseHand() {
  if (Engine::GameObject* hand = handObj_.Get()) hand->SetActive(false);
  if (Engine::GameObject* box = box_.Get()) box->SetActive(false);
}

void FlyBox::Click(Common::GameCore::UIButton* uIButton) {
  if (!Flying() || !handObj_ || !handObj_->activeSelf()) return;
  // One tap per box: the button goes until the next box.
  if (Engine::GameObject* hand = handObj_.Get()) hand->SetActive(false);
  if (auto& open = OpenBonus()) {
    open(gemKey, weightIndex);
  } else {
    CallTrace::Record("LuckyBounsUI.Open", {std::to_string(gemKey), std::to_string(weightIndex)});
  }
  // The watcher has to stop here; left running, it could later clear isCDing and start another
  // wait.
  if (MainUI* main = mainUI_.Get()) main->StopRoutine(cor_);
  flightTween_.Kill();
  CloseHand();
  isCDing = false;
  RefreshIsOpen();
}

}  // namespace Pasture::UI
