/*
 * Builds the shop's list of 50 rows a few at a time, prices the animals and settles purchases.
 * Init sizes the content and starts the build routine, which appends one ShopItem per level, so
 * the item of a level sits at index level - 1. Scrolling, showing and building all end in
 * RefreshVisibleRows, which switches rows on or off by their position in the viewport. PayPurchase
 * is static and works without a loaded shop, as a purchase can complete after the shop has closed.
 */
#include "game/shop/ShopUI.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log/Log.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/resources/ResMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/ViewClass.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/ui/MainUI.hpp"

namespace Pasture::UI {
namespace {

using Common::GameCore::UIMgr;
using Manage::GameDataPrefs;

constexpr const char* kRowTemplate = "UI/ShopUI_Item";

}  // namespace

// Looks the view up by name among those UIMgr already holds and returns nullptr unless it is
// loaded, so callers must test the result.
ShopUI* ShopUI::Instance() {
  UIMgr* mgr = UIMgr::Get();
  if (!mgr) return nullptr;
  auto it = mgr->AllViewDict().find("ShopUI");
  if (it == mgr->AllViewDict().end()) return nullptr;
  auto* view = dynamic_cast<ShopUI*>(it->second.get());
  return view && view->IsLoaded() ? view : nullptr;
}

// ---------------------------------------------------------------- prices

int32_t ShopUI::PriceFactor(float growth, int32_t purchases) {
  // The power is taken in double and rounded to single precision once, then scaled in single
  // precision: the stored prices of earlier sessions were made that way.
  const float power = static_cast<float>(std::pow(static_cast<double>(growth), static_cast<double>(purchases)));
  const float scaled = power * 10.0f;
  if (std::isnan(scaled)) return 0;
  // As a float this limit is 2147483648, the first value too large for int32_t. Converting a float
  // outside the integer's range is undefined, hence the NaN test and both limits before the cast.
  if (scaled >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (scaled <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(scaled);
}

Engine::BigInt ShopUI::GetTargetValue(int32_t level) {
  const auto* row = Common::GameCore::ConfigMgr::Instance().GetConfig<Cfg::AnimalTypeCfg>(level);
  if (!row) return {};
  const int32_t n = GameDataPrefs::Instance().Shop_AnimlBuyCount(level, false);
  const int32_t factor = PriceFactor(Cfg::SystemCfg::GetFloat(Cfg::SystemType::_101), n);
  // The factor carries one decimal as a whole number, so the product is taken before the division.
  // With growth 1.5 and 2 purchases the power is 2.25, the factor trunc(22.5) = 22, and a base
  // cost of 100 gives 220. With no purchases the factor is 10 and the price is the base cost.
  return row->BaseCostBig() * Engine::BigInt(factor) / Engine::BigInt(10);
}

void ShopUI::PayPurchase(int32_t level, const Engine::BigInt& price) {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  // Must come before RefreshCost: Click passes the item's own value by reference, and RefreshCost
  // overwrites it with the next price.
  prefs.SetLikeCountBig(prefs.LikeCountBig() - price);
  // Counted before the prices are renewed, so the row shows what the next purchase costs.
  const int32_t count = prefs.Shop_AnimlBuyCount(level, true);
  if (ShopUI* shop = Instance()) {
    if (ShopItem* item = shop->ItemOf(level)) item->RefreshCost();
  }
  if (MainUI* main = MainUI::Instance()) main->SetQuiPurData();
  Common::GameCore::AudioMgr::Instance().PlayClipById(kBuyClip);
  GameToPlatform::Upload103("animal_buy", std::to_string(count), std::to_string(level));
}

// ---------------------------------------------------------------- set-up

void ShopUI::Init() {
  if (auto* close = Find<Common::GameCore::UIButton>(kCloseBt)) {
    close->OnClick([this](Engine::GameObject*) {
      GameToPlatform::Upload103("all_button_click", "", "Shop_Close");
      Close();
    });
  }
  content_ = Engine::Handle<Engine::GameObject>(Find(kContent));
  scroll_ = Engine::Handle<Engine::ScrollRect>(Find<Engine::ScrollRect>(kScroll));
  if (Engine::ScrollRect* s = scroll_.Get()) {
    s->onValueChanged.AddListener([this](Engine::Vec2) { RefreshVisibleRows(); });
  }
  rowTemplate_ = Common::GameCore::ResMgr::Instance().LoadTemplate(kRowTemplate);
  if (Engine::RectTransform* content = ContentRect()) {
    // With h at 244 this is 244 * 50 + 120 = 12320. The full height is set before any row exists,
    // so the scroll range does not change while rows are added. BuildRow and ScrollPositionFor use
    // the same h and must agree with it.
    content->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, h * kLevels + kContentExtra);
  }
  buildCor_ = StartRoutine(BuildRowsIE());
}

Engine::Routine ShopUI::BuildRowsIE() {
  // Progress is read from the list itself, so BuildAllRows can finish the job during a wait and
  // this loop then simply ends.
  while (static_cast<int32_t>(shopItems_.size()) < kLevels) {
    BuildRow(static_cast<int32_t>(shopItems_.size()) + 1);
    if (shopItems_.size() % kRowsPerBatch == 0) {
      RefreshVisibleRows();
      co_await Engine::WaitForSeconds(kBatchWait);
    }
  }
  RefreshVisibleRows();
}

void ShopUI::BuildAllRows() {
  while (static_cast<int32_t>(shopItems_.size()) < kLevels) BuildRow(static_cast<int32_t>(shopItems_.size()) + 1);
  // All rows exist now, so a build still waiting between batches has nothing left to do.
  if (buildCor_) StopRoutine(buildCor_);
  RefreshVisibleRows();
}

// An item is appended even when no row object could be made. That keeps index and level in step
// for ItemOf and lets the building loops reach their end.
void ShopUI::BuildRow(int32_t level) {
  Engine::GameObject* content = content_.Get();
  Engine::GameObject* copy = rowTemplate_ && content ? Engine::Instantiate(*rowTemplate_, content) : nullptr;
  auto item = std::make_unique<ShopItem>();
  item->level = level;
  if (copy) {
    // Rows are named by level, so a path reaches each one ("Item7/Bt").
    copy->SetName("Item" + std::to_string(level));
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&copy->transform())) {
      // Level 1 lies at -60, level 2 at -304, and so on downwards.
      rect->SetAnchoredPosition({0, -(kContentTop + h * static_cast<float>(level - 1))});
    }
    item->Init(*copy, level);
    item->Show(GameDataPrefs::Instance().PassLevel());
  }
  shopItems_.push_back(std::move(item));
}

