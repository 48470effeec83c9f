/*
 * Fills and wires the exchange screen's dialogs and carries out what their buttons decide. Open
 * stores the item first and then lets the base class show the dialog, so the later steps read the
 * item from the fields. Redeeming writes the player ID and the order to the preferences, takes the
 * cost, and only then redraws the exchange screen. The video offer closes itself and credits
 * fragments through GameExchangeFullView once the video has succeeded. Goods carry no game of
 * their own here, so their game is the one on that screen's selected tab.
 */
#include "gift/view/ExchangeDialogs.hpp"

#include "engine/core/Object.hpp"
#include "engine/render/Atlas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/core/AppFace.hpp"
#include "framework/resources/ResMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/ViewClass.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "gift/config/GiftTables.hpp"
#include "gift/core/LanguageMgr.hpp"
#include "gift/core/UIAtlas.hpp"
#include "gift/remote/RemoteDataControl.hpp"
#include "gift/store/GameGiftPrefs.hpp"
#include "gift/view/BeGameStarDialog.hpp"
#include "gift/view/GameExchangeFullView.hpp"
#include "gift/view/ViewCommon.hpp"

namespace GameGift::View {
namespace {

using Common::GameCore::ConfigMgr;
using Common::GameCore::UIButton;
using Common::GameCore::UIMgr;
using RemoteData::RemoteDataControl;

GameGiftPrefs& Prefs() { return GameGiftPrefs::Instance(); }

// A path without a button is skipped, so a layout that lacks it simply leaves the action unwired.
// The action is moved into the click handler and lives as long as the handler does.
template <class View>
void Connect(View& view, const char* path, std::function<void()> action) {
  if (auto* b = view.template Find<UIButton>(path)) {
    b->SetOnClick([action = std::move(action)](Engine::GameObject*) {
      ClickSound();
      action();
    });
  }
}

// Does nothing while the screen is in state None or has no root object, so the dialogs can call it
// without knowing whether the exchange screen is up.
void RefreshExchangeScreen() {
  if (UIMgr::GetState<GameExchangeFullView>() == Common::GameCore::MVC::EViewState::None) return;
  if (auto* v = UIMgr::GetView<GameExchangeFullView>(); v && v->root()) v->RefreshAllItemData();
}

}  // namespace

// ---- EechangeDialog

void EechangeDialog::Init() {
  Connect(*this, "Panel/Bg/OkBt", [this] { OkClick(); });
  Connect(*this, "Panel/Bg/Close", [this] { Close(); });
}

void EechangeDialog::OnLanguage() {
  SetLabel(Find("Panel/Bg/OkBt/Text"), Word(30004));
  SetLabel(Find("Panel/Bg/ContentText"), Word(20401));
  SetLabel(Find("Panel/Bg/InputField/Placeholder"), Word(20402));
}

// Goods belong to the selected tab's game, while a skin names its game in its own config row. A
// skin key without a row gives 0. Reads key and isGoods, so Open must have set both.
int EechangeDialog::GameOfItem() const {
  if (isGoods) return GameExchangeFullView::GetGameType();
  const auto* skin = ConfigMgr::Instance().GetConfig<Config::GameSkinCfg>(key);
  return skin ? skin->gameType : 0;
}

void EechangeDialog::Open(int itemKey, bool goods) {
  // Set before the base Open, so that whatever it triggers already sees this item and not the
  // previous one.
  key = itemKey;
  isGoods = goods;
  Dialog::Open();
  const int game = GameOfItem();
  if (auto* icon = Find<Engine::Image>("Panel/Item/Icon")) icon->SetSprite(RemoteDataControl::Instance().GetGameIcon(game));
  const auto* list = ConfigMgr::Instance().GetConfig<Config::GameListCfg>(game);
  SetLabel(Find("Panel/Item/Text"), list ? list->name : "");
}

// An empty ID ends the click before anything is stored, so the dialog stays open with the order
// unplaced. Past that point the order is written, the cost taken, the event reported, and the
// screen redrawn, in that order.
void EechangeDialog::OkClick() {
  auto* input = Find<Engine::InputField>("Panel/Bg/InputField");
  const std::string id = input ? input->text() : "";
  if (id.empty()) {
    ShowMessage(Word(20401));
    return;
  }
  Prefs().GameGiftItemPlayerID(key, true, id);
  const int selectedGame = GameExchangeFullView::GetGameType();
  if (!isGoods) {
    Prefs().GetGameExchangItemStage(key, false, 0, true, true);
  } else if (const auto* g = ConfigMgr::Instance().GetConfig<Config::GameGoodsCfg>(key)) {
    // Goods paid by level are ordered once for each of the three game slots, because the record is
    // kept per game: slots holding games 4, 7 and 9 give three records for the same key. Other
    // goods get a single record under the selected tab's game.
    if (g->costType == static_cast<int>(ECostType::Level)) {
      for (int s = 0; s < 3; ++s) {
        Prefs().GetGameExchangItemStage_Goods(g->costType, Prefs().GetBeGameStarChoose(s), key, true, 0, true, true);
      }
    } else {
      Prefs().GetGameExchangItemStage_Goods(g->costType, selectedGame, key, true, 0, true, true);
    }
  }
  Prefs().SetIsAddADCount(true);
  if (isGoods) {
    if (const auto* g = ConfigMgr::Instance().GetConfig<Config::GameGoodsCfg>(key)) {
      // Gems are taken as they are, coins in hundredths: a costNum of 5 takes 5 gems or 500 from
      // the coin count. The cast to int64_t comes before the multiplication, so a large coin cost
      // does not overflow an int. Goods of another cost type, such as Level, have nothing
      // deducted.
      if (g->costType == static_cast<int>(ECostType::Gem)) {
        Prefs().SetGameGiftRedeemCount(Prefs().GameGiftRedeemCount() - static_cast<float>(g->costNum));
      } else if (g->costType == static_cast<int>(ECostType::Coin)) {
        Prefs().SetGameGiftCoinCount(Prefs().GameGiftCoinCount() - int64_t{g->costNum} * 100);
      }
      Report("redeem_resource", std::to_string(g->index), "", "", std::to_string(selectedGame));
    }
  } else {
    // Read after the order was placed above. The tier's time is in seconds and the stored moment
    // in milliseconds, so a time of 60 ends 60000 ms from now. Without a tier row the moment is
    // now.
    const int tierKey = Prefs().GameChipOrderKey(key, false, 0);
    const auto* tier = ConfigMgr::Instance().GetConfig<Config::GameChipOrderCfg>(tierKey);
    Prefs().GameItemSkinOrdersWillBeDeliveriedTime(key, true, NowMs() + int64_t{tier ? tier->time : 0} * 1000);
    Report("redeem_skin", std::to_string(key), "", "", std::to_string(GameOfItem()));
  }
  // Comes after all the writes, because the rows redraw from the preferences.
  RefreshExchangeScreen();
  // Empties the field so the next item does not start with this ID, without raising the field's
  // change event.
  if (input) input->SetTextWithoutNotify("");
  Close();
  // After the close: the message finds its place among the exchange screen's buttons, not among this
  // dialog's, which are gone a moment later.
  ShowMessage(Word(40004));
}

// ---- ExchangeSuccessDialog

void ExchangeSuccessDialog::Init() { Connect(*this, "Panel/Bg/OkBt", [this] { OnClickClose(); }); }

void ExchangeSuccessDialog::OnLanguage() {
  SetLabel(Find("Panel/Bg/Title"), Word(20501));
  SetLabel(Find("Panel/Bg/OkBt/Text"), Word(30001));
}

// The message is the caller's finished text and not a language key, so it is set here and not in
// OnLanguage.
void ExchangeSuccessDialog::Open(int itemKey, const std::string& message, bool goods) {
  key = itemKey;
  str = message;
  isGoods = goods;
  Dialog::Open();
  SetLabel(Find("Panel/Bg/ContentText"), str);
}

// Finds the game by the same rule as the redeem dialog: the skin's own game, or the selected tab's
// for goods.
void ExchangeSuccessDialog::OnClickClose() {
  int game = GameExchangeFullView::GetGameType();
  if (!isGoods) {
    const auto* skin = ConfigMgr::Instance().GetConfig<Config::GameSkinCfg>(key);
    game = skin ? skin->gameType : 0;
  }
  Report("redeem_resource_finish", std::to_string(key), "", "", std::to_string(game));
  Close();
}

// Hooked to closing rather than to the button, so the rows are redrawn whichever way the dialog
// goes.
void ExchangeSuccessDialog::OnClose() { RefreshExchangeScreen(); }

// ---- MoreChipsDialog

void MoreChipsDialog::Init() {
  Connect(*this, "Panel/ReviveBt", [this] { ReviveClick(); });
  Connect(*this, "Panel/NoBt", [this] { NoClick(); });
}

void MoreChipsDialog::OnLanguage() {
  const std::string title = "Language/MORECHIPS_" + LanguageMgr::Instance().GetLanguageStr();
  if (auto* img = Find<Engine::Image>("Panel/TitleImg/Image")) {
    // The title picture is optional: without it the dialog keeps its drawn title.
    std::string missing;
    if (Engine::SpritePtr s = Engine::Resources::FindSprite(UIAtlas::GameGift, title, &missing)) {
      img->SetSprite(s);
      // The size is taken from the sprite, so this has to follow SetSprite.
      img->SetNativeSize();
    }
  }
  SetLabel(Find("Panel/Content"), Word(20701));
  SetLabel(Find("Panel/ReviveBt/Text"), Word(30003));
  SetLabel(Find("Panel/NoBt"), Word(30008));
}

void MoreChipsDialog::Open(int game, int skinKey, float amount) {
  gameType = game;
  key = skinKey;
  addValue = amount;
  Dialog::Open();
}

void MoreChipsDialog::OnShow() {
  const auto* skin = ConfigMgr::Instance().GetConfig<Config::GameSkinCfg>(key);
  const auto* assets = ConfigMgr::Instance().GetConfig<Config::GameAssetsCfg>(gameType);
  std::string card;
  // The skin's index counts from 1 while imgCard counts from 0: index 1 takes imgCard[0], and with
  // four cards index 5 is refused. A refused index or a missing row leaves the card name empty.
  if (skin && assets && skin->index >= 1 && static_cast<size_t>(skin->index) <= assets->imgCard.size()) {
    card = assets->imgCard[static_cast<size_t>(skin->index - 1)];
  }
  if (auto* img = Find<Engine::Image>("Panel/Item/Skin")) img->SetSprite(RemoteDataControl::Instance().GetGameAsset(gameType, card));
  // Quality 1 to 3 picks icon_S, icon_A or icon_B. Outside that range the mark keeps the picture
  // it has.
  if (auto* mark = Find<Engine::Image>("Panel/Item/mark"); mark && skin && skin->quality >= 1 && skin->quality <= 3) {
    mark->SetSprite(ExchangeSprite(MARK_NAMES[skin->quality - 1]));
  }
  // Up to two decimals, without trailing zeros: 2.50 shows as 2.5.
  SetLabel(Find("Panel/Item/Num/NumText"), Rules::Number(addValue, 2));
}

void MoreChipsDialog::ReviveClick() {
  Close();
  // The callback gets copies and looks the screen up again when the video ends. It holds no
  // pointer to this dialog, which may by then be gone or opened for another skin. A video that did
  // not succeed credits nothing.
  const int skinKey = key;
  const float amount = addValue;
  Common::AppFace::Instance().WatchVideo(
      [skinKey, amount](bool ok) {
        if (!ok) return;
        if (auto* v = UIMgr::GetView<GameExchangeFullView>()) v->GetNewFragments(skinKey, amount);
      },
      "more_chips", "");
}

void MoreChipsDialog::NoClick() { Close(); }

// ---- InstructionsDialog

void InstructionsDialog::Init() { Connect(*this, "Panel/Bg/OkBt", [this] { Close(); }); }

void InstructionsDialog::OnLanguage() {
  SetLabel(Find("Panel/Bg/Title"), Word(20301));
  SetLabel(Find("Panel/Bg/ContentText"), Word(20302));
}

// A new dialog of this module needs its own line here to be found by name.
void RegisterGiftViews() {
  using Common::GameCore::MVC::ViewClasses;
  ViewClasses::Register<GameExchangeFullView>();
  ViewClasses::Register<BeGameStarDialog>();
  ViewClasses::Register<WarningDialog>();
  ViewClasses::Register<EechangeDialog>();
  ViewClasses::Register<ExchangeSuccessDialog>();
  ViewClasses::Register<MoreChipsDialog>();
  ViewClasses::Register<InstructionsDialog>();
}

}  // namespace GameGift::View
