#pragma once
// The main screen laid over the board ("UI/MainUI" on the main canvas, opened by the board when the
// game scene starts and never closed).
//
// Built: the counters of likes, coins, diamonds and the production speed, the release button that
// shows while an animal is dragged, the like pop-ups over producing animals, the level badges under
// the animals and the reward icons that fly into the counters; the economy side (production
// amounts, the double-likes and automatic-merge countdowns, free production, the online timer).
// The feature buttons of the bottom bar (shop, boosts, online bonus, free production, quick
// purchase) are not built yet: what they would show is kept as state here (texts as language ids
// with their time argument, fills, icons, animation flags), and the calls into them are recorded in
// the hook log.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/BigInt.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/Text.hpp"
#include "framework/ui/BaseView.hpp"
#include "framework/ui/ViewHandle.hpp"
#include "game/board/Tables.hpp"

namespace Engine {
class Camera;
class GroupFader;
}  // namespace Engine

namespace Pasture::Game {
class UnitObj;
}

namespace Pasture::UI {

class MainUI;

// A like pop-up: "+amount" rising over a producing animal (or the release button), then back to the
// idle queue.
class PoolLikeItem {
 public:
  void Init(MainUI& mainUI, Engine::GameObject& game);
  // `pos`: anchored position in the pop-up parent; `num`: the amount, already formatted.
  void ShowAnim(Engine::Vec2 pos, const std::string& num);
  void Hide();
  Engine::GameObject* game() const { return game_.Get(); }

 private:
  Common::GameCore::MVC::ViewHandleOf<MainUI> mainUI_;
  Engine::Handle<Engine::GameObject> game_;
  Engine::Handle<Engine::Text> text_;
  Engine::Handle<Engine::GroupFader> groupFader_;
};

// A level badge ("Lv.7") under an animal.
class PoolLevelItem {
 public:
  void Init(MainUI& mainUI, Engine::GameObject& game);
  void ShowAnim(Engine::Vec2 pos, int32_t level);
  void Hide();
  Engine::GameObject* game() const { return game_.Get(); }
  std::string Text() const;

 private:
  Common::GameCore::MVC::ViewHandleOf<MainUI> mainUI_;
  Engine::Handle<Engine::GameObject> game_;
  Engine::Handle<Engine::Text> text_;
};

class MainUI : public Common::GameCore::MVC::BaseView {
 public:
  // Controls, by child path.
  static constexpr const char* kLikeCountText = "Panel/Like/LikeCountText";
  static constexpr const char* kLikeSpeedText = "Panel/Like/LikeSpeedText";
  static constexpr const char* kCoinText = "Panel/Coin/Text";
  static constexpr const char* kCoinIcon = "Panel/Coin/Icon";
  static constexpr const char* kDiamondText = "Panel/Diamond/Text";
  static constexpr const char* kDiamondIcon = "Panel/Diamond/Icon";
  static constexpr const char* kReleaseBt = "Panel/Bottom/ReleaseBt";
  static constexpr const char* kQuickPurchaseBt = "Panel/Bottom/QuickPurchaseBt";
  static constexpr const char* kLikePool = "LikePool";
  static constexpr const char* kLevelPool = "LevelPool";
  // Templates of the pop-up and the badge.
  static constexpr const char* kLikeTemplate = "UI/MainUI_LikeItem";
  static constexpr const char* kLevelTemplate = "UI/MainUI_LevelItem";
  // Icons that fly into the counters.
  static constexpr const char* kCoinItem = "Prefabs/UI/CoinItem";
  static constexpr const char* kDiamondItem = "Prefabs/UI/DiamondItem";
  static constexpr const char* kLikeItem = "Prefabs/UI/LikeItem";

  // The open screen, or nullptr before the board opened it (or when its template is missing).
  static MainUI* Instance();

  std::string Path() const override { return "UI/MainUI"; }
  EViewType ViewType() const override { return EViewType::Main; }
  void Init() override;
  void OnShow() override;
  void OnClose() override {}
  void UpdateData(int code) override {}
  void OnDispose() override;

  // ---- production
  // Likes of one animal of level objNum in one 2-second cycle (double likes included).
  Engine::BigInt GetLikeCount(int32_t objNum) const;
  // The shown speed: the cycle's amounts of the animals that still exist, halved (truncating).
  void RefreshLikeSpeed(const std::vector<Engine::Handle<Game::UnitObj>>& unitObjs);
  Engine::BigInt GetLikeSpeed() const { return likeSpeedBig; }
  // Pays one animal's cycle amount.
  void ShowLikeItem(Game::UnitObj* unitObj);
  // Pays the release value of level (its baseCost).
  void ShowLikeItem_Release(int32_t level);

  // ---- boosts
  void RefreshLikeDoubled();
  void RefreshAutoMerge();
  Engine::Routine LikeDoubleSpeedDownCountIE();
  Engine::Routine AutoMergeDownCountIE();