ShopItem* ShopUI::ItemOf(int32_t level) const {
  // Levels not built yet give nullptr as well, so callers must test the result during the build.
  if (level < 1 || level > static_cast<int32_t>(shopItems_.size())) return nullptr;
  return shopItems_[static_cast<size_t>(level - 1)].get();
}

Engine::ScrollRect* ShopUI::scroll() const { return scroll_.Get(); }

Engine::RectTransform* ShopUI::ContentRect() const {
  Engine::GameObject* content = content_.Get();
  return content ? dynamic_cast<Engine::RectTransform*>(&content->transform()) : nullptr;
}

float ShopUI::ScrollPositionFor(int32_t passLevel, float h) {
  const float total = h * kLevels + kContentExtra;
  // The share of the content above the player level, turned round so that low levels give values
  // near 1 and high levels values near 0. With h 244, level 10 gives (1 - 2413 / 12320) * 1.1,
  // about 0.88; level 1 gives about 1.08 and is clamped to 1.
  const float v = (1 - (h * static_cast<float>(passLevel) + kContentExtra - 147) / total) * 1.1f;
  return std::clamp(v, 0.0f, 1.0f);
}

void ShopUI::ScrollToPassLevel() {
  Engine::ScrollRect* s = scroll_.Get();
  if (!s) return;
  // Ends any scrolling still under way, which could otherwise carry the list off the position set
  // next.
  s->StopMovement();
  s->SetVerticalNormalizedPosition(ScrollPositionFor(GameDataPrefs::Instance().PassLevel(), h));
  RefreshVisibleRows();
}

void ShopUI::RefreshVisibleRows() {
  Engine::RectTransform* content = ContentRect();
  Engine::ScrollRect* s = scroll_.Get();
  Engine::RectTransform* viewport = s ? s->viewport() : nullptr;
  if (!content || !viewport) return;
  // Content top sits at the viewport's top when the offset is 0; scrolling down raises the offset.
  const float offset = content->anchoredPosition().y;
  const float viewHeight = viewport->rect().height;
  // Both bounds are row indexes widened by one row. With h 244, offset 548 and a view height of
  // 976, first is 1 and last is 7, so indexes 1 to 6 are active: four rows in view and one spare
  // at each end.
  const float first = (offset - kContentTop) / h - 1;
  const float last = (offset + viewHeight - kContentTop) / h + 1;
  for (const auto& item : shopItems_) {
    Engine::GameObject* row = item->row();
    if (!row) continue;
    const float index = static_cast<float>(item->level - 1);
    const bool visible = index + 1 > first && index < last;
    if (row->activeSelf() != visible) row->SetActive(visible);
  }
}

// ---------------------------------------------------------------- showing

void ShopUI::OnShow() {
  Common::GameCore::AudioMgr::Instance().PlayClipById(kShowClip);
  GameToPlatform::Upload103("all_interface_show", "", "Shop");
  if (MainUI* main = MainUI::Instance()) main->HightLikeItem(true);
  const int32_t passLevel = GameDataPrefs::Instance().PassLevel();
  // Repaints the rows built so far, as the player level may have changed since the last showing;
  // rows built later read it in BuildRow.
  for (const auto& item : shopItems_) item->Show(passLevel);
  ScrollToPassLevel();
}

void ShopUI::OnClose() {
  if (MainUI* main = MainUI::Instance()) main->HightLikeItem(false);
}

void RegisterShopUI() { Common::GameCore::MVC::ViewClasses::Register<ShopUI>(); }

}  // namespace Pasture::UI
