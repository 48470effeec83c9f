/*
 * Shows an idle player how to merge: after a quiet spell a hand travels from one animal to another
 * of its level. Init starts HintIE, which counts the idle time in ticks and, once the count is
 * full, has TryHint build the animation. FrameUpdate restarts the count at a touch, and hides a
 * shown hint at a touch or when a tutorial step runs. isDownGuide says that the count is running,
 * isShowGuide that the hand is on screen.
 */
#include "game/tutorial/HandGuideUI.hpp"

#include <cmath>

#include "engine/core/GroupFader.hpp"
#include "engine/input/Input.hpp"
#include "engine/tween/Shortcuts.hpp"
#include "engine/ui/Animator.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/board/GameControl.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/Tables.hpp"
#include "game/flow/CallTrace.hpp"
#include "game/flow/ViewState.hpp"
#include "game/board/UnitObj.hpp"
#include "game/tutorial/GuideUI.hpp"

namespace Pasture::UI {

void HandGuideUI::Start() {
  CallTrace::Record("HandGuideUI.Open");
  if (auto* view = Common::GameCore::UIMgr::GetView<HandGuideUI>()) view->Open();
}

void HandGuideUI::Init() {
  handObj = Find(kPoint);
  anim = handObj ? handObj->GetComponent<Engine::Animator>() : nullptr;
  groupFader = m_ViewObject ? m_ViewObject->GetComponent<Engine::GroupFader>() : nullptr;
  loopCount = Cfg::SystemCfg::GetInt(Cfg::SystemType::_104);
  maxTime = Cfg::SystemCfg::GetFloat(Cfg::SystemType::_105);
  if (loopCount <= 0) {
    // Close once the opening has finished (Init runs inside it).
    WaitForFrame([this] { Close(); });
    return;
  }
  StartRoutine(HintIE());
}

void HandGuideUI::OnShow() {
  // The flag is up only while HintIE reopens the view, so the clip does not play again whenever a
  // dialog has gone away.
  if (!reopening_) Common::GameCore::AudioMgr::Instance().PlayClipById(kShowClip);
  HideHint();
  ResetIdle();
}

void HandGuideUI::ResetIdle() {
  isDownGuide = true;
  f = 0;
}

void HandGuideUI::HideHint() {
  // Killed before the hand is hidden, so that no later callback or fade changes its alpha again.
  se.Kill();
  se.Reset();
  if (handObj) handObj->SetActive(false);
  if (groupFader) groupFader->SetAlpha(0);
  isShowGuide = false;
}

void HandGuideUI::FrameUpdate() {
  if (Engine::Input::GetMouseButtonDown(0)) {
    ResetIdle();
    if (isShowGuide) HideHint();
  } else if (isShowGuide && GuideUI::guideType() != GuideType::None) {
    HideHint();
    ResetIdle();
  }
}

bool HandGuideUI::TryHint() {
  if (GuideUI::guideType() != GuideType::None || !handObj) return false;
  Game::GameControl* board = Game::GameControl::Instance();
  if (!board) return false;
  const Game::GameControl::MergeGroups groups = board->GetAllMergeObj_Dic();
  const Game::UnitObj* first = nullptr;
  const Game::UnitObj* second = nullptr;
  for (const auto& [level, animals] : groups) {
    if (animals.size() >= 2) {
      first = animals[0];
      second = animals[1];
      break;
    }
  }
  if (!first || !second) return false;
  const Engine::Vec3 start = GuideUI::GetWorldPos(second->transform().position());
  const Engine::Vec3 end = GuideUI::GetWorldPos(first->transform().position());
  const float dx = end.x - start.x, dy = end.y - start.y;
  // 960 pixels on a screen 1920 high are 5 units, and the travel below then takes 5 * 0.2 + 0.5 =
  // 1.5 s.
  const float distance = std::sqrt(dx * dx + dy * dy) / GuideUI::InterfaceUnit();
  Engine::Transform& hand = handObj->transform();
  handObj->SetActive(true);
  hand.SetPosition(start);
  if (groupFader) groupFader->SetAlpha(1);
  isShowGuide = true;
  Engine::Animator* animator = anim;
  Engine::GroupFader* fader = groupFader;
  Engine::GameObject* handGo = handObj;
  se = Engine::Tweens::Sequence()
           .AppendCallback([handGo, fader, start] {
             // A repeat finds the hand at the end of its path and faded out, so place and alpha
             // are put back here.
             handGo->transform().SetPosition(start);
             if (fader) fader->SetAlpha(1);
           })
           .AppendInterval(0.1f)
           .AppendCallback([animator] {
             if (animator) animator->SetBool("IsDown", true);
           })
           .Append(Engine::DOPath(hand, {end}, distance * 0.2f + 0.5f).SetDelay(0.3f).SetEase(Engine::Ease::Linear))
           .AppendCallback([animator] {
             if (animator) animator->SetBool("IsDown", false);
           });
  if (fader) se.Append(Engine::DOFade(*fader, 0, 0.1f).SetDelay(0.3f));
  // Completion comes after the last loop and starts the count again, so the next hint needs a
  // whole idle time.
  se.SetLoops(loopCount).SetTarget(handObj).OnComplete([this] {
    HideHint();
    ResetIdle();
  });
  return true;
}

Engine::Routine HandGuideUI::HintIE() {
  for (;;) {
    co_await Engine::WaitForSeconds(kTick);
    if (!IsShown()) {
      // The shop shares the hint's layer and closes it when it opens; the hint comes back once no
      // dialog covers the board, since it lives as long as the board.
      if (!ViewState::IsDialogOpen()) {
        reopening_ = true;
        Open();
        reopening_ = false;
      }
      continue;
    }
    // The count stands still while the automatic merge has time left; what was counted before is
    // kept.
    if (Manage::GameDataPrefs::Instance().Time_AutoMerge() > 0) {
      co_await Engine::WaitForSeconds(kRetry);
      continue;
    }
    if (isDownGuide) {
      f += kTick;
      // With maxTime at 3, six ticks of 0.5 s fill the count, and the hint is tried one tick
      // later.
      if (f >= maxTime) isDownGuide = false;
      continue;
    }
    if (!isShowGuide && !TryHint()) co_await Engine::WaitForSeconds(kRetry);
  }
}

}  // namespace Pasture::UI
