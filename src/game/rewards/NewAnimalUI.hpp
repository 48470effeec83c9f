#pragma once
// The new-animal dialog after a first merge into a level: a coin or diamond reward (drawn by the
// diamond stage's first-reward weights) that later openings can multiply on a wheel. The multiplier
// is drawn first (the stage's times weights); the strip is then built so that it stops on that
// multiplier, and the animation only shows the outcome. Every way of closing pays the reward once,
// with the drawn multiplier when a spin started and x1 otherwise. The x1 part is stored when the
// dialog shows, in the frame (and so the commit) of the opening count; the close adds the rest and
// reports the payment. A quit while the dialog is open keeps the x1 reward.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.hpp"
#include "game/rewards/RewardDialog.hpp"

namespace Engine {
class GameObject;
}
namespace Pasture::Game {
class UnitObj;
}
namespace Common::GameCore {
class UIButton;
}

namespace Pasture::UI {

class NewAnimalUI : public RewardDialog {
 public:
  static constexpr const char* kClaimBt = "Panel/1/ClaimBt";
  static constexpr const char* kAdBt = "Panel/2/AdBt";
  static constexpr const char* kNoBt = "Panel/2/NoBt";
  static constexpr const char* kPanel1 = "Panel/1";
  static constexpr const char* kPanel2 = "Panel/2";
  static constexpr const char* kTitleImg = "Panel/Title/Img";
  static constexpr const char* kRewardTr = "Panel/Reward";
  static constexpr const char* kRewardIcon = "Panel/Reward/Icon";
  static constexpr const char* kRewardText = "Panel/Reward/Text";
  static constexpr const char* kAnimalIcon = "Panel/AnimalIcon";
  static constexpr const char* kMultipleText = "Panel/2/Wheel/MultipleText";
  static constexpr const char* kContent = "Panel/2/Wheel/Mask/Content";
  // The strip's resting face ("?" cards) until a spin builds the real one.
  static constexpr const char* kIdle = "Panel/2/Wheel/Mask/Idle";
  static constexpr const char* kItemTemplate = "Prefabs/UI/multiple_item";
  static constexpr const char* kVideoEntrance = "new_Animal";
  // Width of one wheel item; the strip stops on the fourth item from its end.
  static constexpr float kItemWidth = 120;

  using Dialog::Open;
  static void Open(int level, Game::UnitObj* unitObj);

  std::string Path() const override { return "UI/NewAnimalUI"; }
  bool NeedUpdate() const override { return true; }
  void Init() override;
  void OnShow() override;
  void OnClose() override;
  void OnBack() override { Close(); }
  void Close() override;
  void FrameUpdate() override;

  // Draws the reward kind and amount for `level` at the current stages.
  void InitData(int level);
  // Starts the spin (the pressed button is disabled).
  void Reward(Common::GameCore::UIButton* uIButton);
  // What closing pays now: reward x the chosen row's times.
  double Payout() const;

  int level = 1;
  Engine::Handle<Game::UnitObj> unitObj;
  bool isBusying = false;
  bool showAd = false;
  bool wheelShown = false;
  // Open(level, unitObj) drew the reward for the coming showing.
  bool prepared = false;
  float pos = 0, end = 0, changeSpeed = 2000;
  int m_multipleId = 1;
  int weightIndex = 0;
  double reward = 0;
  int rewardTimesValueCount = 0;
  std::vector<int> timesWeight;
  std::vector<Engine::Handle<Engine::GameObject>> m_itemCache;
  // The item the strip stops on (shows its "select" child when it stops).
  Engine::Handle<Engine::GameObject> chosenItem;

 private:
  void PressAd();
  void StopSpin();
  void ClearItems();
  void PayBase();
  void PayOnce();
  // What the showing stored when it opened (the x1 reward), and for which ticket.
  const Payment* basePaidFor_ = nullptr;
  int64_t basePaidCoins_ = 0;
  float basePaidDiamonds_ = 0;
};

// The wheel's opening thresholds: the wheel shows from this many openings on (exclusive), and asks
// for a video from `video` on. Keys 6 and 7 of the gift module's settings table, whether or not the
// module's switch is on.
struct WheelThresholds {
  int wheel = 0;
  int video = 0;
};
WheelThresholds NewAnimalWheelThresholds();
// What the `count`-th opening shows: the wheel (never during a tutorial step) and its video mark.
struct WheelChoice {
  bool wheel = false;
  bool video = false;
  bool operator==(const WheelChoice&) const = default;
};
WheelChoice NewAnimalWheelFor(int count, bool tutorialRuns);

}  // namespace Pasture::UI
