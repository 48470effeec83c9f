#pragma once
// The main screen laid over the board ("UI/MainUI" on the main canvas, opened by the board when the
// game scene starts and never closed): the counters of likes, coins, diamonds and the production
// speed; the bottom bar (shop, free production, quick purchase - replaced by the release button while
// an animal is held -, automatic merge, double likes) with the online bonus and the settings button
// beside it; the gift module's redeem and withdrawal entries (shown only while the gift-card switch
// is on); the like pop-ups over producing animals, the level badges under the animals, and the
// reward icons and cards that fly into the counters and the redeem button. Features the player level
// has not opened yet are tinted grey and answer with a toast. Overlays are placed from the board
// camera whenever the screen's size changes, so they stay with their animals through resizes.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/BigInt.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/Text.hpp"
#include "framework/ui/BaseView.hpp"
#include "framework/ui/ViewHandle.hpp"
#include "game/board/Tables.hpp"
#include "game/rewards/FlyBox.hpp"
#include "game/ui/MainUIPools.hpp"

namespace Engine {
class Camera;
class GroupFader;
}  // namespace Engine

namespace Pasture::Game {
class UnitObj;
}

namespace Pasture::UI {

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
  static constexpr const char* kReleaseText = "Panel/Bottom/ReleaseBt/Value/Text";
  static constexpr const char* kQuickPurchaseBt = "Panel/Bottom/QuickPurchaseBt";
  static constexpr const char* kQuiPurImg = "Panel/Bottom/QuickPurchaseBt/Icon";
  static constexpr const char* kQuiPurText = "Panel/Bottom/QuickPurchaseBt/Price/Text";
  static constexpr const char* kShopBt = "Panel/Bottom/ShopBt";
  static constexpr const char* kShopIcon = "Panel/Bottom/ShopBt/Icon";
  static constexpr const char* kOutputBt = "Panel/Bottom/OutputBt";
  static constexpr const char* kOutputFill = "Panel/Bottom/OutputBt/Fill";
  static constexpr const char* kOutputIcon = "Panel/Bottom/OutputBt/Icon";
  static constexpr const char* kAutoMergeBt = "Panel/Bottom/AutoMergeBt";
  static constexpr const char* kAutoMergeImage = "Panel/Bottom/AutoMergeBt/Image (2)";
  static constexpr const char* kAutoMergeFill = "Panel/Bottom/AutoMergeBt/Fill";
  static constexpr const char* kAutoMergeText = "Panel/Bottom/AutoMergeBt/Label/Text";
  static constexpr const char* kLikeDoubledBt = "Panel/Bottom/LikeDoubledBt";
  static constexpr const char* kLikeDoubledImage = "Panel/Bottom/LikeDoubledBt/Image (2)";
  static constexpr const char* kLikeDoubledFill = "Panel/Bottom/LikeDoubledBt/Fill";
  static constexpr const char* kLikeDoubledText = "Panel/Bottom/LikeDoubledBt/Label/Text";
  static constexpr const char* kOnLineBt = "Panel/OnLineBt";
  static constexpr const char* kOnLineIcon = "Panel/OnLineBt/Icon";
  static constexpr const char* kOnLineFill = "Panel/OnLineBt/Fill";
  static constexpr const char* kOnLineText = "Panel/OnLineBt/Label/Text";
  static constexpr const char* kSettingBt = "Panel/SettingBt";
  static constexpr const char* kRedeemBt = "Panel/RedeemBt";
  static constexpr const char* kRedeemImg = "Panel/RedeemBt/Icon";
  static constexpr const char* kRedeemImgText = "Panel/RedeemBt/Word";
  static constexpr const char* kWithdrawalBt = "Panel/WithdrawalBt";
  static constexpr const char* kWithdrawalImgText = "Panel/WithdrawalBt/Word";
  static constexpr const char* kLikeCanvas = "Panel/Like";
  static constexpr const char* kCardItem = "Prefabs/UI/CardItem";
  // Tint of a feature the player level has not opened.
  static constexpr Engine::Color kLockedTint{0.5f, 0.5f, 0.5f, 1};
  // A price the player cannot pay yet.
  static constexpr Engine::Color kShortTint{1.0f, 0.45f, 0.45f, 1};
  // The pop-ups and badges lie in the panel above the bottom bar (a release pop-up starts over its
  // button) and under the counters and buttons at the top, which the top row's pop-ups rise into.
  static constexpr const char* kLikePool = "Panel/LikePool";
  static constexpr const char* kLevelPool = "Panel/LevelPool";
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
  // The home screen: the back key leaves it standing (there is nothing beneath it to go back to).
  void OnBack() override {}
  void UpdateData(int code) override {}
  void OnDispose() override;
  void OnLanguage() override;
  // Follows the screen's size: the overlays are placed again when it changed.
  bool NeedUpdate() const override { return true; }
  void FrameUpdate() override;

