/*
 * Runs a two-step offer in which a video leads to a new ground. MoreSeatUI keeps the caller's
 * callback while the offer is open; a successful video moves it on to NewSeatUnlockedUI, and any
 * other close answers it with false. NewSeatUnlockedUI adds the ground and answers true in its
 * OnClose, so its button and back key only need to close it.
 */
#include "game/seat/SeatUI.hpp"

#include "framework/audio/AudioMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/ViewClass.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "game/board/GameControl.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/flow/CallTrace.hpp"

namespace Pasture::UI {

using Common::GameCore::AudioMgr;
using Common::GameCore::UIButton;
using Common::GameCore::UIMgr;

namespace {
void Connect(Common::GameCore::MVC::BaseView& view, const char* path, std::function<void()> action) {
  UIButton* button = view.Find<UIButton>(path);
  if (!button) return;
  button->OnClick([action = std::move(action)](Engine::GameObject*) { action(); });
}
// PendingAction returns a reference, so the case without a view needs an empty function that
// outlives the call.
const std::function<void(bool)> kNone;
}  // namespace

// ---- more seats

void MoreSeatUI::Open(std::function<void(bool)> action) {
  CallTrace::Record("MoreSeatUI.Open", {action ? "callback" : "none"});
  MoreSeatUI* view = UIMgr::GetView<MoreSeatUI>();
  if (!view) return;
  // An offer still open with another callback ends that callback first (false): each callback is
  // called exactly once.
  if (auto previous = std::exchange(view->IsAddGround, nullptr)) previous(false);
  view->IsAddGround = std::move(action);
  view->Dialog::Open();
}

const std::function<void(bool)>& MoreSeatUI::PendingAction() {
  MoreSeatUI* view = UIMgr::GetView<MoreSeatUI>();
  return view ? view->IsAddGround : kNone;
}

void MoreSeatUI::Init() {
  Connect(*this, kAdBt, [this] { WatchVideo(); });
  Connect(*this, kCloseBt, [this] { CloseWithoutVideo(); });
}

void MoreSeatUI::OnShow() {
  GameToPlatform::Upload103("all_interface_show", "", "MoreSeat");
  AudioMgr::Instance().PlayClipById(kShowClip);
}

void MoreSeatUI::WatchVideo() {
  // The pending check keeps repeated presses from asking for a second video while one is
  // unanswered.
  if (IsClosing() || !IsShown() || video_.Pending()) return;
  GameToPlatform::Upload103("all_button_click", "", "MoreSeat_Ad");
  video_.Request("more_seat", [this](bool success, int32_t code) {
    if (!success) {
      ShowVideoFailed(code);
      return;
    }
    // A watched video wins the ground even when the offer was closed meanwhile; its callback was
    // told false then and is gone.
    std::function<void(bool)> pending = std::exchange(IsAddGround, nullptr);
    Close();
    NewSeatUnlockedUI::Open(std::move(pending));
  });
}

void MoreSeatUI::CloseWithoutVideo() {
  if (IsClosing() || !IsShown()) return;
  // No answer is given here: OnClose sends the false, so every way of closing shares one path.
  Close();
  GameToPlatform::Upload103("all_button_click", "", "MoreSeat_Close");
}

void MoreSeatUI::OnClose() {
  if (auto pending = std::exchange(IsAddGround, nullptr)) pending(false);
}

// ---- new seat

void NewSeatUnlockedUI::Open(std::function<void(bool)> action) {
  CallTrace::Record("NewSeatUnlockedUI.Open", {action ? "callback" : "none"});
  NewSeatUnlockedUI* view = UIMgr::GetView<NewSeatUnlockedUI>();
  if (!view) return;
  // Shown again before its close step ran: that showing's ground and callback come first.
  if (view->IsShown() || view->IsClosing()) view->CloseImmediately();
  view->action = std::move(action);
  // One flag stands for one ground, so an earlier showing has to settle its own above before this
  // is set again.
  view->groundDue_ = true;
  // Named through Dialog because the static Open has a default argument and would also match a
  // call without arguments.
  view->Dialog::Open();
}

const std::function<void(bool)>& NewSeatUnlockedUI::PendingAction() {
  NewSeatUnlockedUI* view = UIMgr::GetView<NewSeatUnlockedUI>();
  return view ? view->action : kNone;
}

void NewSeatUnlockedUI::Init() {
  Connect(*this, kOkBt, [this] { Ok(); });
}

void NewSeatUnlockedUI::OnShow() {
  GameToPlatform::Upload103("all_interface_show", "", "NewSeatUnlocked");
  AudioMgr::Instance().PlayClipById(kShowClip);
}

void NewSeatUnlockedUI::Ok() {
  if (IsClosing() || !IsShown()) return;
  Close();
  GameToPlatform::Upload103("all_button_click", "", "NewSeatUnlocked_Ok");
}

void NewSeatUnlockedUI::OnClose() {
  // One ground per showing, whoever opened it and however it closed.
  if (!groundDue_) return;
  // Flag and callback are both cleared before the callback runs. If it opens this dialog again,
  // the new showing's values are not overwritten, and a repeated OnClose adds no second ground.
  groundDue_ = false;
  // The ground comes before the callback, so a caller that is told true can already count on the
  // board's new state.
  if (Game::GameControl* board = Game::GameControl::Instance()) board->AddGround();
  if (auto pending = std::exchange(action, nullptr)) pending(true);
}

void RegisterSeatUI() {
  using Common::GameCore::MVC::ViewClasses;
  ViewClasses::Register<MoreSeatUI>();
  ViewClasses::Register<NewSeatUnlockedUI>();
}

}  // namespace Pasture::UI
