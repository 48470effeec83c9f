/*
 * Each dialog follows the same course: Init wires the buttons, OnLanguage fills the fixed texts,
 * and Open stores the item before showing it. The back key is routed to a button of the dialog, so
 * it ends the dialog the way that button does. Hooks a dialog has no use for are overridden as
 * empty.
 */
#pragma once
// The exchange screen's dialogs: the redeem dialog (the player ID an item is delivered to), the
// success message, the offer of fragments for a rewarded video, and the help text.

#include <string>

#include "framework/ui/Dialog.hpp"

namespace GameGift::View {

class EechangeDialog : public Common::GameCore::MVC::Dialog {
 public:
  std::string Path() const override { return "UI/EechangeDialog"; }

  using Dialog::Open;
  // The using line above keeps the base's Open visible, which this overload would otherwise hide.
  void Open(int key, bool isGoods);
  void OkClick();

  void Init() override;
  void OnLanguage() override;
  void OnShow() override {}
  void OnClose() override {}
  void OnDispose() override {}
  // Names the close button and not OkBt, so going back places no order.
  void OnBack() override { PressBack("Panel/Bg/Close"); }

  int Key() const { return key; }
  bool IsGoods() const { return isGoods; }

 private:
  int GameOfItem() const;
  int key = 0;
  bool isGoods = false;
};

class ExchangeSuccessDialog : public Common::GameCore::MVC::Dialog {
 public:
  std::string Path() const override { return "UI/ExchangeSuccessDialog"; }

  using Dialog::Open;
  void Open(int key, const std::string& str, bool isGoods);
  void OnClickClose();

  void Init() override;
  void OnLanguage() override;
  void OnShow() override {}
  void OnClose() override;
  void OnDispose() override {}
  void OnBack() override { PressBack("Panel/Bg/OkBt"); }

  const std::string& Message() const { return str; }

 private:
  int key = 0;
  std::string str;
  bool isGoods = false;
};

class MoreChipsDialog : public Common::GameCore::MVC::Dialog {
 public:
  // Indexed by a skin's quality minus 1, so the order must follow the quality values 1 to 3.
  static constexpr const char* MARK_NAMES[] = {"icon_S", "icon_A", "icon_B"};

  std::string Path() const override { return "UI/MoreChipsDialog"; }

  using Dialog::Open;
  void Open(int gameType, int key, float addValue);
  void ReviveClick();
  void NoClick();

  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnClose() override {}
  void OnDispose() override {}
  // Going back counts as declining: no video starts.
  void OnBack() override { PressBack("Panel/NoBt"); }

  int Key() const { return key; }
  float AddValue() const { return addValue; }

  // These fields must outlive Close, since ReviveClick reads them after closing.
  int key = 0;
  int gameType = 0;
  // Shown to the player, and credited as fragments after a successful video.
  float addValue = 0;
};

class InstructionsDialog : public Common::GameCore::MVC::Dialog {
 public:
  std::string Path() const override { return "UI/InstructionsDialog"; }
  void Init() override;
  void OnLanguage() override;
  void OnShow() override {}
  void OnClose() override {}
  void OnDispose() override {}
  void OnBack() override { PressBack("Panel/Bg/OkBt"); }
};

// Registers the module's views by class name (UIMgr::GetView by name, the automation's `open`).
void RegisterGiftViews();

}  // namespace GameGift::View
