#pragma once
// One row of the exchange screen, bound to a copy of the goods or skin row template. Goods collect
// their currency, are redeemed under a player ID and then activated with watched videos; skins
// collect fragments, are redeemed and wait in an order queue that drops every tier interval and
// jumps for videos. All progress lives in GameGiftPrefs; the row only shows it.

#include <string>

#include "engine/core/Handle.hpp"
#include "engine/core/Math.hpp"
#include "engine/routine/Routine.hpp"
#include "framework/ui/ViewHandle.hpp"
#include "gift/view/ExchangeRules.hpp"

namespace Engine {
class GameObject;
class Image;
class Text;
class RectTransform;
}  // namespace Engine

namespace Common::GameCore {
class UIButton;
}

namespace GameGift::View {

class GameExchangeFullView;

class GameExchangeItem {
 public:
  using ItemType = View::ItemType;

  GameExchangeItem() = default;
  ~GameExchangeItem() { Close(); }
  GameExchangeItem(const GameExchangeItem&) = delete;
  GameExchangeItem& operator=(const GameExchangeItem&) = delete;

  void Init(GameExchangeFullView* view, Engine::GameObject* row, bool isGoods, int key, int index);
  void RefreshData();
  void SetValue(double cur, double target, bool isGoods);
  void SetFill(float f);
  void SetRedeemBtType(ItemType type);
  void SetSprite(Engine::Image* image, const std::string& name);

  void RedeemClick();
  void ActivateClick();
  void CLAIMClick();
  void RISEClick();

  int RefreshQueuedOrderKey();
  int GetQueuedOrderNum() const;
  int GetSkinFragmentsLastADTime() const;
  double GameItemSkinOrdersWillBeDeliveriedTime() const;
  static int GetQueuedOrderNum_SubmitOrders(int tier);
  bool GetGameExchangItemStage(int i, bool isSave) const;
  bool GetGameExchangItemStage_Goods(int i, bool isSave) const;
  static std::string GetAssetName_Goods(int gameType);
  static std::string GetAssetName_Skin(int gameType, int index);
  static std::string GetTimeText(double seconds) { return Rules::TimeText(seconds); }

  void Close();
  void Die();

  int Key() const { return key; }
  bool IsGoods() const { return isGoods; }
  Engine::GameObject* Row() const { return row_.Get(); }
  ItemType Display() const { return display_; }
  double MaxTarget() const { return maxTarget; }
  double CurValue() const { return curValue; }
  Engine::Vec3 endPos() const;
  // The progress text as last written (the count animation's end value).
  const std::string& FillText() const { return fillTextValue_; }

 private:
  int CostType() const;
  bool Reached() const;
  Engine::Routine CooldownIE();
  Engine::Routine QueueIE();
  void RestartRoutine(Engine::RoutineHandle& slot, Engine::Routine (GameExchangeItem::*body)());
  void StopRoutine(Engine::RoutineHandle& slot);
  std::string WriteProgressText(double v, double cur, double target);
  void WriteDeliveryText(int tierKey, double seconds);

  // The screen whose routines run the row's timers; empty once the screen is deleted (the rows go
  // with it, and a row's last Close must not reach a screen being torn down).
  Common::GameCore::MVC::ViewHandleOf<GameExchangeFullView> gameExchangeFullView;
  Engine::Handle<Engine::GameObject> row_;
  int key = 0;
  bool isGoods = false;
  int gameType = 0;
  int index = 0;
  bool isInit = false;
  double maxTarget = 0;
  double curValue = 0;
  double curValueAnim = 0;
  int skinLanguageKey = 0;
  ItemType display_ = ItemType::_3;
  std::string fillTextValue_;

  Engine::RoutineHandle cor, cor1, cor2;

  Engine::Handle<Common::GameCore::UIButton> bt;
  Engine::Handle<Engine::Text> btText;
  Engine::Handle<Engine::Image> iconImg;
  Engine::Handle<Engine::Text> content;
  Engine::Handle<Engine::Text> fillText;
  Engine::Handle<Engine::GameObject> fillRect;
  Engine::Handle<Engine::Text> needTimesText;
  Engine::Handle<Engine::GameObject> waitingPanel;
  Engine::Handle<Engine::GameObject> JumpInLine;
  Engine::Handle<Engine::Text> ordersAheadText, ordersWilText, text2;
};

}  // namespace GameGift::View
