#pragma once
// The idle hint: when the player has not touched the screen for a while (game setting 105, seconds)
// and no tutorial step runs, a hand drags one animal onto another of the same level, as many times
// as game setting 104 says (0: never). Any touch hides it and starts the count again. It stays quiet
// while the automatic merge runs, and keeps trying every 1.5 s while no pair stands on the board.

#include <string>

#include "engine/routine/Routine.hpp"
#include "engine/tween/Tweens.hpp"
#include "framework/ui/BaseView.hpp"

namespace Engine {
class Animator;
class GroupFader;
}  // namespace Engine

namespace Pasture::UI {

class HandGuideUI : public Common::GameCore::MVC::BaseView {
 public:
  static constexpr const char* kPoint = "Panel/Point";
  static constexpr int kShowClip = 2;
  static constexpr float kTick = 0.5f;
  static constexpr float kRetry = 1.0f;

  std::string Path() const override { return "UI/HandGuideUI"; }
  EViewType ViewType() const override { return EViewType::SubDialog; }
  bool NeedUpdate() const override { return true; }

  // Opens the view; the board does so when it starts.
  static void Start();

  void Init() override;
  void OnShow() override;
  void UpdateData(int) override {}
  void OnClose() override {}
  void OnDispose() override {}
  void FrameUpdate() override;

  bool IsShowGuide() const { return isShowGuide; }
  bool IsDownGuide() const { return isDownGuide; }
  int LoopCount() const { return loopCount; }

 private:
  void ResetIdle();
  void HideHint();
  // A hint from the second animal of the first level with a pair to the first; false when a
  // tutorial step runs or no level has two animals.
  bool TryHint();
  Engine::Routine HintIE();

  Engine::GameObject* handObj = nullptr;
  Engine::Animator* anim = nullptr;
  Engine::GroupFader* groupFader = nullptr;
  int loopCount = 0;
  float maxTime = 0;
  float f = 0;
  bool isDownGuide = true;
  bool isShowGuide = false;
  bool reopening_ = false;
  Engine::SequenceHandle se;
};

}  // namespace Pasture::UI
