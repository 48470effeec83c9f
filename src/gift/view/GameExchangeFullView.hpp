#pragma once
// The exchange screen: three tabs, one per chosen partner game, and under the selected tab its rows.
// Goods mode lists the goods that cost gems, coins or a level; skin mode the selected game's skins,
// which cost fragments. The selected tab is kept for the whole run.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/core/Math.hpp"
#include "engine/resources/Template.hpp"
#include "engine/tween/Tweens.hpp"
#include "framework/ui/FullView.hpp"
#include "gift/view/GameExchangeItem.hpp"

namespace Engine {
class GameObject;
class Image;
class ScrollRect;
}  // namespace Engine

namespace GameGift::View {

class GameExchangeFullView : public Common::GameCore::MVC::FullView {
 public:
  static constexpr int kTabs = 3;
  static constexpr int kFlightPictures = 15;
  static constexpr const char* kFragmentTemplate = "Prefabs/UI/FragmentsItem";

  std::string Path() const override { return "UI/GameExchangeFullView"; }
  EViewType ViewType() const override { return EViewType::Middle; }
  bool NeedUpdate() const override { return true; }

  using FullView::Open;
  void Open(bool isGoods, bool isLocal);
  void Show() override;
  void ShowRefresh();
  void GameTypeClick(int i);
  void ChangeClick(int i);
  void RefreshTabImg();
  void RefreshAllItemData();
  void IDInputEnd() { RefreshAllItemData(); }
  void GetNewFragments(int key, float addValue);
  void Die(int itemKey);
  Engine::SequenceHandle FlyAnim(Engine::Vec3 endPos, std::function<void()> onComplete);
  // The flight of `count` pooled pictures from `start` to `end` under `parent`; the last one's sequence.
  static Engine::SequenceHandle FlyPictures(Engine::GameObject* parent, Engine::Vec3 start, Engine::Vec3 end, int count);

  static int GetGameType();
  static std::string GetAssetName(int key);
  static std::string GetAssetBannerName(int key);
  Engine::Vec3 GetTopPos() const;
  Engine::Vec3 GetItemPos() const;
  Engine::Vec3 GetBackPos() const;
  void SetGuide(bool guide) { isGuide = guide; }
  bool IsGuide() const { return isGuide; }
  bool IsGoods() const { return isGoods; }
  void OnClickClose(Engine::GameObject* btn);
  void HintClick(Engine::GameObject* btn);

  void AdjustSafeArea() override;
  void Init() override;
  void OnShow() override {}
  void UpdateData(int code) override {}
  void OnClose() override;
  void OnDispose() override {}
  void FrameUpdate() override;
  void OnBack() override { PressBack("Panel/Top/Close"); }

  // Rows built so far for tab `i` (empty when none).
  const std::vector<std::unique_ptr<GameExchangeItem>>& Items(int i) const;
  const std::vector<int>& Keys(int i) const { return keys_dic[static_cast<size_t>(i)]; }
  GameExchangeItem* ItemOf(int key) const;

  static int lastClickIndex;

 private:
  Engine::GameObject* Page(int i) const;

  std::vector<Engine::Handle<Engine::GameObject>> gameTypeBts;
  std::map<int, std::vector<std::unique_ptr<GameExchangeItem>>> gameExchangeItems;
  // Rows taken out while one of their own buttons ran; freed at the next selection or close.
  std::vector<std::unique_ptr<GameExchangeItem>> dying_;
  Engine::Handle<Engine::GameObject> lastGameTypeObj;
  Engine::Handle<Engine::ScrollRect> scrollRect;
  Engine::Handle<Engine::GameObject> item_Goods, item_Skin;
  Engine::TemplatePtr goodsRow_, skinRow_;
  std::vector<std::vector<int>> keys_dic = std::vector<std::vector<int>>(kTabs);
  Engine::Handle<Engine::GameObject> closeBt;
  Engine::Handle<Engine::Image> banner;
  bool isGoods = true;
  bool isGuide = false;
  std::vector<int> isPxList;
};

}  // namespace GameGift::View
