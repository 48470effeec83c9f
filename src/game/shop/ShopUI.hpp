#pragma once
// The shop: every animal level for likes, one row per level ("UI/ShopUI", a sub-dialog). Each
// purchase of a level makes its next one dearer by a fixed factor; the main screen's quick purchase
// uses the same prices.
//
// The list keeps all 50 rows but only those in (or next to) the viewport are active, so layout and
// drawing cost the few visible rows whatever the list's length.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/BigInt.hpp"
#include "engine/resources/Template.hpp"
#include "engine/routine/Routine.hpp"
#include "framework/ui/Dialog.hpp"
#include "game/shop/ShopItem.hpp"

namespace Engine {
class RectTransform;
class ScrollRect;
}  // namespace Engine

namespace Pasture::UI {

class ShopUI : public Common::GameCore::MVC::Dialog {
 public:
  static constexpr const char* kCloseBt = "Frame/CloseBt";
  static constexpr const char* kScroll = "Frame/Scroll";
  static constexpr const char* kContent = "Frame/Scroll/Viewport/Content";
  static constexpr int kShowClip = 2;
  static constexpr int kBuyClip = 9;
  // Rows built per batch while the list is made, and the wait between batches.
  static constexpr int kRowsPerBatch = 5;
  static constexpr float kBatchWait = 0.02f;
  // Height the content gets beyond its rows, and the part of it above the first row.
  static constexpr float kContentExtra = 120;
  static constexpr float kContentTop = 60;

  // The open (or loaded) shop, or nullptr.
  static ShopUI* Instance();

  // The current price of one animal of `level`: its baseCost x (growth ^ purchases, in single
  // precision, x 10, truncated to 32 bits) / 10.
  static Engine::BigInt GetTargetValue(int32_t level);
  // The factor of that formula: trunc(growth ^ purchases x 10) in single precision, at most
  // 2147483647.
  static int32_t PriceFactor(float growth, int32_t purchases);
  // A purchase of `level` at `price` was placed on the board: pays it, counts it, renews the shown
  // prices (this row and the quick purchase), plays the buying clip and reports it.
  static void PayPurchase(int32_t level, const Engine::BigInt& price);

  std::string Path() const override { return "UI/ShopUI"; }
  Common::GameCore::MVC::EViewType ViewType() const override { return Common::GameCore::MVC::EViewType::SubDialog; }
  void Init() override;
  void OnShow() override;
  void OnClose() override;
  void OnDispose() override {}
  void OnBack() override { PressBack(kCloseBt); }

  // The vertical normalised scroll position that brings the player level into view.
  static float ScrollPositionFor(int32_t passLevel, float h);
  // Activates the rows that overlap the viewport (one row of margin each way) and deactivates the rest.
  void RefreshVisibleRows();
  // Rows built so far, in level order.
  const std::vector<std::unique_ptr<ShopItem>>& shopItems() const { return shopItems_; }
  ShopItem* ItemOf(int32_t level) const;
  bool RowsBuilt() const { return static_cast<int32_t>(shopItems_.size()) >= kLevels; }
  // Builds every row that is still missing now (instead of over the next frames).
  void BuildAllRows();
  Engine::ScrollRect* scroll() const;

  float h = 244;

 private:
  static constexpr int32_t kLevels = 50;
  Engine::Routine BuildRowsIE();
  void BuildRow(int32_t level);
  void ScrollToPassLevel();
  Engine::RectTransform* ContentRect() const;

  std::vector<std::unique_ptr<ShopItem>> shopItems_;
  Engine::TemplatePtr rowTemplate_;
  Engine::Handle<Engine::GameObject> content_;
  Engine::Handle<Engine::ScrollRect> scroll_;
  Engine::RoutineHandle buildCor_;
};

// Registers ShopUI by class name (for UIMgr::GetView by name and the automation's `open`).
void RegisterShopUI();

}  // namespace Pasture::UI
