/*
 * Brings the player from the start screen to the game along two paths that run side by side: a bar
 * that FrameUpdate moves with frame time, and a server time request that FirstCheckIE sends. Both
 * end in TryEnter, which passes once and then waits for the gift module before AllowGame releases
 * the scene held since Init. From the moment the bar is full, waitEnds_ is the shared deadline
 * that bounds the network steps. Network and promise callbacks reach the view through a handle
 * because it may be gone by then; the notice listeners capture it directly and are cancelled in
 * OnClose.
 */
#include "game/startup/LoadingUI.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.hpp"
#include "engine/core/Handle.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "framework/core/AppFace.hpp"
#include "framework/core/Notice.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/flow/ENotice.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/flow/GiftCardABTest.hpp"
#include "game/bonus/BonusUI.hpp"
#include "game/flow/GiftControl.hpp"
#include "game/startup/ServerMgr.hpp"
#include "game/ui/language/LanguageMgr.hpp"
#include "game/startup/NetworkErrorUI.hpp"
#include "gift/store/GameGiftPrefs.hpp"

namespace Pasture::UI {

using Manage::GameDataPrefs;

// Static, so a loading view made later in the run finds the channel already reported and needs
// only the OpenAds notice to speed up.
bool LoadingUI::bGetBuyChannel = false;

void LoadingUI::Init() {
  m_Operation = Engine::Runtime::Current().scenes().LoadSceneAsync("Game");
  // Holds the loaded scene back until AllowGame; otherwise it could become active before the time
  // and the gift module are settled.
  if (m_Operation) m_Operation->SetAllowSceneActivation(false);
  fillText = Engine::Handle<Engine::Text>(Find<Engine::Text>(kFillText));
  text = Engine::Handle<Engine::Text>(Find<Engine::Text>(kText));
  rot = Engine::Handle<Engine::GameObject>(Find(kRot));
  barFill = Engine::Handle<Engine::Image>(Find<Engine::Image>(kBarFill));
  // A repeated Init must not leave two spinners turning the same object.
  if (cor) StopRoutine(cor);
  cor = StartRoutine(SpinIE());
  bGetTime = false;
  StartRoutine(FirstCheckIE());
}

Engine::Routine LoadingUI::SpinIE() {
  for (;;) {
    co_await Engine::WaitForSeconds(0.1f);
    if (rot) {
      Engine::Vec3 e = rot->transform().localEulerAngles();
      // Sixteen steps of 22.5 degrees make a full turn, so about 1.6 s a round. The loop has no
      // end of its own; OnClose stops it through cor.
      rot->transform().SetLocalEulerAngles({e.x, e.y, e.z - 22.5f});
    }
  }
}

Engine::Routine LoadingUI::FirstCheckIE() {
  co_await Engine::WaitForSeconds(kTimeCheckDelay);
  Mgr::ServerMgr::Instance().SyncNetWorkTime([handle = Common::GameCore::MVC::ViewHandleOf<LoadingUI>(*this)](bool ok) {
    LoadingUI* self = handle.Get();
    // A request without a good answer changes nothing here; FullWaitIE then sets bGetTime once the
    // full bar has waited long enough. An answer after the entry is harmless, since TryEnter stops
    // at entered_.
    if (!self || !ok) return;
    self->bGetTime = true;
    self->TryEnter();
  });
}

// Races `source` against a timer, both resolving the one promise that is returned. It reads
// waitEnds_, so it may be called only after the bar is full.
template <class T>
Engine::Promise<T> LoadingUI::WithinWait(Engine::Promise<T> source, T fallback, const char* what) {
  Engine::Promise<T> out;
  source.Then([out](const T& value) mutable { out.Resolve(value); });
  // A source that had its value already needs neither the waiting text nor a timer.
  if (out.IsResolved()) return out;
  ShowWaiting();
  // The steps share one deadline instead of each getting the full time. If the server time came 1
  // s after the bar filled, 2 s are left here; if it came after 2.8 s, the 0.2 s left are raised
  // to 0.5 s.
  const float wait = std::max(kLastStepSeconds, static_cast<float>(waitEnds_ - Engine::Time::realtimeSinceStartup()));
  // The values go in as parameters, not captures: parameters are copied into the coroutine's
  // frame, while captures would die with this temporary lambda at the first suspension. `step`
  // stays a bare pointer, so `what` must outlive the wait, as a string literal does.
  StartRoutine([](Engine::Promise<T> target, T value, const char* step, float seconds) -> Engine::Routine {
    co_await Engine::WaitForSecondsRealtime(seconds);
    if (target.IsResolved()) co_return;
    Engine::Log::Warn("loading: {} did not come in time ({} s); the game goes on without it", step, seconds);
    target.Resolve(std::move(value));
  }(out, std::move(fallback), what, wait));
  return out;
}

void LoadingUI::ShowWaiting() {
  if (text) text->SetText(LanguageMgr::Instance().GetWord(kWaitingText));
}

Engine::Routine LoadingUI::FullWaitIE() {
  co_await Engine::WaitForSecondsRealtime(kNetworkWaitSeconds);
  if (bGetTime || entered_) co_return;
  // The time server is slow, unreachable or dropped the line: the board starts on the device time.
  // Rewards count from the latest time the game has seen, so nothing is paid twice for it; a request
  // still on its way synchronises the time when its answer comes. The retry dialog of a failed
  // request goes with the loading screen; closing it answers its request as given up.
  Engine::Log::Warn("loading: no server time within {} s of a full bar; the game starts on the device time",
                    kNetworkWaitSeconds);
  withoutTime_ = true;
  if (Common::GameCore::UIMgr::GetState<NetworkErrorUI>() == Common::GameCore::EViewState::Open) {
    if (auto* dialog = Common::GameCore::UIMgr::GetView<NetworkErrorUI>()) dialog->CloseImmediately();
  }
  // Here the flag only means that the wait is over, so timeFetched() also turns true; withoutTime_
  // tells the two cases apart.
  bGetTime = true;
  TryEnter();
}

void LoadingUI::OnLanguage() {
  if (!text) return;
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  // The flag is set as soon as the first-run text is shown, so the next call takes the later text.
  // Without a label the method returned above, and the first-run text stays due.
  if (!prefs.Init_LoadingText()) {
    text->SetText(LanguageMgr::Instance().GetWord(kFirstRunText));
    prefs.SetInit_LoadingText(true);
  } else {
    text->SetText(LanguageMgr::Instance().GetWord(kLaterRunText));
  }
}

void LoadingUI::OnShow() {
  Common::AppFace::Instance().Upload("all_interface_show", "Loading", "", "", "");
  m_Speed = kStartSpeed;
  acc1 = kStartAcc;
  auto& notices = Common::GameCore::NoticeCenter::Instance();
  buyChannelReceipt_ = notices.Register(
      ENotice::BuyChannel, Common::GameCore::NoticeListener::Make(this, "LoadingUI.BuyChannel", [this](int32_t, const std::any& p) {
        // The pointer form of any_cast gives null instead of throwing when the payload is not a
        // bool; that counts as no channel.
        const bool* value = std::any_cast<bool>(&p);
        OnBuyChannel(value && *value);
      }));
  openAdsReceipt_ = notices.Register(
      ENotice::OpenAds,
      Common::GameCore::NoticeListener::Make(this, "LoadingUI.OpenAds", [this](int32_t, const std::any&) { OnOpenAds(); }));
}

void LoadingUI::OnBuyChannel(bool value) {
  // A false report is ignored and does not take back an earlier true one.
  if (!value) return;
  bGetBuyChannel = true;
  MaybeAccelerate();
}

void LoadingUI::OnOpenAds() {
  bGetOpenAds = true;
  MaybeAccelerate();
}

void LoadingUI::MaybeAccelerate() {
  // The notices may come in either order. With both there from the start, 0.2t + 0.5t² reaches 1
  // after about 1.2 s.
  if (bGetBuyChannel && bGetOpenAds) acc1 = 1;
}

void LoadingUI::FrameUpdate() {
  if (bProgress) return;
  if (m_Progress < 1) {
    const float dt = Engine::Time::deltaTime();
    const float speed = m_Speed;
    m_Speed = speed + dt * acc1;
    // Moves by the speed from before this frame's change, and the slow bar depends on it. 0.2t -
    // 0.01t² only just touches 1 at 10 s, when the speed is zero; the old speed runs slightly
    // ahead and crosses 1 at about 9.6 s at 60 frames a second. With the new speed the bar would
    // peak just below 1 and then run backwards.
    m_Progress = m_Progress + dt * speed;
    // Truncated, so 0.996 still shows 99% and 100% appears only on a full bar; the clamp catches
    // the last step's overshoot.
    const int percent = std::clamp(static_cast<int>(std::trunc(m_Progress * 100)), 0, 100);
    if (fillText) fillText->SetText(std::to_string(percent) + "%");
    if (barFill) barFill->SetFillAmount(std::clamp(m_Progress, 0.0f, 1.0f));
    return;
  }
  // Reached on the frame after the bar filled, and only once, because the check at the top returns
  // from then on.
  bProgress = true;
  // Must be set before TryEnter, whose WithinWait calls measure against it.
  waitEnds_ = Engine::Time::realtimeSinceStartup() + kNetworkWaitSeconds;
  if (!bGetTime) {
    ShowWaiting();
    StartRoutine(FullWaitIE());
  }
  TryEnter();
}

void LoadingUI::TryEnter() {
  // Called by the time answer, the full bar and the end of the wait; whichever call first finds
  // both conditions met goes on, and entered_ turns the rest away.
  if (!bGetTime || !bProgress || entered_) return;
  entered_ = true;
  auto handle = Common::GameCore::MVC::ViewHandleOf<LoadingUI>(*this);
  // Without an answer in time the module's own answer to an unreachable server stands in: the
  // switch follows the buy channel, for the whole run; tables that come later still reach the module.
  WithinWait(Pasture::GiftControl::InitConfigs(bGetBuyChannel), bGetBuyChannel, "the gift module's tables")
      .Then([handle](bool giftSwitch) {
    Pasture::GiftControl::DecideSwitch(giftSwitch);
    // Goes before the upload, which reports bSwitch() of this same object.
    ABTest::GiftCardABTest::Instance().Reset0(giftSwitch);
    GameToPlatform::Upload103("loading_finish", bGetBuyChannel ? "1" : "2",
                              ABTest::GiftCardABTest::Instance().bSwitch() ? "1" : "2");
    if (giftSwitch) {
      // A first start asks the player to choose (not bounded: the player is choosing); a later one
      // fetches the chosen games' pictures, which the board does not need to start.
      const bool chosen = GameGift::GameGiftPrefs::Instance().BeGameStarEnd();
      // Turned into a bool promise to fit WithinWait; the value is not looked at, and either way
      // the game is allowed next.
      Engine::Promise<bool> opened = Pasture::GiftControl::OpenGameGift().Then([] { return true; });
      LoadingUI* self = handle.Get();
      if (chosen && self) opened = self->WithinWait(opened, true, "the partner games' pictures");
      opened.Then([handle](bool) {
        if (LoadingUI* self = handle.Get()) self->AllowGame();
      });
    } else {
      GameDataPrefs::Instance().SetGuide_GameGift(true);
      if (LoadingUI* self = handle.Get()) self->AllowGame();
    }
  });
}

void LoadingUI::AllowGame() {
  if (!m_Operation) {
    Engine::Log::Error("LoadingUI: the scene Game was never loading; it cannot be entered");
    return;
  }
  auto handle = Common::GameCore::MVC::ViewHandleOf<LoadingUI>(*this);
  // Set before activation is allowed, so the completion cannot slip by without its callback. The
  // handle lets the view be gone by then; the other steps run regardless.
  m_Operation->completed = [handle] {
    GameToPlatform::FinishLoading();
    if (LoadingUI* self = handle.Get()) self->Close();
    if (!GameDataPrefs::Instance().IsGetNoviceGiftPack()) if (auto* pack = Common::GameCore::UIMgr::GetView<GiftPackUI>()) pack->Open();
  };
  m_Operation->SetAllowSceneActivation(true);
}

void LoadingUI::OnClose() {
  if (cor) StopRoutine(cor);
  cor = {};
  // The listeners hold a bare `this`, so they must not outlive the showing.
  buyChannelReceipt_.Cancel();
  openAdsReceipt_.Cancel();
}

}  // namespace Pasture::UI
