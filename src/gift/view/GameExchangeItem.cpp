/*
 * Shows one reward row and handles its button. Init binds the widgets once per row object, then
 * RefreshData re-reads the saved progress, picks a display state through Rules and hands it to
 * SetRedeemBtType, which shows the matching widgets. Click handlers and the two timer routines
 * write their results back to the preferences, so a later refresh rebuilds the row from there.
 * Goods depend on the currently selected game, while skins are looked up by key alone. The timers
 * run on the screen, not on the row, so Close has to stop them before the row goes away.
 */
#include "gift/view/GameExchangeItem.hpp"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/Random.hpp"
#include "engine/core/Object.hpp"
#include "engine/routine/Routine.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/widgets/ShapeWidgets.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "gift/config/GiftTables.hpp"
#include "gift/core/Utils.hpp"
#include "gift/remote/RemoteDataControl.hpp"
#include "gift/store/GameGiftPrefs.hpp"
#include "gift/view/ExchangeDialogs.hpp"
#include "gift/view/GameExchangeFullView.hpp"
#include "gift/view/ViewCommon.hpp"

namespace GameGift::View {
namespace {

using Common::GameCore::ConfigMgr;
using Common::GameCore::UIButton;
using Common::GameCore::UIMgr;
using Config::GameChipOrderCfg;
using Config::GameGoodsCfg;
using Config::GameSkinCfg;

// Shared by the counting label and the sliding bar, so both finish together.
constexpr float kAnimSeconds = 0.5f;

GameGiftPrefs& Prefs() { return GameGiftPrefs::Instance(); }

// Callers take the front entry as the tier where a queue starts and the back entry as the last
// stage, so the order of the config rows matters.
std::vector<const GameChipOrderCfg*> Tiers() { return ConfigMgr::Instance().GetAllConfig<GameChipOrderCfg>(); }

// A fresh time-seeded draw in [lo, hi); lo when the range is empty.
int DrawBetween(int lo, int hi) {
  // Also covers a zero or negative configured range: DrawBetween(0, 0) gives 0, which leaves the
  // caller's number unchanged.
  if (hi <= lo) return lo;
  // The generator is rebuilt on each call from the low 32 bits of the clock, so two draws within
  // the same millisecond start from the same state.
  std::mt19937 gen(static_cast<uint32_t>(NowMs()));
  return static_cast<int>(Engine::Random::IntIn(gen, lo, hi));
}

const char* CostIcon(int costType) {
  switch (static_cast<ECostType>(costType)) {
    case ECostType::Gem: return "icon_gem";
    case ECostType::Coin: return "icon_coin";
    case ECostType::Level: return "icon_level";
  }
  // A cost type outside the three cases falls back to the gem icon.
  return "icon_gem";
}

}  // namespace

// Looks up the widgets by path, sets the picture for the selected game and ends with a full
// refresh. Lookups that find nothing leave empty handles, which the later methods test before use.
// The click handlers and tweens set up from here capture this object's address, so the row must
// stay where it is in memory.
void GameExchangeItem::Init(GameExchangeFullView* view, Engine::GameObject* row, bool goods, int itemKey, int idx) {
  gameExchangeFullView = view ? Common::GameCore::MVC::ViewHandleOf<GameExchangeFullView>(*view)
                              : Common::GameCore::MVC::ViewHandleOf<GameExchangeFullView>();
  row_ = Engine::Handle<Engine::GameObject>(row);
  isGoods = goods;
  key = itemKey;
  index = idx;
  using Common::GameCore::MVC::BaseView;
  bt = Engine::Handle<UIButton>(BaseView::Find<UIButton>(row, "Bt", false));
  if (UIButton* b = bt.Get()) {
    if (Engine::GameObject* label = b->gameObject().child(0)) btText = Engine::Handle<Engine::Text>(label->GetComponent<Engine::Text>());
  }
  iconImg = Engine::Handle<Engine::Image>(BaseView::Find<Engine::Image>(row, "Icon", false));
  content = Engine::Handle<Engine::Text>(BaseView::Find<Engine::Text>(row, "Content", false));
  fillText = Engine::Handle<Engine::Text>(BaseView::Find<Engine::Text>(row, "Fill/Text", false));
  fillRect = Engine::Handle<Engine::GameObject>(BaseView::Find(row, "Fill/mask/FillImg", false));
  // Runs once per object. Moving the fill left by its own width puts it in the empty position,
  // which SetFill reads back as 0, so the first animation grows from empty. A second Init keeps
  // the bar where it stands.
  if (!isInit) {
    isInit = true;
    if (Engine::GameObject* fill = fillRect.Get()) {
      if (auto* rt = dynamic_cast<Engine::RectTransform*>(&fill->transform())) {
        rt->SetAnchoredPosition({-rt->rect().width, 0});
      }
    }
  }
  const int game = GameExchangeFullView::GetGameType();
  Engine::Image* img = BaseView::Find<Engine::Image>(row, "Img", false);
  const std::string picture = isGoods ? GetAssetName_Goods(game) : GetAssetName_Skin(game, index);
  Common::SetRoundedSprite(img, RemoteData::RemoteDataControl::Instance().GetGameAsset(game, picture));
  if (!isGoods) {
    ordersAheadText = Engine::Handle<Engine::Text>(BaseView::Find<Engine::Text>(row, "OrdersAheadText", false));
    ordersWilText = Engine::Handle<Engine::Text>(BaseView::Find<Engine::Text>(row, "OrdersWilText", false));
    text2 = Engine::Handle<Engine::Text>(BaseView::Find<Engine::Text>(row, "Text2", false));
    JumpInLine = Engine::Handle<Engine::GameObject>(BaseView::Find(row, "JumpInLine", false));
  }
  gameType = game;
  // Must come last: the refresh uses the handles found above, and the progress text needs gameType
  // to tell collecting from the video phase.
  RefreshData();
}

// Gives 0 when the goods row is missing from the config.
int GameExchangeItem::CostType() const {
  const GameGoodsCfg* g = ConfigMgr::Instance().GetConfig<GameGoodsCfg>(key);
  return g ? g->costType : 0;
}

// Compares the amounts of the last RefreshData, not fresh preferences. Goods hand their cost type
// to the rule because coin amounts use another scale than their target, as SetValue shows.
bool GameExchangeItem::Reached() const {
  if (!isGoods) return curValue >= maxTarget;
  return Rules::GoodsReached(CostType(), curValue, maxTarget);
}

// Rebuilds the row from the preferences and can be called at any time; it does nothing once the
// row object is gone. Both kinds have two phases: collecting, where the target is the price, and
// the one after redemption, where the target is a number of videos.
void GameExchangeItem::RefreshData() {
  Engine::GameObject* row = row_.Get();
  if (!row) return;
  UIButton* button = bt.Get();
  // Handlers are removed first and attached again per state, so a state that attaches none, such
  // as a skin in _6 or _8, cannot keep the click of an earlier one.
  if (button) button->SetOnClick(nullptr);
  using Common::GameCore::MVC::BaseView;
  if (isGoods) {
    const GameGoodsCfg* g = ConfigMgr::Instance().GetConfig<GameGoodsCfg>(key);
    const auto* list = ConfigMgr::Instance().GetConfig<Config::GameListCfg>(GameExchangeFullView::GetGameType());
    if (!g || !list) return;  // the registry logged the missing row
    needTimesText = Engine::Handle<Engine::Text>(BaseView::Find<Engine::Text>(row, "NeedTimesText", false));
    waitingPanel = Engine::Handle<Engine::GameObject>(BaseView::Find(row, "WaitingPanel", false));
    // The reward scales with the game: a coefficient of 3 and a base of 100 show as "+300".
    if (Engine::Text* c = content.Get()) c->SetText("+" + std::to_string(g->resourceCoefficient * list->resourceBase));
    SetSprite(iconImg.Get(), CostIcon(g->costType));
    maxTarget = g->costNum;
    if (!GetGameExchangItemStage_Goods(0, false)) {
      switch (static_cast<ECostType>(g->costType)) {
        case ECostType::Gem: curValue = Prefs().GameGiftRedeemCount(); break;
        case ECostType::Level: curValue = Prefs().GameGiftLevelCount(); break;
        case ECostType::Coin: curValue = static_cast<double>(Prefs().GameGiftCoinCount()); break;
      }
      if (button) button->SetOnClick([this](Engine::GameObject*) { RedeemClick(); });
      SetValue(curValue, maxTarget, true);
      SetRedeemBtType(Rules::GoodsDisplay(false, Reached(), 0, 0));
    } else {
      // From here on the target is one setting shared by all goods instead of the row's price.
      maxTarget = Config::GameSystemCfg::getInt(static_cast<int>(Config::GiftSystemKey::ActivationVideos));
      // The video count takes no key, so goods and skins draw on the same count, and videos spent
      // by one row are missing for the others.
      curValue = Prefs()._GameExchangItemADCount();
      SetValue(curValue, maxTarget, true);
      const ItemType type = Rules::GoodsDisplay(true, false, curValue, maxTarget);
      if (button) {
        if (type == ItemType::_2) button->SetOnClick([this](Engine::GameObject*) { ActivateClick(); });
        else button->SetOnClick([this](Engine::GameObject*) { RedeemClick(); });
      }
      SetRedeemBtType(type);
    }
    return;
  }

  const GameSkinCfg* s = ConfigMgr::Instance().GetConfig<GameSkinCfg>(key);
  if (!s) return;
  // Has to run before the queue is read below, since it stores the starting place and tier that
  // the rest of the method and QueueIE rely on.
  if (Rules::DrawsNewQueue(GetGameExchangItemStage(0, false), GetQueuedOrderNum())) {
    const auto tiers = Tiers();
    const int first = tiers.empty() ? 0 : tiers.front()->stage;
    const int range = Config::GameSystemCfg::getInt(static_cast<int>(Config::GiftSystemKey::QueueDrawRange));
    // With a first stage of 1000 and a range of 50, the draw is 0 to 49 and the row starts with
    // 951 to 1000 orders ahead.
    Prefs().GameExchangeItemOrdersAheadNum(key, true, first - DrawBetween(0, range));
    Prefs().GameChipOrderKey(key, true, 1);
  }
  skinLanguageKey = s->skinName;
  if (Engine::Text* c = content.Get()) c->SetText(Word(skinLanguageKey));
  SetSprite(iconImg.Get(), "Fragments");
  maxTarget = s->chip;
  if (!GetGameExchangItemStage(0, false)) {
    if (button) button->SetOnClick([this](Engine::GameObject*) { CLAIMClick(); });
    curValue = Prefs().GetGameSkinFragmentsCount(key, false, 0);
    SetValue(curValue, maxTarget, false);
    // CooldownIE writes to the button label on every pass. Left running, it would overwrite the
    // label of a state that is no longer cooling down; state _5 starts it again right after.
    StopRoutine(cor);
    SetRedeemBtType(Rules::SkinDisplay(false, curValue, maxTarget, GetSkinFragmentsLastADTime(), 0, 0, 0, 0));
    return;
  }
  // The number of videos for a jump depends on the tier the row is in, so it can change as the
  // queue shrinks. A missing tier gives a target of 0.
  const GameChipOrderCfg* tier = ConfigMgr::Instance().GetConfig<GameChipOrderCfg>(Prefs().GameChipOrderKey(key, false, 0));
  maxTarget = tier ? tier->rankUpVideo : 0;
  curValue = Prefs()._GameExchangItemADCount();
  SetValue(curValue, maxTarget, false);
  const auto tiers = Tiers();
  const int lastStage = tiers.empty() ? 0 : tiers.back()->stage;
  // The collecting call above fills the first amounts and passes zeros for the queue; this one
  // does the reverse. The last tier's stage goes along so the rule can tell the end of the queue.
  const ItemType type = Rules::SkinDisplay(true, 0, 0, 0, curValue, maxTarget, GetQueuedOrderNum(), lastStage);
  if (type == ItemType::_8) {
    Report("redeem_skin_finish", std::to_string(s->index), "", "", std::to_string(s->gameType));
  } else if (type == ItemType::_7 && button) {
    button->SetOnClick([this](Engine::GameObject*) { RISEClick(); });
  }
  SetRedeemBtType(type);
}

// Writes the label and returns the same text. v is the amount to show, which may be a step of the
// running count, while cur is the real amount. The video phase shows cur and ignores v, so its
// label does not count up.
std::string GameExchangeItem::WriteProgressText(double v, double cur, double target) {
  std::string text;
  const bool videoPhase = isGoods ? Prefs().PD_IsAd(CostType(), gameType, true, key) : GetGameExchangItemStage(0, false);
  if (videoPhase) {
    text = Rules::Number(std::floor(cur), 0) + "/" + Rules::Number(target, 2);
  } else if (isGoods) {
    switch (static_cast<ECostType>(CostType())) {
      case ECostType::Gem:
        text = Utils::ToCashShow(static_cast<float>(v)) + "/" + Utils::ToCashShow(static_cast<float>(target));
        break;
      case ECostType::Level:
        text = Rules::Number(v, 2) + "/" + Utils::ToCashShow(static_cast<float>(target));
        break;
      case ECostType::Coin:
        // The saved coin count is in hundredths of the configured target's unit: a target of 5 is
        // shown through ToCoinShow(500).
        text = Utils::ToCoinShow(static_cast<int64_t>(v)) + "/" +
               Utils::ToCoinShow(static_cast<int64_t>(static_cast<float>(target) * 100.0f));
        break;
    }
  } else {
    text = Rules::Number(v, 1) + "/" + Rules::Number(target, 2);
  }
  if (Engine::Text* t = fillText.Get()) t->SetText(text);
  return text;
}

// Moves bar and label to a new amount and remembers it as the start of the next count. The goods
// argument only decides whether the coin scale may apply; the text goes by the row's own kind.
void GameExchangeItem::SetValue(double cur, double target, bool goods) {
  const double start = curValueAnim;
  curValueAnim = cur;
  const bool coinCollecting =
      goods && CostType() == static_cast<int>(ECostType::Coin) && !Prefs().PD_IsAd(CostType(), gameType, true, key);
  // The bar needs both amounts in one unit. For coins, 250 collected with a target of 5 gives 250
  // / 500, a half-full bar. The cast drops any fraction of the target, a target of 0 or less shows
  // an empty bar, and an amount above the target stays at full.
  const double barTarget =
      static_cast<double>(static_cast<int64_t>(coinCollecting ? static_cast<float>(target) * 100.0f : target));
  SetFill(barTarget > 0 ? static_cast<float>(std::min(cur, barTarget) / barTarget) : 0.0f);
  // Written first with the end value so that FillText already returns the final text while the
  // label is still counting.
  fillTextValue_ = WriteProgressText(cur, cur, target);
  Engine::GameObject* row = row_.Get();
  // With no change the label already holds its final text and no count is needed.
  if (!row || start == cur) return;
  // The count runs from the amount shown last; the label lands on the final text.
  WriteProgressText(start, cur, target);
  // The steps are floats, whereas the final write uses the original doubles, so large amounts do
  // not end on a rounded step.
  Engine::Tweens::Virtual::Float(static_cast<float>(start), static_cast<float>(cur), kAnimSeconds,
                                 [this, cur, target](float v) { WriteProgressText(v, cur, target); })
      .SetTarget(row)
      .OnComplete([this, cur, target] { WriteProgressText(cur, cur, target); });
}

// Slides the fill inside its mask instead of resizing it: the x position is (f - 1) times the
// width. At a width of 200, f = 0.25 puts it at -150, and f = 1 at 0.
void GameExchangeItem::SetFill(float f) {
  Engine::GameObject* fill = fillRect.Get();
  if (!fill) return;
  auto* rt = dynamic_cast<Engine::RectTransform*>(&fill->transform());
  if (!rt) return;
  const float w = rt->rect().width;
  // The width divides the position on the next line, so a bar without a width yet is left alone.
  if (w <= 0) return;
  // Turns the current position back into a fraction, so a new animation continues from where the
  // bar stands, even in the middle of an earlier one.
  const float from = std::min(rt->anchoredPosition().x / w + 1, 1.0f);
  Engine::Handle<Engine::GameObject> h(fill);
  Engine::Tweens::Virtual::Float(from, f, kAnimSeconds, [h, w](float v) {
    if (Engine::GameObject* g = h.Get()) {
      if (auto* r = dynamic_cast<Engine::RectTransform*>(&g->transform())) r->SetAnchoredPosition({(1 - v) * -w, 0});
    }
  }).SetTarget(fill);
}

void GameExchangeItem::SetSprite(Engine::Image* image, const std::string& name) {
  if (image) image->SetSprite(ExchangeSprite(name));
}

// Turns a state into visible widgets by hiding the optional ones first and then showing those the
// state needs, so nothing is left over from the state before. The state is also kept for Display.
void GameExchangeItem::SetRedeemBtType(ItemType type) {
  display_ = type;
  Engine::Text* label = btText.Get();
  UIButton* button = bt.Get();
  Engine::GameObject* btObj = button ? &button->gameObject() : nullptr;
  Engine::Image* face = btObj ? btObj->GetComponent<Engine::Image>() : nullptr;
  // Undoes the grey of an earlier _00 or _5, which would otherwise stay on the label in an active
  // state.
  if (label && UIMgr::Get()) UIMgr::Instance().ResetGraphic(*label);
  auto setFace = [&](const char* name) {
    if (face) face->SetSprite(ExchangeSprite(name));
  };
  auto setLabel = [&](const std::string& s) {
    if (label) label->SetText(s);
  };
  auto grey = [&] {
    if (label && UIMgr::Get()) UIMgr::Instance().SetToGrey(*label);
  };
  if (isGoods) {
    SetActive(btObj, false);
    SetActive(needTimesText.Get() ? &needTimesText.Get()->gameObject() : nullptr, false);
    SetActive(waitingPanel.Get(), false);
    switch (type) {
      case ItemType::_00:
        setFace("btn_exchange_gray");
        grey();
        setLabel(Word(30002));
        SetActive(btObj, true);
        break;
      case ItemType::_0:
        setFace("btn_exchange_blue");
        setLabel(Word(30002));
        SetActive(btObj, true);
        break;
      case ItemType::_1:
        // Replaces the currency icon RefreshData has just set, because the row now counts videos.
        // Back in the collecting phase, the next refresh restores the currency icon.
        SetSprite(iconImg.Get(), "ad");
        if (Engine::Text* t = needTimesText.Get()) {
          t->gameObject().SetActive(true);
          t->SetText(Word(20101, {Rules::Number(maxTarget, 2)}));
        }
        break;
      case ItemType::_2:
        SetSprite(iconImg.Get(), "ad");
        setFace("btn_exchange_blue");
        setLabel(Word(30003));
        SetActive(btObj, true);
        break;
      default: break;
    }
    return;
  }
  auto show = [](auto handle, bool on) {
    if (auto* c = handle.Get()) SetActive(&c->gameObject(), on);
  };
  show(content, false);
  SetActive(btObj, false);
  show(text2, false);
  SetActive(JumpInLine.Get(), false);
  show(ordersAheadText, false);
  show(ordersWilText, false);
  const std::string ahead = Word(20201, {std::to_string(GetQueuedOrderNum())});
  switch (type) {
    case ItemType::_4:
      SetActive(btObj, true);
      setFace("btn_exchange_blue");
      show(content, true);
      setLabel(Word(30003));
      break;
    case ItemType::_5:
      show(content, true);
      SetActive(btObj, true);
      setFace("btn_exchange_gray");
      grey();
      // No label is set here because CooldownIE writes the remaining time into it.
      RestartRoutine(cor, &GameExchangeItem::CooldownIE);
      break;
    case ItemType::_6:
    // The three queue states share the order texts and the timer. _7 offers the jump button, _6
    // names the number of videos needed for it, and _8 shows a text without a number.
    case ItemType::_7:
    case ItemType::_8:
      SetSprite(iconImg.Get(), "ad");
      SetActive(JumpInLine.Get(), true);
      show(ordersAheadText, true);
      show(ordersWilText, true);
      if (Engine::Text* t = ordersAheadText.Get()) t->SetText(ahead);
      if (type == ItemType::_7) {
        SetActive(btObj, true);
        setFace("btn_exchange_red");
        setLabel(Word(30006));
      } else {
        show(text2, true);
        if (Engine::Text* t = text2.Get()) {
          t->SetText(type == ItemType::_6 ? Word(20203, {"<color=#22AEFF>" + Rules::Number(maxTarget, 2) + "</color>"})
                                          : Word(20204));
        }
      }
      // Any refresh in the queue phase comes through here. Restarting instead of starting keeps a
      // single loop per row; two loops could each take a delivery off the queue.
      RestartRoutine(cor2, &GameExchangeItem::QueueIE);
      break;
    default: break;
  }
}

// Stops what the slot holds before starting the given member coroutine on the screen. Without a
// screen the slot stays empty and no timer runs.
void GameExchangeItem::RestartRoutine(Engine::RoutineHandle& slot, Engine::Routine (GameExchangeItem::*body)()) {
  StopRoutine(slot);
  if (!gameExchangeFullView) return;
  slot = gameExchangeFullView->StartRoutine((this->*body)());
}

// The slot is cleared even when the screen is gone, so calling it again on the same slot does
// nothing.
void GameExchangeItem::StopRoutine(Engine::RoutineHandle& slot) {
  if (slot.IsRunning() && gameExchangeFullView) gameExchangeFullView->StopRoutine(slot);
  slot.Reset();
}

// Shows the remaining cooldown once a second. At zero it clears the stored end time and refreshes
// the row, which brings back the normal button.
Engine::Routine GameExchangeItem::CooldownIE() {
  for (;;) {
    const int s = GetSkinFragmentsLastADTime();
    if (Engine::Text* t = btText.Get()) t->SetText(GetTimeText(s));
    if (s <= 0) {
      Prefs().SkinFragmentsLastADTime(key, true, 0);
      // RefreshData restarts or stops this very routine; it is not running it from here on.
      cor.Reset();
      RefreshData();
      // The refresh may have put a new routine into the slot, so this one has to end here.
      co_return;
    }
    co_await Engine::WaitForSeconds(1);
  }
}

// Shows how many orders the tier delivers next and in how long; a missing tier shows 0 orders.
void GameExchangeItem::WriteDeliveryText(int tierKey, double seconds) {
  const GameChipOrderCfg* t = ConfigMgr::Instance().GetConfig<GameChipOrderCfg>(tierKey);
  if (Engine::Text* text = ordersWilText.Get()) {
    text->SetText(Word(20202, {"<color=#FF5A00>" + std::to_string(t ? t->deliveryNum : 0) + "</color>",
                               "<color=#FF5A00>" + GetTimeText(seconds) + "</color>"}));
  }
}

// Counts down to the next delivery once a second and loops until stopped from outside. When the
// time is up it shortens the queue, picks the tier for the new length and starts that tier's
// interval.
Engine::Routine GameExchangeItem::QueueIE() {
  int tierKey = Prefs().GameChipOrderKey(key, false, 0);
  for (;;) {
    const double r = GameItemSkinOrdersWillBeDeliveriedTime();
    WriteDeliveryText(tierKey, r);
    // A pass makes at most one delivery, and the next interval starts from now. If three intervals
    // went by while no timer ran, the queue still drops by one delivery, not three.
    if (r <= 0) {
      const GameChipOrderCfg* t = ConfigMgr::Instance().GetConfig<GameChipOrderCfg>(tierKey);
      const int n = GetQueuedOrderNum();
      // The amount comes from the tier that was waiting, so this must happen before the key is
      // refreshed; the new tier then sets the next interval.
      Prefs().GameExchangeItemOrdersAheadNum(key, true, Rules::QueueAfterDelivery(n, t ? t->deliveryNum : 0));
      RefreshQueuedOrderKey();
      tierKey = Prefs().GameChipOrderKey(key, false, 0);
      const GameChipOrderCfg* next = ConfigMgr::Instance().GetConfig<GameChipOrderCfg>(tierKey);
      // Widened to 64 bits before the multiplication: 3,000,000 seconds are 3,000,000,000 ms, more
      // than a 32-bit int holds.
      Prefs().GameItemSkinOrdersWillBeDeliveriedTime(key, true, NowMs() + int64_t{next ? next->time : 0} * 1000);
      WriteDeliveryText(tierKey, GameItemSkinOrdersWillBeDeliveriedTime());
      if (Engine::Text* a = ordersAheadText.Get()) a->SetText(Word(20201, {std::to_string(GetQueuedOrderNum())}));
    }
    co_await Engine::WaitForSeconds(1);
  }
}

// Opens the redeem dialog when the target is reached; otherwise a message tells the player which
// currency or level is lacking.
void GameExchangeItem::RedeemClick() {
  ClickSound();
  if (Reached()) {
    if (auto* d = UIMgr::GetView<EechangeDialog>()) d->Open(key, isGoods);
    return;
  }
  switch (static_cast<ECostType>(CostType())) {
    case ECostType::Coin: ShowMessage(Word(40003)); break;
    case ECostType::Gem: ShowMessage(Word(40002)); break;
    case ECostType::Level: ShowMessage(Word(40005, {Rules::Number(maxTarget, 2)})); break;
  }
}

// Spends the watched videos and ends the video phase. It relies on maxTarget holding the video
// target from the last refresh: with 12 watched and 10 needed, 2 remain for other rows.
void GameExchangeItem::ActivateClick() {
  ClickSound();
  Prefs().Set_GameExchangItemADCount(Prefs()._GameExchangItemADCount() - static_cast<int>(maxTarget));
  const std::string id = Prefs().GameGiftItemPlayerID(key, false, "");
  if (auto* d = UIMgr::GetView<ExchangeSuccessDialog>()) d->Open(key, Word(20502, {id}), isGoods);
  if (CostType() == static_cast<int>(ECostType::Level)) {
    // Taken for good: remembered on its own, and its video phase ended for every game the redemption
    // marked, so no refresh can offer it again.
    Prefs().SetLevelGoodsActivated(key);
    // The stage is stored per game, so each chosen game's entry has to be cleared, not just the
    // one under the selected tab.
    for (int slot = 0; slot < GameExchangeFullView::kTabs; ++slot) {
      Prefs().GetGameExchangItemStage_Goods(CostType(), Prefs().GetBeGameStarChoose(slot), key, true, 0, true, false);
    }
    if (gameExchangeFullView) gameExchangeFullView->Die(key);  // destroys this row
    // The row object is already destroyed at this point, so nothing further may work on it.
    return;
  }
  // For gems and coins only the selected game's stage goes back to 0, so the goods return to
  // collecting there and can be redeemed again.
  Prefs().GetGameExchangItemStage_Goods(CostType(), GameExchangeFullView::GetGameType(), key, true, 0, true, false);
}

// One button, three outcomes: wait, redeem or get more fragments. The cooldown holds back a row
// that is still short; with 100 of 100 fragments the redeem dialog opens even while it runs.
void GameExchangeItem::CLAIMClick() {
  ClickSound();
  if (curValue < maxTarget && GetSkinFragmentsLastADTime() > 0) {
    ShowMessage(Word(40001));
  } else if (curValue >= maxTarget) {
    if (auto* d = UIMgr::GetView<EechangeDialog>()) d->Open(key, false);
  } else {
    // The size of the offer depends on both the current amount and the target, for example 30 of
    // 100.
    const float amount = Config::GameChipRewardCfg::RandomChipCount(curValue, maxTarget);
    if (auto* d = UIMgr::GetView<MoreChipsDialog>()) d->Open(gameType, key, amount);
  }
}

// Spends the videos for a jump and moves the row forward by a random number of places. The tier
// before the jump sets the size of the jump, the tier after it the next delivery time, hence the
// key refresh on both sides.
void GameExchangeItem::RISEClick() {
  RefreshQueuedOrderKey();
  ClickSound();
  Prefs().Set_GameExchangItemADCount(Prefs()._GameExchangItemADCount() - static_cast<int>(maxTarget));
  curValue = Prefs()._GameExchangItemADCount();
  const int n = GetQueuedOrderNum();
  const GameChipOrderCfg* t = ConfigMgr::Instance().GetConfig<GameChipOrderCfg>(Prefs().GameChipOrderKey(key, false, 0));
  // The upper bound is excluded: limits of 20 and 31 give a jump of 20 to 30 places, so 500 orders
  // ahead become 470 to 480. A missing tier gives no jump.
  const int b = t ? DrawBetween(t->rankUpMin, t->rankUpMax) : 0;
  Prefs().GameExchangeItemOrdersAheadNum(key, true, n - b);
  RefreshQueuedOrderKey();
  const GameChipOrderCfg* t2 = ConfigMgr::Instance().GetConfig<GameChipOrderCfg>(Prefs().GameChipOrderKey(key, false, 0));
  if (auto* d = UIMgr::GetView<ExchangeSuccessDialog>()) d->Open(key, Word(20503, {std::to_string(b)}), false);
  Prefs().GameItemSkinOrdersWillBeDeliveriedTime(key, true, NowMs() + int64_t{t2 ? t2->time : 0} * 1000);
}

// Stores the tier that fits the current number of orders ahead. When no tier matches, the stored
// key is written back unchanged. Call it after each change of the queue length, as QueueIE and
// RISEClick do.
int GameExchangeItem::RefreshQueuedOrderKey() {
  const int n = GetQueuedOrderNum();
  const Rules::QueueTier tier = Rules::PickQueueTier(Tiers(), n);
  Prefs().GameChipOrderKey(key, true, tier.matched ? tier.key : Prefs().GameChipOrderKey(key, false, 0));
  return tier.result;
}

int GameExchangeItem::GetQueuedOrderNum() const { return Prefs().GameExchangeItemOrdersAheadNum(key, false, 0); }

int GameExchangeItem::GetSkinFragmentsLastADTime() const {
  const int64_t end = Prefs().SkinFragmentsLastADTime(key, false, 0);
  // Whole seconds, with the fraction dropped: 900 ms left gives 0, which already counts as over. A
  // time in the past gives 0 or less.
  return static_cast<int>((end - NowMs()) / 1000);
}

// Keeps the fraction, unlike the cooldown: 500 ms left is 0.5, so QueueIE does not deliver yet.
double GameExchangeItem::GameItemSkinOrdersWillBeDeliveriedTime() const {
  const int64_t at = Prefs().GameItemSkinOrdersWillBeDeliveriedTime(key, false, 0);
  return static_cast<double>(at - NowMs()) / 1000.0;
}

int GameExchangeItem::GetQueuedOrderNum_SubmitOrders(int tier) {
  const GameChipOrderCfg* t = ConfigMgr::Instance().GetConfig<GameChipOrderCfg>(tier);
  return t ? t->deliveryNum : 0;
}

bool GameExchangeItem::GetGameExchangItemStage(int i, bool isSave) const {
  return Prefs().GetGameExchangItemStage(key, false, i, isSave, true);
}

// Reads or stores the stage for the game selected at the time of the call, so the answer can
// differ between tabs for the same key.
bool GameExchangeItem::GetGameExchangItemStage_Goods(int i, bool isSave) const {
  return Prefs().GetGameExchangItemStage_Goods(CostType(), GameExchangeFullView::GetGameType(), key, true, i, isSave,
                                               true);
}

std::string GameExchangeItem::GetAssetName_Goods(int game) {
  const auto* a = ConfigMgr::Instance().GetConfig<Config::GameAssetsCfg>(game);
  return a ? a->imgGoods : "";
}

std::string GameExchangeItem::GetAssetName_Skin(int game, int idx) {
  const auto* a = ConfigMgr::Instance().GetConfig<Config::GameAssetsCfg>(game);
  // A game without assets, or an index beyond its list of skin pictures, gives an empty name
  // instead of reading outside the list.
  if (!a || idx < 0 || static_cast<size_t>(idx) >= a->imgSkin.size()) return "";
  return a->imgSkin[static_cast<size_t>(idx)];
}

// Where pictures flying to this row should land; the zero vector when the icon is gone.
Engine::Vec3 GameExchangeItem::endPos() const {
  Engine::Image* icon = iconImg.Get();
  return icon ? icon->gameObject().transform().position() : Engine::Vec3{};
}

// Also run by the destructor. The routines use this object on each pass, so none may outlive it;
// calling it twice does no harm.
void GameExchangeItem::Close() {
  StopRoutine(cor);
  StopRoutine(cor1);
  StopRoutine(cor2);
}

// Stops the timers, then removes the row from the scene. The C++ object stays with its owner, and
// the emptied handle turns later refreshes into no-ops.
void GameExchangeItem::Die() {
  Close();
  if (Engine::GameObject* row = row_.Get()) Engine::Destroy(*row);
  row_ = {};
}

}  // namespace GameGift::View
