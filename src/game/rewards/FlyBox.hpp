#pragma once
// The fly box: a bonus box that crosses the main screen after a waiting time that grows with the
// boxes taken today (base + floor(count / per) x step, SystemType 125 ... 127). A wait that would end
// on the next calendar day of the game clock ends at the next midnight plus the base instead. The box
// can be tapped while it flies (the fly-box bonus opens); a box that flies away untapped starts the
// next wait without counting. Owned by the main screen; its waits run on the main screen's routines
// in real time.

#include <cstdint>
#include <functional>

#include "engine/core/Handle.hpp"
#include "engine/routine/Routine.hpp"
#include "engine/time/DateTime.hpp"
#include "engine/tween/Tween.hpp"
#include "framework/ui/ViewHandle.hpp"

namespace Engine {
class GameObject;
class GroupFader;
}  // namespace Engine
namespace Common::GameCore {
class UIButton;
}

namespace Pasture::UI {

class MainUI;

class FlyBox {
 public:
  static constexpr const char* kPoint = "Point";
  static constexpr const char* kIcon = "Point/Icon";
  // Seconds a flight takes across the screen; the box counts as gone from 95 % on.
  static constexpr float kFlightSeconds = 12;
  static constexpr float kGoneAt = 0.95f;
  static constexpr float kFadeSeconds = 0.5f;

  void Init(MainUI& mainUI, Engine::GameObject& object);
  void RefreshIsOpen();
  void Wait();
  // The waiting time in seconds; `isClear` counts as if no box had been taken today.
  static int32_t GetCDTime(bool isClear);
  // The wait that starts at local time `now` with `count` boxes taken today (the midnight rule).
  static int64_t WaitSeconds(Engine::DateTime now, int32_t count);
  void ShowGuideHand();
  void CloseHand();
  void Click(Common::GameCore::UIButton* uIButton);

  bool isCDing = false;
  int32_t gemKey = 1;
  int32_t weightIndex = 0;
  // 0 ... 1 along the flight (the box's animation's normalised time).
  float flight = 0;
  bool Flying() const;

  // Opens the fly-box bonus with (gemKey, weightIndex). Until that dialog exists the call is recorded
  // in the call trace ("LuckyBounsUI.Open").
  static void SetOpenBonus(std::function<void(int32_t, int32_t)> open);

 private:
  Engine::Routine WaitIE(double seconds);
  Engine::Routine WatchIE();
  void FadeOutThenClose(std::function<void()> after);

  Common::GameCore::MVC::ViewHandleOf<MainUI> mainUI_;
  Engine::Handle<Engine::GameObject> box_, handObj_;
  Engine::Handle<Engine::GroupFader> groupFader_;
  Engine::RoutineHandle waitCor_, cor_;
  Engine::TweenHandle flightTween_;
};

}  // namespace Pasture::UI