  // ---- production
  // Likes of one animal of level objNum in one 2-second cycle (double likes included).
  // Valid until the next call (the amounts are kept per level).
  const Engine::BigInt& GetLikeCount(int32_t objNum) const;
  // The shown speed: the cycle's amounts of the animals that still exist, halved (truncating).
  void RefreshLikeSpeed(const std::vector<Engine::Handle<Game::UnitObj>>& unitObjs);
  Engine::BigInt GetLikeSpeed() const { return likeSpeedBig; }
  // Pays one animal's cycle amount.
  void ShowLikeItem(Game::UnitObj* unitObj);
  // Pays the release value of level (its baseCost).
  void ShowLikeItem_Release(int32_t level);
  // The pop-up's scale for a board of `columns` columns: neighbours' pop-ups do not overlap.
  static float LikeItemScale(int32_t columns);
  // The start of a pop-up of `width` canvas units (unscaled) whose centre would be at `pos`, moved in
  // so it stays inside a parent `size` wide.
  static Engine::Vec2 KeepInside(Engine::Vec2 pos, float width, float scale, Engine::Vec2 size);
  // Where a pop-up from `source` starts now, or nullopt when there is no camera or button to ask.
  std::optional<Engine::Vec2> LikeItemStart(const PoolLikeItem::Source& source) const;
  // The top edge (viewport height) of the board's ground under a world point, if one is.
  static std::optional<float> GroundTopUnder(const Engine::Camera& cam, Engine::Vec3 world,
                                             const Game::GroundItem* own = nullptr);
  float CurrentLikeItemScale() const;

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
  // `hold` seconds pass before the icons show (a merge keeps its own burst in view first).
  void RewardGoods(RewardType rewardType, Engine::Vec3 startPos, int count, float hold = 0);
  // 15 icons from the middle of the screen.
  void RewardGoods(RewardType rewardType);

  // Tints the features the player level has not opened and renews the quick purchase.
  void RefreshUpLevel();
  // The quick purchase's price in white while the likes pay for it, in red while they fall short.
  void RefreshQuiPurAfford();
  // How often RefreshUpLevel ran (for inspection).
  int upLevelRefreshes = 0;
  // The fly box's check whether it may start waiting (after the player level changed).
  void FlyBoxRefreshIsOpen();
  static constexpr const char* kFlyBox = "Panel/FlyBoxUI";
  FlyBox flyBox;

  // ---- quick purchase
  // The level the quick purchase offers at player level passLevel when it looks at `span` levels
  // ending at the default build level: the cheapest in the shop, the lower level on equal prices.
  static int32_t QuickPurchaseLevel(int32_t passLevel, int32_t span);
  // Renews the offer (level, price, icon, price text).
  void SetQuiPurData();
  Engine::BigInt quiPurValue;
  int32_t quiPurLevel = 1;

  // ---- the buttons' presses (each reports "all_button_click" with its entrance first)
  void OnShopClick();
  void OnOutputClick();
  void OnQuickPurchaseClick();
  void OnAutoMergeClick();
  void OnLikeDoubledClick();
  void OnOnlineClick();
  void OnSettingClick();
  void OnRedeemClick();
  void OnWithdrawalClick();

  // ---- calls of the shop, the dialogs and the tutorial
  // Raises the like counter above the dialogs (its canvas sorts on its own), or back.
  void HightLikeItem(bool isHight);
  bool IsLikeCounterRaised() const;
  // Cards with the given pictures fly from `poss` (interface world positions) into the redeem button.
  void RewardCard(const std::vector<Engine::Vec3>& poss, const std::vector<Engine::SpritePtr>& sprites);
  void GuidePlayerGame12();
  void GuidePlayerGame13();
  void GuideWithdRawal();
  // The redeem and withdrawal entries show exactly while the gift-card switch is on.
  void RefreshGiftIcon();
  Engine::Routine RedeemChangeIE();
  // Whether the feature opened at the level of `type` (1 shop, 2 automatic merge, 3 double likes).
  static bool IsFeatureOpen(Cfg::SystemType type);
  // The screen centre of a control, in interface world units (screen pixels).
  Engine::Vec3 CentreOf(const char* path) const;

