#pragma once
// The game choice: at first start the player picks one partner game, then two more (the no-thanks
// control draws the missing ones); later one chosen game can be replaced by another, which the
// change confirmation (WarningDialog) carries out. The stored choice is written only when the first
// choice ends, so an interrupted one starts over at the next start.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.hpp"
#include "framework/ui/Dialog.hpp"
#include "gift/view/ExchangeRules.hpp"

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine

namespace Common::GameCore {
class UIButton;
}

namespace GameGift::View {

class BeGameStarDialog;

// One game entry of the choice dialog.
class BeGameStarItem {
 public:
  // A selectable entry: a click goes to the dialog.
  void Init(Engine::GameObject* entry, BeGameStarDialog* dialog, int gameKey);
  // A display-only entry, shown selected.
  void InitShow(Engine::GameObject* entry, int gameKey);
  void ShowChoose();
  void CloseChoose();
  int Key() const { return key; }
  bool IsChoose() const { return isChoose; }
  Engine::GameObject* Entry() const { return entry_.Get(); }

 private:
  void Bind(Engine::GameObject* entry, int gameKey);
  Engine::Handle<Engine::GameObject> entry_;
  BeGameStarDialog* dialog_ = nullptr;
  int key = 0;
  bool isChoose = false;
};

class BeGameStarDialog : public Common::GameCore::MVC::Dialog {
 public:
  static constexpr int kGames = 9;
  static constexpr float kChangeRowY = 185;
  static constexpr float kChangeFrameHeight = 1160;

  std::string Path() const override { return "UI/BeGameStarDialog"; }
  EViewType ViewType() const override { return EViewType::Dialog; }
  bool NeedUpdate() const override { return true; }

  using Dialog::Open;
  void Open(bool isChange, int changeKey, std::function<void()> cb);
  static int BeGameStarChoose(int count, int key, bool isSave);
  static bool BeGameStarEnd(bool isSave, bool value);
  static int BeGameStarChooseCount();

  void ItemClick(int key);
  void SubmitClick();
  void NoThanksBtClick();
  void PlayChoose1Anim(int key);

  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnClose() override {}
  void OnDispose() override {}
  void FrameUpdate() override;
  // Its close button shows only when one chosen game is being changed. The first choice has none and
  // must not close on the back key: the board waits for the three games behind it.
  void OnBack() override { PressBack("Panel/Bg/btn_close"); }

  bool IsChange() const { return isChange; }
  int ChangeKey() const { return changeKey; }
  int OneKey() const { return oneKey; }
  const Rules::ChoiceSelection& Selection() const { return selection_; }
  const std::map<int, std::unique_ptr<BeGameStarItem>>& Entries() const { return beGameStarDic; }
  bool SubmitEnabled() const;
  // Replaces the random draw of the games the player left open (tests).
  void SetDraw(std::function<int(int)> draw) { draw_ = std::move(draw); }

 private:
  void Click2();
  void Register(Engine::GameObject* slot, int key);
  void SetPrompt(int wordKey);
  void SetSubmitEnabled(bool on);
  void RefreshMarks();

  Engine::Handle<Common::GameCore::UIButton> submitBt;
  Engine::Handle<Engine::Text> submitText, contentText;
  Engine::Handle<Engine::GameObject> itemsTr, btn_close;
  std::vector<Engine::Handle<Engine::GameObject>> items;
  std::unique_ptr<BeGameStarItem> showItem1;
  std::map<int, std::unique_ptr<BeGameStarItem>> beGameStarDic;
  Rules::ChoiceSelection selection_;
  int lastKey = 0;
  bool isChange = false;
  int changeKey = 0;
  std::vector<int> getDataKeys;
  std::function<void()> callback;
  int oneKey = 0;
  std::map<int, bool> autoDict;
  std::function<int(int)> draw_;
  bool finishing_ = false;
};

// Confirms replacing one chosen game by another.
class WarningDialog : public Common::GameCore::MVC::Dialog {
 public:
  std::string Path() const override { return "UI/WarningDialog"; }
  EViewType ViewType() const override { return EViewType::Dialog; }

  void OpenData(int oldKey, int newKey);
  void ChangeClick();

  void Init() override;
  void OnLanguage() override;
  void OnShow() override { isClick = true; }
  void OnClose() override {}
  void OnDispose() override {}
  void OnBack() override { PressBack("Panel/Bg/CloseBt"); }

  int OldKey() const { return oldKey; }
  int NewKey() const { return newKey; }

 private:
  int oldKey = 0;
  int newKey = 0;
  bool isClick = false;
};

}  // namespace GameGift::View
