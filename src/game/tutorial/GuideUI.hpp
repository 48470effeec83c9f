#pragma once
// The tutorial view: a dark cover with a hole around the control to press, a hand that taps or drags
// and a text bubble. Each step is started by whatever ended the one before it (the main screen, the
// new-animal dialog, the board's merge and start-up, the exchange screen's close); the statics below
// are those entry points and reach the one view instance.
//
// Positions are interface world positions: screen pixels, origin bottom-left (what a control's
// transform().position() gives). Sizes are canvas units of the 1080 x 1920 reference.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/routine/Routine.hpp"
#include "engine/tween/Tweens.hpp"
#include "framework/ui/BaseView.hpp"
#include "game/tutorial/GuideType.hpp"

namespace Engine {
class Camera;
class GroupFader;
class Animator;
class UIParticles;
class Text;
}  // namespace Engine

namespace Pasture::UI {

class GuideUI : public Common::GameCore::MVC::BaseView {
 public:
  static constexpr const char* kPanel = "Panel";
  static constexpr const char* kMask = "Panel/Mask";
  static constexpr const char* kCilp = "Panel/Cilp";
  static constexpr const char* kHand = "Panel/Hand";
  static constexpr const char* kPar = "Panel/Hand/Par";
  static constexpr const char* kContent = "Panel/Content";
  static constexpr const char* kContentText = "Panel/Content/Text";
  static constexpr int kShowClip = 2;
  // The interface's world unit in screen pixels: a tenth of the screen's height, as an interface
  // camera showing ten units top to bottom would make it (192 on the 1920 reference).
  static float InterfaceUnit();

  std::string Path() const override { return "UI/GuideUI"; }
  EViewType ViewType() const override { return EViewType::Guide; }
  bool NeedUpdate() const override { return true; }

  // The step running (None when none). Kept per run: a relaunch starts with None.
  static GuideType guideType();
  static void SetguideType(GuideType type);

  // Opens the view and points at the main screen's withdrawal button (_0).
  static void StartGameGiftGuide();
  // Resumes the merge tutorial where the stored step says: 5 or less the drag step, 7 the output
  // button, 8 the quick purchase; anything else shows nothing.
  static void StartPlayerGameGuide();
  // A tap step at an interface position.
  static void SetPos(GuideType typeInt, Engine::Vec3 worldPos);
  // The drag step: the hole at worldPos of `size`, the hand from startPos to endPos (board world).
  static void SetPos(GuideType typeInt, Engine::Vec3 worldPos, Engine::Vec2 size, Engine::Vec3 startPos,
                     Engine::Vec3 endPos);
  // Where a step's control stands now (none: leave the step where it is). A step started with one
  // asks it again after the screen changed size, so that the hole and the hand stay on the control:
  // a hole left where the control was would take every touch but one that misses the control.
  using TapWhere = std::function<std::optional<Engine::Vec3>()>;
  struct DragPlace {
    Engine::Vec3 worldPos;
    Engine::Vec2 size;
    Engine::Vec3 startPos, endPos;
  };
  using DragWhere = std::function<std::optional<DragPlace>()>;
  static void PointAt(GuideType typeInt, TapWhere where);
  static void PointDrag(GuideType typeInt, DragWhere where);
  // Ends the running step; with isClose the view closes, which ends the step.
  static void ClearGuide(bool isClose);
  // A board world position as an interface world position.
  static Engine::Vec3 GetWorldPos(Engine::Vec3 pos);

  void Init() override;
  void OnShow() override;
  void OnLanguage() override;
  void UpdateData(int) override {}
  void OnClose() override;
  void OnDispose() override {}
  void FrameUpdate() override;

 private:
  static GuideUI* View();
  // Opens the view when it is not showing.
  void EnsureShown();
  void ShowTap(GuideType type, Engine::Vec3 worldPos);
  void ShowDrag(GuideType type, Engine::Vec3 worldPos, Engine::Vec2 size, Engine::Vec3 startPos, Engine::Vec3 endPos);
  void Clear(bool isClose);
  void BeginStep(GuideType type);
  void PopBubble();
  void MoveHole(Engine::Vec3 worldPos, Engine::Vec2 size);
  // Places the running step again from its TapWhere/DragWhere when the screen's size changed.
  void FollowResize();
  static Engine::Rect ScreenArea();
  // An interface world position as the anchored position of a child anchored at the panel's centre.
  Engine::Vec2 PanelPoint(Engine::Vec3 worldPos) const;
  void SetText(std::optional<int> textId);
  void StopLoops();
  Engine::Routine ClickLoop();
  Engine::Routine DargLoop(Engine::Vec3 startPos, Engine::Vec3 endPos);
  // A touch began this frame, not over an object named "Language".
  bool NewTouch() const;
  void GiftStepTap();

  Engine::RectTransform* cilpRect = nullptr;
  Engine::GameObject* handPoint = nullptr;
  Engine::UIParticles* par = nullptr;
  Engine::GroupFader* hand_groupFader = nullptr;
  Engine::Animator* handAnim = nullptr;
  Engine::RectTransform* Content = nullptr;
  Engine::Text* contentText = nullptr;
  Engine::Vec2 w{1080, 1920};
  Engine::RoutineHandle dargCor, clickCor;
  Engine::SequenceHandle se;
  std::optional<int> textId_;
  // The frame in which the step began: the touch that started it is not a tap on it.
  int64_t stepFrame_ = -1;
  bool closing_ = false;
  TapWhere tapWhere_;
  DragWhere dragWhere_;
  Engine::Vec2 holeSize_{};
  Engine::Rect placedArea_{};
  // Frames left in which the step is placed again after a size change: the main screen moves some
  // controls in its own frame after the layout that followed the change.
  int followFrames_ = 0;
};

}  // namespace Pasture::UI