  // Pop-ups and badges in use or idle (for inspection).
  const std::deque<PoolLikeItem*>& IdleLikeItems() const { return poolLikeItems; }
  size_t LikeItemCount() const { return likeItems_.size(); }
  // The places and fades of the pop-ups in flight that waited for a look (Engine::ShownValues).
  void WriteLikeItems();
  void ReturnLikeItem(PoolLikeItem& item) { poolLikeItems.push_back(&item); }
  // Plays the pop-ups in flight on by `dt` seconds (each frame, after the tweens); false when none is
  // left in flight.
  bool AdvanceLikeItems(double dt);
  // Puts the component that plays the pop-ups on their parent (at Init, so it has started before the
  // first pop-up needs it).
  void PrepareLikeFlight();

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
  // What the release button pays for the animal held now ("+470"), empty when none is held.
  std::string releaseValue;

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
  // Places the pop-ups in flight again (after a resize).
  void PlaceLikeItems();
  Engine::Vec3 TargetOf(RewardType rewardType) const;
  void Arrived(RewardType rewardType);
  // The fill moves to `value` (0.2 s on screen).
  void SetOutputFill(float value);
  void SetOnlineState(bool full, bool force);
  void PresentLikeDoubled();
  void PresentAutoMerge();
  void Connect(const char* path, const char* entrance, void (MainUI::*action)());
  void ShowButtonText(const char* path, const ButtonText& text);
  void ShowButtonText(Engine::Text* label, const ButtonText& text);
  void SetImageColor(const char* path, Engine::Color color);
  void SetFill(const char* path, bool shown, float amount);
  void SetFill(Engine::Image* fill, bool shown, float amount);
  void PlayTrigger(const char* path, const char* trigger);
  void SetAnimatorBool(const char* path, const char* name, bool value);
  // The doubled likes' button is shown again every second: its parts are looked up by path once and
  // kept (again once one is gone).
  Engine::Handle<Engine::Text> likeDoubledLabel_;
  Engine::Handle<Engine::Image> likeDoubledFill_;
  Engine::Handle<Engine::Animator> likeDoubledAnimator_;
  // Takes the size of the main canvas' parent; true when it changed.
  bool ReadSize();
  // Places every badge again (after a resize).
  void PlaceBadges();
  void StartRedeemCarousel();

 public:
  // The screen rectangles (bottom-left origin) of the board's grounds; empty outside the game scene.
  static std::vector<Engine::Rect> GroundScreenRects();
  // The gift module's two entries stand in a column left of the board; where that column would
  // cover a ground (a narrow screen, a wide board) they move up beside the settings button and the
  // online gift, between the counters and the board.
  void PlaceSideEntries();
  // Whether the entries stand in the top row now.
  bool SideEntriesInTopRow() const { return sideInTopRow_; }

 private:
  std::optional<Engine::Vec2> redeemHome_, withdrawalHome_;
  int32_t sideGrounds_ = -1;
  bool sideInTopRow_ = false;
  bool sideAgain_ = false;
  std::optional<bool> quiPurAffordShown_;

  Engine::RoutineHandle redeemCor_;
  Engine::TweenHandle outputFillTween_;
  uint64_t screenSeen_ = 0;

  Engine::Handle<Engine::Camera> Cam_obj;
  Engine::TemplatePtr likeTemplate_, levelTemplate_;
  std::vector<std::unique_ptr<PoolLikeItem>> likeItems_;
  // GetLikeCount by level as last worked out, with what it was worked out from (every animal asks
  // on every cycle, twice: for its pop-up and for the like speed).
  struct LikeAmount {
    const Cfg::AnimalTypeCfg* row = nullptr;
    Engine::BigInt earn;
    int32_t speed = 0;
    Engine::BigInt amount;
  };
  mutable std::unordered_map<int32_t, LikeAmount> likeAmounts_;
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
