#pragma once
// The dialogs a merge or an opened gift box brings: the chance to raise the gift box's animal by a
// video (GoodChanceUI), the bonus of a repeated merge, paid when it closes (BornedUI), and the first
// merge into a level, which shows the new model and hands over to the new-animal dialog
// (FirstMergeUI).

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Handle.hpp"
#include "framework/ui/Dialog.hpp"
#include "game/bonus/RewardPay.hpp"

namespace Pasture::Game {
class GroundItem;
class UnitObj;
}  // namespace Pasture::Game

namespace Pasture::UI {

class GoodChanceUI : public Common::GameCore::MVC::Dialog {
 public:
  static constexpr const char* kIcon1 = "Panel/Bg/Pos1/Icon1";
  static constexpr const char* kIcon2 = "Panel/Bg/Pos2/Icon2";
  static constexpr const char* kUpText = "Panel/Bg/Text";
  static constexpr const char* kLv1 = "Panel/Bg/Lv1";
  static constexpr const char* kLv2 = "Panel/Bg/Lv2";
  static constexpr const char* kAdBt = "Panel/Bg/AdBt";
  static constexpr const char* kCloseBt = "Panel/Bg/CloseBt";
  static constexpr int kShowClip = 2;
  static constexpr float kOpenDelay = 0.3f;
  static constexpr int kUpTextId = 11402;

  std::string Path() const override { return "UI/GoodChanceUI"; }
  using Dialog::Open;
  // Counts the tap, rolls the chance and, when it wins, opens after kOpenDelay of real time.
  static void Open(Game::GroundItem* groundItem, int32_t level);

  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnClose() override {}
  void OnDispose() override {}
  void OnBack() override { CloseWithoutVideo(); }

  void WatchVideo();
  void CloseWithoutVideo();

  Engine::Handle<Game::GroundItem> groundItem;
  int32_t level = 1;
  int32_t addLevel = 0;

 private:
  OnceVideo video_;
  bool upgraded_ = true;  // nothing to upgrade until a chance wins
  uint64_t draw_ = 0;
};

// Makes the whole of a dialog without buttons (backdrop and frame) one button that closes it.
void CloseOnTap(Common::GameCore::MVC::Dialog& dialog);

class BornedUI : public Common::GameCore::MVC::Dialog {
 public:
  static constexpr const char* kRewardText = "Panel/Icon/RewardText";
  static constexpr const char* kIcon = "Panel/Icon";
  static constexpr const char* kAnimalIcon = "Panel/Title/AnimalIcon";
  static constexpr int kShowClip = 2;
  static constexpr float kShowSeconds = 1.0f;

  std::string Path() const override { return "UI/BornedUI"; }
  using Dialog::Open;
  // Draws the bonus; opens (and answers true) only when it is above 0.
  static bool Open(int32_t level, Game::UnitObj* unitObj);

  // A tap anywhere continues (its "Tap to continue" says so), as the back key does.
  void Init() override { CloseOnTap(*this); }
  void OnShow() override;
  void OnClose() override;
  void OnDispose() override {}
  void OnBack() override { Close(); }

  // Whether a drawn bonus waits for the close step.
  bool HasPending() const { return pending_; }

  int32_t level = 1;
  Engine::Handle<Game::UnitObj> unitObj;
  int32_t weightIndex = 0;
  double reward = 0;

 private:
  void PayPending();
  bool pending_ = false;
  uint64_t shows_ = 0;
};

class FirstMergeUI : public Common::GameCore::MVC::Dialog {
 public:
  static constexpr const char* kIcon = "Panel/Icon";
  static constexpr const char* kLvText = "Panel/LvText";
  static constexpr const char* kNameText = "Panel/Title/NameText";
  static constexpr const char* kModelHolder = "Panel/P";
  static constexpr int kShowClip = 2;
  static constexpr int kInterfaceLayer = 5;
  static constexpr float kShowSeconds = 3.0f;

  std::string Path() const override { return "UI/FirstMergeUI"; }
  using Dialog::Open;
  static void Open(int32_t level, Game::UnitObj* unitObj);

  // A tap anywhere continues (its "Tap to continue" says so), as the back key does.
  void Init() override { CloseOnTap(*this); }
  void OnShow() override;
  void OnClose() override;
  void OnDispose() override {}
  void OnBack() override { Close(); }

  // Who takes over when the dialog closes (the new-animal dialog). Until that dialog is wired in,
  // the handover is recorded in the call trace as "NewAnimalUI.Open".
  static void SetHandover(std::function<void(int32_t level, Game::UnitObj* unitObj)> handover);

  Engine::GameObject* model() const { return game.Get(); }

  int32_t level = 1;
  Engine::Handle<Game::UnitObj> unitObj;
  Engine::Handle<Engine::GameObject> game;

 private:
  void ShowModel();
  bool handoverDue_ = false;
  uint64_t shows_ = 0;
};

void RegisterMergeRewardUI();

}  // namespace Pasture::UI
