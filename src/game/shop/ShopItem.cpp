/*
 * Drives one shop row from its level: Init binds the row's parts, Show compares the level with the
 * player's and paints one of three looks, and Click buys. A purchase places the animal on the
 * board first and is paid through ShopUI::PayPurchase only if that worked. When the board refuses
 * the animal but can still get more ground, the seat dialog takes over and the purchase finishes
 * in its callback.
 */
#include "game/shop/ShopItem.hpp"

#include "engine/ui/RectTransform.hpp"
#include "framework/ui/BaseView.hpp"
#include "game/board/GameControl.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/ResGameMgr.hpp"
#include "game/board/Utils.hpp"
#include "game/board/UtilsUi.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/seat/SeatUI.hpp"
#include "game/shop/ShopUI.hpp"
#include "game/ui/GameToast.hpp"
#include "game/ui/language/LanguageMgr.hpp"

namespace Pasture::UI {
namespace {

using Common::GameCore::MVC::BaseView;
using Manage::GameDataPrefs;

constexpr int kTextLocked = 40004;
constexpr int kTextTooFewLikes = 40006;
constexpr int kTextBoardFull = 40007;

// One entry of kLooks: the icon's tint, the Shop atlas sprites for the button and the like
// picture, and the colour of the button text.
struct StateLook {
  Engine::Color icon;
  const char* button;
  const char* like;
  Engine::Color text;
};
// By state: for sale, seen, hidden. The hidden icon is drawn as a dark silhouette.
const StateLook kLooks[] = {
    {{1, 1, 1, 1}, "btn_ing_blue", "pic_yes", {0.29f, 0.43f, 0, 1}},
    {{0.3f, 0.3f, 0.3f, 1}, "btn_no", "pic_no", {0.35f, 0.38f, 0.3f, 1}},
    {{0, 0, 0, 1}, "btn_inactivated", "pic_inactivated", {0.76f, 0.67f, 0.5f, 1}},
};

Engine::SpritePtr ShopSprite(const char* name) {
  Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance();
  return res ? res->LoadAtlasSprite(Mgr::AtlasType::Shop, name) : nullptr;
}

// Keeps a part as a handle instead of a raw pointer; the code that paints the row tests Get()
// first, so an absent part is skipped and the others are still drawn.
template <typename T>
Engine::Handle<T> PartOf(Engine::GameObject& row, const char* path) {
  return Engine::Handle<T>(BaseView::Find<T>(&row, path, false));
}

}  // namespace

// With passLevel 10 and saleGap 3, levels up to 7 are for sale, 8 to 10 are seen and 11 upwards
// are hidden. The tests must stay in this order, since a level for sale also passes the second
// one.
CustomEnum ShopItem::StateFor(int32_t level, int32_t passLevel, int32_t saleGap) {
  if (level <= passLevel - saleGap) return CustomEnum::Enum1;
  if (level <= passLevel) return CustomEnum::Enum2;
  return CustomEnum::Enum3;
}

void ShopItem::Init(Engine::GameObject& object, int32_t lv) {
  object.SetActive(true);
  row_ = Engine::Handle<Engine::GameObject>(&object);
  level = lv;
  icon_ = PartOf<Engine::Image>(object, kIcon);
  like_ = PartOf<Engine::Image>(object, kLike);
  btImage_ = PartOf<Engine::Image>(object, kBt);
  bt_ = PartOf<Common::GameCore::UIButton>(object, kBt);
  nameText_ = PartOf<Engine::Text>(object, kNameText);
  lvText_ = PartOf<Engine::Text>(object, kLvText);
  btText_ = PartOf<Engine::Text>(object, kBtText);
  if (Engine::Image* image = icon_.Get()) {
    if (auto* rect = image->rectTransform()) UtilsUi::SetPosWh(*rect, level, kIconScale);
    if (Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance()) {
      image->SetSprite(res->LoadAtlasSprite(Mgr::AtlasType::AnimlIcon, "animal_" + std::to_string(level)));
    }
  }
  if (Common::GameCore::UIButton* button = bt_.Get()) {
    // The handler keeps this, so the item must stay at its address while the button can be
    // pressed. ShopUI holds items by unique_ptr, so growth of its vector does not move them.
    button->OnClick([this](Engine::GameObject*) { Click(bt_.Get()); });
  }
  if (Engine::Text* text = lvText_.Get()) text->SetText("Lv " + std::to_string(level));
}

void ShopItem::Show(int32_t passLevel) {
  state = StateFor(level, passLevel, Cfg::SystemCfg::GetInt(Cfg::SystemType::_102));
  // The number of the state is the index into kLooks, so the enum and that table must keep the
  // same order.
  SetColor(static_cast<int>(state));
}

void ShopItem::SetColor(int i) {
  if (i < 0 || i > 2) return;
  customEnum = static_cast<float>(i);
  const StateLook& look = kLooks[i];
  if (Engine::Image* image = icon_.Get()) {
    image->SetColor(look.icon);
    image->SetMaterial(i == 2 ? Engine::Material::Silhouette() : Engine::Material::Default());
  }
  if (Engine::Image* image = btImage_.Get()) image->SetSprite(ShopSprite(look.button));
  if (Engine::Image* image = like_.Get()) image->SetSprite(ShopSprite(look.like));
  if (Engine::Text* text = btText_.Get()) text->SetColor(look.text);
  if (i == 2) {
    if (Engine::Text* text = nameText_.Get()) text->SetText("???");
    if (Engine::Text* text = btText_.Get()) text->SetText("???");
    return;
  }
  if (Engine::Text* text = nameText_.Get()) text->SetText(LanguageMgr::Instance().GetWord(level));
  RefreshCost();
}

void ShopItem::RefreshCost() {
  // Renewed before the state test, so value is current even where no price is drawn; Click charges
  // this stored value.
  value = ShopUI::GetTargetValue(level);
  if (state == CustomEnum::Enum3) return;  // a hidden row shows no price
  if (Engine::Text* text = btText_.Get()) text->SetText(Utils::ToKMBTShow(value));
}

void ShopItem::Click(Common::GameCore::UIButton*) {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  const int32_t passLevel = prefs.PassLevel();
  const int32_t saleGap = Cfg::SystemCfg::GetInt(Cfg::SystemType::_102);
  // Works from the current player level, not from the painted state. With saleGap 3 and player
  // level 10, level 9 is refused because 9 > 7, and the message names level 12, the first at which
  // 9 is for sale.
  if (level > passLevel - saleGap) {
    // Not for sale yet: say from which player level, unless that level does not exist.
    if (saleGap + level > GameDataPrefs::MaxLevel) return;
    ShowToast(kTextLocked, {std::to_string(saleGap + level)}, false);
    return;
  }
  GameToPlatform::Upload103("all_button_click", "", "Shop_Buy");
  if (level < passLevel && value <= prefs.LikeCountBig()) {
    Game::GameControl* board = Game::GameControl::Instance();
    // Payment follows only a true result, so a refused placement costs nothing.
    if (board && board->AddUnitObj(level, nullptr, false)) {
      ShopUI::PayPurchase(level, value);
      if (ShopUI* shop = ShopUI::Instance()) shop->Close();
      return;
    }
    if (!prefs.PD_GroundIsMax()) {
      // The seat dialog may win a ground; the purchase then completes at the price shown now. The
      // row may be gone by then, so the callback keeps only values.
      const int32_t lv = level;
      const Engine::BigInt price = value;
      MoreSeatUI::Open([lv, price](bool added) {
        if (!added) return;
        // Looked up again because the board may have changed while the dialogs were open. The new
        // ground is added before this callback runs, and likes are taken only if the animal is
        // placed.
        Game::GameControl* b = Game::GameControl::Instance();
        if (b && b->AddUnitObj(lv, nullptr, false)) ShopUI::PayPurchase(lv, price);
      });
      if (ShopUI* shop = ShopUI::Instance()) shop->Close();
      return;
    }
    ShowToast(kTextBoardFull);
    return;
  }
  ShowToast(kTextTooFewLikes);
}

}  // namespace Pasture::UI