  // ---- free production and the online bonus
  Engine::Routine OutputIE();
  Engine::Routine OnLineAddIE();
  // Places the prepared free unit on a random free ground; false (timer stays full) when none is free.
  bool Output();
  // Prepares the next free unit: a gift box when isGiftTest, else by the player level's gift chance.
  void SetOutput(bool isGiftTest);
  void ClearOnLineAwardTime() { onlineTime = 0; }
  bool IsOpenoutput() const { return isOpenoutput; }
  void SetIsOpenoutput(bool open) { isOpenoutput = open; }

  // ---- counters (rewritten from the store)
  void RefreshLike();
  void RefreshCoin();
  void RefreshDiamond();

  // ---- the board's calls
  // Show the release button and hide the quick purchase / the reverse.
  void MouseDown();
  void MouseUp();
  bool IsReleaseShown() const;
  void ShowlevelItem(Game::UnitObj* unitObj);
  void HideLevelItem(Game::UnitObj* unitObj);
  // The badge of an animal, or nullptr.
  const PoolLevelItem* LevelItemOf(const Game::UnitObj* unitObj) const;
  // Icons of the reward fly from `startPos` (interface world position) into its counter, which is
  // refreshed when they arrive. Card rewards fly nothing here.
  void RewardGoods(RewardType rewardType, Engine::Vec3 startPos, int count);
  // 15 icons from the middle of the screen.
  void RewardGoods(RewardType rewardType);

  // ---- not built yet (recorded in the hook log)
  void RefreshUpLevel();
  // The fly box's check whether it may start waiting (after the player level changed).
  void FlyBoxRefreshIsOpen();

  // Pop-ups and badges in use or idle (for inspection).
  const std::deque<PoolLikeItem*>& IdleLikeItems() const { return poolLikeItems; }
  size_t LikeItemCount() const { return likeItems_.size(); }
  void ReturnLikeItem(PoolLikeItem& item) { poolLikeItems.push_back(&item); }

  // ---- fields of the production side
  int32_t likeSpeed = 1;
  Engine::BigInt likeSpeedBig;
  Engine::RoutineHandle likeSpeedCor, autoMergeCor;
  int32_t outputTime = 0;
  int32_t maxOutputTime = 10;
  bool isOpenoutput = true;
  bool IsGuide = false;
  int32_t outputLevel = 1;
  bool isGift = false;
  int32_t onlineTime = 0;
  int32_t maxOnlineTime = 5;

  // ---- what the controls would show
  struct ButtonText {
    int textId = 0;    // language text id
    std::string time;  // its time argument ("05:00"), empty when it has none
  };
  ButtonText likeDoubledText, autoMergeText, onlineText;
  bool likeDoubledFill = false, likeDoubledAnim = false;
  bool autoMergeFill = false, autoMergePlay = false;
  float outputFill = 0;      // the free-production gauge, 0 ... 1
  std::string outputIcon;    // "gift" (atlas Main) or "animal_1" (atlas AnimlIcon)
  std::string onlineIcon;    // "btn_box_open" / "btn_box_close"
  bool onlineDD = false;
  float onlineFillTime = 0;  // normalised time of the online fill animation
  // Size of the main canvas' parent in canvas units (converts viewport positions).
  Engine::Vec2 size{1080, 1920};

  // ---- controls
  Engine::Handle<Engine::Text> likeCountText, coinCountText, diamondCountText, likeSpeedText;
  Engine::Handle<Engine::GameObject> releaseBt, quickPurchaseBt;
  Engine::Handle<Engine::GameObject> poolLikeParent, poolLevelParent;

 private:
  PoolLikeItem* TakeLikeItem();
  PoolLevelItem* TakeLevelItem();
  template <typename Item>
  Item* TakeItem(std::deque<Item*>& idle, std::vector<std::unique_ptr<Item>>& all, const Engine::TemplatePtr& tmpl,
                 Engine::GameObject* parent);
  // Viewport point (0 ... 1) to an anchored position of a pop-up or badge.
  Engine::Vec2 ViewportToAnchored(Engine::Vec3 viewport) const;
  Engine::Vec3 TargetOf(RewardType rewardType) const;
  void Arrived(RewardType rewardType);
  // The fill moves to `value` (0.2 s on screen).
  void SetOutputFill(float value);
  void SetOnlineState(bool full, bool force);

  Engine::Handle<Engine::Camera> Cam_obj;
  Engine::TemplatePtr likeTemplate_, levelTemplate_;
  std::vector<std::unique_ptr<PoolLikeItem>> likeItems_;
  std::deque<PoolLikeItem*> poolLikeItems;
  std::vector<std::unique_ptr<PoolLevelItem>> levelItems_;
  std::deque<PoolLevelItem*> poolLevelItems;
  struct Badge {
    Engine::Handle<Game::UnitObj> owner;
    PoolLevelItem* item = nullptr;
  };
  std::unordered_map<const Game::UnitObj*, Badge> poolLevelItemDic;
  bool onlineFull_ = false;
  bool onlineStateShown_ = false;
};

}  // namespace Pasture::UI
