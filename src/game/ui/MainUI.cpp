/*
 * Runs the main screen: it finds the controls by child path, keeps the once-a-second countdowns
 * going and answers the buttons. Init collects handles, wires the buttons and starts the routines;
 * from then on routines, taps and board calls change fields such as outputTime, likeDoubledText or
 * quiPurValue first, and small helpers then copy those fields to the controls. Amounts and
 * remaining times live in GameDataPrefs, whose like-refresh hook leads back into RefreshLike and
 * from there into the colour of the quick-purchase price. The free production is shared by
 * OutputIE and OnOutputClick, which both fill outputTime and place the prepared unit through
 * Output. FrameUpdate does its full work only when the screen serial changes, cameras before
 * overlays.
 */
#include "game/ui/MainUI.hpp"

#include "game/ui/MainUIDetail.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/GroupFader.hpp"
#include "engine/core/Random.hpp"
#include "engine/device/Device.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Template.hpp"
#include "engine/tween/Shortcuts.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/world/Camera.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/core/AppFace.hpp"
#include "framework/resources/ResMgr.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/board/CameraMgr.hpp"
#include "game/board/GameControl.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/GroundItem.hpp"
#include "game/board/UnitObj.hpp"
#include "game/board/Utils.hpp"
#include "game/board/UtilsUi.hpp"
#include "framework/ui/widgets/UIButton.hpp"
#include "game/board/ResGameMgr.hpp"
#include "game/bonus/BonusUI.hpp"
#include "game/rewards/AutoMergeUI.hpp"
#include "game/rewards/DoubelLikesUI.hpp"
#include "game/flow/GiftControl.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/flow/GiftCardABTest.hpp"
#include "game/tutorial/GuideUI.hpp"
#include "game/flow/CallTrace.hpp"
#include "game/seat/SeatUI.hpp"
#include "game/flow/ViewState.hpp"
#include "game/shop/ShopUI.hpp"
#include "game/ui/GameToast.hpp"
#include "game/ui/SettingUI.hpp"
#include "game/ui/language/LanguageMgr.hpp"

namespace Pasture::UI {
namespace {

using Common::GameCore::AudioMgr;
using Common::GameCore::UIMgr;
using Manage::GameDataPrefs;
using Pasture::CallTrace;
using MainUIDetail::AnimalRow;
using MainUIDetail::RectOf;

// kTextOnlineWaiting and kTextTimeLeft are formatted with a time and kTextLocked with the level
// that opens the feature; the other texts here are shown without an argument, so their words must
// not need one.
constexpr int kTextAutoMergeOff = 20104;
constexpr int kTextLikeDoubledOff = 20105;
constexpr int kTextOnlineWaiting = 20106;
constexpr int kTextOnlineReady = 20103;
constexpr int kTextTimeLeft = 20107;
constexpr int kTextOnlineNotReady = 40001;
constexpr int kTextLocked = 40004;
constexpr int kTextTooFewLikes = 40006;
constexpr int kTextBoardFull = 40007;
// The free production gains this many seconds per tap; its fill moves in this time.
constexpr int kOutputTapSeconds = 2;
// Shorter than the one-second step of OutputIE, so the gauge has settled before the next step
// moves it again.
constexpr float kFillTime = 0.2f;
// The tutorial's hand points this far (interface world units, screen pixels of the reference
// height) above the output and quick-purchase buttons.
constexpr float kGuideRaise12 = 0.1f;
constexpr float kGuideRaise13 = 0.2f;
constexpr int kClipOutput = 8;
constexpr int kOutputVibration = 30;
}  // namespace

// ---------------------------------------------------------------- set-up

MainUI* MainUI::Instance() {
  UIMgr* mgr = UIMgr::Get();
  if (!mgr) return nullptr;
  // The manager holds one view of a class: the one found last stays it for as long as it lives (a
  // deleted view's handle is empty at once). Pop-ups and counters ask many times a second.
  static Common::GameCore::MVC::ViewHandleOf<MainUI> found;
  MainUI* view = found.Get();
  // The dictionary is searched by name only when the kept handle is empty, which is at the first
  // call and after the view was deleted.
  if (!view) {
    auto it = mgr->AllViewDict().find("MainUI");
    if (it == mgr->AllViewDict().end()) return nullptr;
    view = dynamic_cast<MainUI*>(it->second.get());
    if (view) found = Common::GameCore::MVC::ViewHandleOf<MainUI>(*view);
  }
  // The handle is kept even while the view is still loading, so the loaded state is asked on each
  // call; callers get nullptr until then.
  return view && view->IsLoaded() ? view : nullptr;
}

void MainUI::Init() {
  // Toasts leave the board free, as they leave the buttons.
  Common::GameCore::MVC::Toast::SetKeepClear(&MainUI::GroundScreenRects);
  // The handles are taken before any Refresh call below, because those calls write through them
  // and silently do nothing on an empty handle.
  likeCountText = Engine::Handle<Engine::Text>(Find<Engine::Text>(kLikeCountText));
  likeSpeedText = Engine::Handle<Engine::Text>(Find<Engine::Text>(kLikeSpeedText));
  coinCountText = Engine::Handle<Engine::Text>(Find<Engine::Text>(kCoinText));
  diamondCountText = Engine::Handle<Engine::Text>(Find<Engine::Text>(kDiamondText));
  releaseBt = Engine::Handle<Engine::GameObject>(Find(kReleaseBt));
  quickPurchaseBt = Engine::Handle<Engine::GameObject>(Find(kQuickPurchaseBt));
  poolLikeParent = Engine::Handle<Engine::GameObject>(Find(kLikePool));
  poolLevelParent = Engine::Handle<Engine::GameObject>(Find(kLevelPool));
  // On a board of four or five columns an animal's head nearly touches the badge of the animal above
  // it, so a rising pop-up crosses that badge: the badges draw over the pop-ups, which pass behind
  // them and come out above.
  if (Engine::GameObject* badges = poolLevelParent.Get(); badges && poolLikeParent.Get()) {
    badges->transform().SetSiblingIndex(poolLikeParent->transform().GetSiblingIndex() + 1);
  }
  auto& res = Common::GameCore::ResMgr::Instance();
  likeTemplate_ = res.LoadTemplate(kLikeTemplate);
  PrepareLikeFlight();
  levelTemplate_ = res.LoadTemplate(kLevelTemplate);

  if (CameraMgr* cameras = CameraMgr::Instance()) Cam_obj = cameras->cam_Obj;
  ReadSize();
  // The first frame fits the cameras and places the overlays whatever the screen's history.
  screenSeen_ = std::numeric_limits<uint64_t>::max();

  Connect(kShopBt, "Main_Shop", &MainUI::OnShopClick);
  Connect(kOutputBt, "Main_Output", &MainUI::OnOutputClick);
  Connect(kQuickPurchaseBt, "Main_QuickPurchase", &MainUI::OnQuickPurchaseClick);
  Connect(kAutoMergeBt, "Main_AutoMerge", &MainUI::OnAutoMergeClick);
  Connect(kLikeDoubledBt, "Main_LikeDoubled", &MainUI::OnLikeDoubledClick);
  Connect(kOnLineBt, "Main_OnLine", &MainUI::OnOnlineClick);
  Connect(kSettingBt, "Main_Setting", &MainUI::OnSettingClick);
  Connect(kRedeemBt, "Main_Redeem", &MainUI::OnRedeemClick);
  Connect(kWithdrawalBt, "Main_Withdrawal", &MainUI::OnWithdrawalClick);

  // Replaces the field's default of 5 before OnLineAddIE starts, since that routine measures its
  // progress against it.
  maxOnlineTime = Cfg::SystemCfg::GetInt(Cfg::SystemType::_111);
  // Both texts need an id before RefreshLikeDoubled and RefreshAutoMerge present them:
  // ShowButtonText ignores a text whose id is 0.
  likeDoubledText = {kTextLikeDoubledOff, {}};
  autoMergeText = {kTextAutoMergeOff, {}};
  // Both loops wait a second before their first step, so onlineText still has id 0 until then and
  // the label keeps what its template says.
  StartRoutine(OnLineAddIE());
  StartRoutine(OutputIE());
  RefreshLike();
  RefreshCoin();
  RefreshDiamond();
  RefreshLikeDoubled();
  RefreshAutoMerge();
  SetQuiPurData();
  // Prepares the first free unit, so that outputLevel and isGift are settled before the gauge can
  // fill.
  SetOutput(false);
  MouseUp();
  StartRedeemCarousel();
  RefreshGiftIcon();
  if (Engine::GameObject* box = Find(kFlyBox)) flyBox.Init(*this, *box);
  // Every write of the likes through the refreshing setter rewrites the counter.
  GameDataPrefs::SetLikeRefreshHook([] {
    // Asks for the view on each call instead of capturing `this`, so a write of the likes while no
    // loaded view exists does nothing here.
    if (MainUI* main = MainUI::Instance()) main->RefreshLike();
  });
}

// The hook belongs to GameDataPrefs as a whole and would outlive this view, so it is emptied here;
// the Init of a later view sets it again.
void MainUI::OnDispose() {
  // The pop-ups and badges go with the view's object; their records stay until the view is deleted.
  GameDataPrefs::SetLikeRefreshHook({});
}

void MainUI::OnShow() {
  Common::AppFace::Instance().Upload("all_interface_show", "Main", "", "", "");
  // The texts are written again from the fields, which hold the current state of both boosts
  // whether or not a countdown is running.
  ShowButtonText(kLikeDoubledText, likeDoubledText);
  ShowButtonText(kAutoMergeText, autoMergeText);
  RefreshUpLevel();
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  // Until both tutorials are done the free production waits one second short of its end.
  if (!prefs.Guide_GameGift() || !prefs.Guide_PlayerGame()) IsGuide = true;
}

// ---------------------------------------------------------------- production

const Engine::BigInt& MainUI::GetLikeCount(int32_t objNum) const {
  // The result is a reference, so an unknown level needs an object that outlives the call; it
  // yields this empty amount instead of an error.
  static const Engine::BigInt kNone;
  const Cfg::AnimalTypeCfg* row = AnimalRow(objNum);
  if (!row) return kNone;
  LikeAmount& known = likeAmounts_[objNum];
  // The product is worked out again when the table row, its earning or the boost factor differs
  // from what the kept amount was made of. The earning is compared by value as well, so a row
  // changed in place is noticed. With an earning of 5 and likeSpeed going from 1 to 2, the kept 5
  // is replaced by 10.
  if (known.row != row || known.speed != likeSpeed || known.earn != row->EarnSpeedBig()) {
    known.row = row;
    known.earn = row->EarnSpeedBig();
    known.speed = likeSpeed;
    known.amount = row->EarnSpeedBig() * likeSpeed;
  }
  return known.amount;
}

void MainUI::RefreshLikeSpeed(const std::vector<Engine::Handle<Game::UnitObj>>& unitObjs) {
  Engine::BigInt sum;
  for (const auto& h : unitObjs) {
    // A handle whose animal is gone gives nullptr and adds nothing.
    if (const Game::UnitObj* unit = h.Get()) sum += GetLikeCount(unit->obj_Num);
  }
  // The halving comes once, after the sum: amounts of 3 and 5 give 8 / 2 = 4, while halving each
  // first would lose a like to truncation and give 1 + 2 = 3.
  likeSpeedBig = sum / Engine::BigInt(2);
  if (Engine::Text* text = likeSpeedText.Get()) text->SetText(Utils::ToKMBTShow(likeSpeedBig) + "/s");
}

// ---------------------------------------------------------------- boosts

void MainUI::RefreshLikeDoubled() {
  // The button is first shown as not running; when time is left, the countdown started below
  // switches the fill and the animation on again.
  likeDoubledAnim = false;
  likeDoubledFill = false;
  PresentLikeDoubled();
  if (GameDataPrefs::Instance().Time_LikeOutputSpeed() <= 0) return;
  // An earlier countdown has to stop first: two of them would each take a second off the same
  // stored time and the boost would end twice as fast.
  if (likeSpeedCor) StopRoutine(likeSpeedCor);
  likeSpeedCor = StartRoutine(LikeDoubleSpeedDownCountIE());
}

// Runs one pass per second and shows the time as it was before the subtraction. With 3 seconds
// stored, the passes show 3, 2 and 1 with double likes; the fourth reads 0, writes -1, returns the
// factor to 1 and ends. Since the stored time can go below zero, it has to be tested with <= 0 and
// not with == 0.
Engine::Routine MainUI::LikeDoubleSpeedDownCountIE() {
  for (;;) {
    GameDataPrefs& prefs = GameDataPrefs::Instance();
    const int64_t t = prefs.Time_LikeOutputSpeed();
    prefs.SetTime_LikeOutputSpeed(t - 1);
    if (t <= 0) {
      likeDoubledText = {kTextLikeDoubledOff, {}};
      likeSpeed = 1;
      likeDoubledFill = false;
      likeDoubledAnim = false;
      PresentLikeDoubled();
      co_return;
    }
    // GetLikeCount notices the new factor by itself, because it compares likeSpeed with the one
    // its kept amount was made with.
    likeSpeed = 2;
    likeDoubledFill = true;
    likeDoubledAnim = true;
    likeDoubledText = {kTextTimeLeft, Utils::GetTimeText(static_cast<double>(t))};
    PresentLikeDoubled();
    co_await Engine::WaitForSeconds(1);
  }
}

void MainUI::RefreshAutoMerge() {
  autoMergePlay = false;
  autoMergeFill = false;
  PresentAutoMerge();
  if (GameDataPrefs::Instance().Time_AutoMerge() <= 0) return;
  // As with the double likes, a second countdown beside the old one would take the time off twice,
  // and it would also merge twice a second.
  if (autoMergeCor) StopRoutine(autoMergeCor);
  autoMergeCor = StartRoutine(AutoMergeDownCountIE());
}

// Works like the countdown of the double likes, but each unpaused pass with time left also asks
// the board for a merge, so 3 seconds bring three requests. While paused the routine keeps
// looping: the label repeats the same time, nothing is subtracted, and the count goes on from
// there after the dialog closes.
Engine::Routine MainUI::AutoMergeDownCountIE() {
  for (;;) {
    // Neither time nor merges go while a dialog covers the board.
    const bool paused = ViewState::IsDialogOpen();
    GameDataPrefs& prefs = GameDataPrefs::Instance();
    const int64_t t = prefs.Time_AutoMerge();
    if (!paused) prefs.SetTime_AutoMerge(t - 1);
    if (t <= 0) {
      autoMergeText = {kTextAutoMergeOff, {}};
      autoMergeFill = false;
      autoMergePlay = false;
      PresentAutoMerge();
      co_return;
    }
    autoMergeFill = true;
    autoMergePlay = true;
    autoMergeText = {kTextTimeLeft, Utils::GetTimeText(static_cast<double>(t))};
    PresentAutoMerge();
    // Uses the value read at the top of the pass, so one pass either takes a second and merges or
    // does neither.
    if (!paused) {
      if (Game::GameControl* board = Game::GameControl::Instance()) board->AutoMerge();
    }
    co_await Engine::WaitForSeconds(1);
  }
}

// ---------------------------------------------------------------- free production, online bonus

Engine::Routine MainUI::OutputIE() {
  for (;;) {
    co_await Engine::WaitForSeconds(1);
    // The test stands before the step, so a gauge that reaches its end stays full for one pass
    // before the unit is placed. With a maximum of 10, a pass that places a unit sets 0 and then
    // adds 1; nine more passes bring it to 10 and the next one places again. When no ground is
    // free, Output fails, the clamp below holds the value at 10 and each pass tries again.
    if (outputTime >= maxOutputTime) Output();
    // Holding the gauge one short keeps the loop from placing a unit on its own; with a maximum of
    // 10 it is set back to 9 on each pass.
    if (IsGuide) {
      outputTime = maxOutputTime - 1;
    } else if (isOpenoutput) {
      outputTime += 1;
    }
    outputTime = std::clamp(outputTime, 0, maxOutputTime);
    // A maximum of 0 would divide by zero, so the gauge then counts as full.
    SetOutputFill(maxOutputTime > 0 ? static_cast<float>(outputTime) / static_cast<float>(maxOutputTime) : 1.0f);
  }
}

bool MainUI::Output() {
  Game::GameControl* board = Game::GameControl::Instance();
  if (!board) return false;
  const bool placed = isGift ? board->AddGiftObj(outputLevel, nullptr) : board->AddUnitObj(outputLevel, nullptr, false);
  // Everything after this point belongs to a placed unit. On failure the time and the prepared
  // unit stay as they are, so the next try offers the same unit rather than drawing a new one.
  if (!placed) return false;
  Common::GameCore::AudioMgr::Instance().PlayClipById(kClipOutput);
  Common::GameCore::AudioMgr::Instance().Vibrate(kOutputVibration);
  outputTime = 0;
  SetOutput(false);
  return true;
}

// Chooses kind, level and icon name of the next free unit and then shows its picture. A plain unit
// has level 1; a gift draws its level from the range in the table row of the player's level.
void MainUI::SetOutput(bool isGiftTest) {
  const Cfg::AnimalTypeCfg* row = AnimalRow(GameDataPrefs::Instance().PassLevel());
  isGift = isGiftTest;
  // The chance is drawn only when a gift is not already asked for; without a table row it counts
  // as 0.
  if (!isGift) isGift = Engine::Random::Value() < (row ? row->GiftboxRate() : 0.0);
  if (isGift) {
    const int low = row ? row->GiftboxLvMin() : 1;
    // The upper level is never below the lower one, so a row with minimum 3 and maximum 2 draws
    // from 3 to 3. The + 1 in the draw lets the upper level itself come up, and the clamp keeps
    // the result within the existing levels.
    const int high = row ? std::max(row->GiftboxLvMax(), low) : low;
    outputLevel = std::clamp(Engine::Random::Range(low, high + 1), 1, GameDataPrefs::MaxLevel);
    outputIcon = "gift";
  } else {
    outputLevel = 1;
    outputIcon = "animal_1";
  }
  Engine::Image* icon = Find<Engine::Image>(kOutputIcon);
  Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance();
  // The unit is already decided here, so a missing control or atlas costs only the picture and
  // Output still works.
  if (!icon || !res) return;
  if (isGift) {
    icon->SetSprite(res->LoadAtlasSprite(Mgr::AtlasType::Main, outputIcon));
    if (Engine::RectTransform* rect = icon->rectTransform()) rect->SetAnchoredPosition({0, 37});
    // Has to follow SetSprite, as the native size is that of the sprite the image holds at that
    // moment.
    icon->SetNativeSize();
  } else {
    icon->SetSprite(res->LoadAtlasSprite(Mgr::AtlasType::AnimlIcon, outputIcon));
    if (Engine::RectTransform* rect = icon->rectTransform()) UtilsUi::SetPosWh(*rect, 1, 1);
  }
}

void MainUI::SetOutputFill(float value) {
  // The field takes the target at once, while the image on screen reaches it over kFillTime.
  outputFill = std::clamp(value, 0.0f, 1.0f);
  Engine::Image* fill = Find<Engine::Image>(kOutputFill);
  if (!fill) return;
  // The running movement is dropped where it is, without jumping to its end, so the new one sets
  // out from the amount now on screen; two at once would pull the fill in different directions.
  outputFillTween_.Kill(false);
  // The tween holds a handle rather than the pointer, so an image deleted during the movement is
  // simply skipped.
  Engine::Handle<Engine::Image> handle(fill);
  outputFillTween_ = Engine::Tweens::To([handle] { return handle ? handle->fillAmount() : 0.0f; },
                                        [handle](float v) {
                                          if (Engine::Image* img = handle.Get()) img->SetFillAmount(v);
                                        },
                                        outputFill, kFillTime)
                         .SetTarget(&fill->gameObject());
}

Engine::Routine MainUI::OnLineAddIE() {
  for (;;) {
    co_await Engine::WaitForSeconds(1);
    // The time stops at its maximum and stays there until ClearOnLineAwardTime sets it to 0; the
    // following pass then counts 1 and, with a longer maximum, shows the closed box again.
    onlineTime = std::min(onlineTime + 1, maxOnlineTime);
    const bool full = onlineTime >= maxOnlineTime;
    if (full) {
      onlineText = {kTextOnlineReady, {}};
    } else {
      onlineText = {kTextOnlineWaiting, Utils::GetTimeText(static_cast<double>(maxOnlineTime - onlineTime))};
    }
    // The first pass is forced: onlineFull_ starts as false, so without it a bonus that is not
    // ready would look unchanged and never get its icon.
    SetOnlineState(full, !onlineStateShown_);
    // The fill stops at 0.99 even when the bonus is ready: 3 of 5 seconds give 0.6, 5 of 5 give
    // 0.99 and not 1.
    onlineFillTime = maxOnlineTime > 0
                         ? std::min(static_cast<float>(onlineTime) / static_cast<float>(maxOnlineTime), 0.99f)
                         : 0.99f;
    ShowButtonText(kOnLineText, onlineText);
    SetFill(kOnLineFill, true, onlineFillTime);
  }
}

void MainUI::SetOnlineState(bool full, bool force) {
  // The routine calls this every second, but the sprite and the animator are touched only when the
  // state flips or the call is forced.
  if (!force && full == onlineFull_) return;
  onlineFull_ = full;
  onlineStateShown_ = true;
  onlineIcon = full ? "btn_box_open" : "btn_box_close";
  onlineDD = full;
  if (Engine::Image* icon = Find<Engine::Image>(kOnLineIcon)) {
    if (Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance()) icon->SetSprite(res->LoadAtlasSprite(Mgr::AtlasType::Main, onlineIcon));
  }
  SetAnimatorBool(kOnLineBt, "DD", onlineDD);
}

void MainUI::PresentLikeDoubled() {
  // An empty handle means first use or a deleted control; either way the lookup is repeated, and a
  // control that is still missing is passed on as nullptr, which the helpers accept.
  Engine::Text* label = likeDoubledLabel_.Get();
  if (!label) {
    label = Find<Engine::Text>(kLikeDoubledText);
    likeDoubledLabel_ = Engine::Handle<Engine::Text>(label);
  }
  ShowButtonText(label, likeDoubledText);
  Engine::Image* fill = likeDoubledFill_.Get();
  if (!fill) {
    fill = Find<Engine::Image>(kLikeDoubledFill);
    likeDoubledFill_ = Engine::Handle<Engine::Image>(fill);
  }
  SetFill(fill, likeDoubledFill, 1);
  Engine::Animator* animator = likeDoubledAnimator_.Get();
  if (!animator) {
    Engine::GameObject* go = Find(kLikeDoubledBt);
    animator = go ? go->GetComponent<Engine::Animator>() : nullptr;
    likeDoubledAnimator_ = Engine::Handle<Engine::Animator>(animator);
  }
  static const std::string kPlay = "Play";
  // An animator without this parameter is left alone instead of being set.
  if (animator && animator->HasParameter(kPlay)) animator->SetBool(kPlay, likeDoubledAnim);
}

void MainUI::PresentAutoMerge() {
  ShowButtonText(kAutoMergeText, autoMergeText);
  SetFill(kAutoMergeFill, autoMergeFill, 1);
  SetAnimatorBool(kAutoMergeBt, "Play", autoMergePlay);
}

// ---------------------------------------------------------------- counters

void MainUI::RefreshLike() {
  if (Engine::Text* text = likeCountText.Get()) text->SetText(Utils::ToKMBTShow(GameDataPrefs::Instance().LikeCountNow()));
  // Likes that were just earned or spent can carry the player across the offered price, so the
  // price's colour is checked with each rewrite of the counter.
  RefreshQuiPurAfford();
}

void MainUI::RefreshCoin() {
  if (Engine::Text* text = coinCountText.Get()) text->SetText(Utils::ToCoinShow(GameDataPrefs::Instance().CoinCount()));
}

void MainUI::RefreshDiamond() {
  if (Engine::Text* text = diamondCountText.Get()) {
    text->SetText(Utils::ToDiamondShow(GameDataPrefs::Instance().DiamondCount()));
  }
}

// ---------------------------------------------------------------- the board's calls

void MainUI::MouseDown() {
  // The release button says what it pays for the animal in hand.
  releaseValue.clear();
  if (Game::GameControl* board = Game::GameControl::Instance()) {
    // The board's handle may be empty when nothing is held or the animal is gone; releaseValue
    // then stays empty.
    if (const Game::UnitObj* held = board->dragUnitObj.Get()) {
      if (const Cfg::AnimalTypeCfg* row = AnimalRow(held->obj_Num)) releaseValue = "+" + Utils::ToKMBTShow(row->BaseCostBig());
    }
  }
  // Written even when the value is empty, so the amount of the animal held before does not remain
  // on the button.
  if (Engine::Text* text = Find<Engine::Text>(kReleaseText)) text->SetText(releaseValue);
  if (Engine::GameObject* go = releaseBt.Get()) go->SetActive(true);
  if (Engine::GameObject* go = quickPurchaseBt.Get()) go->SetActive(false);
}

void MainUI::MouseUp() {
  if (Engine::GameObject* go = releaseBt.Get()) go->SetActive(false);
  if (Engine::GameObject* go = quickPurchaseBt.Get()) go->SetActive(true);
}

bool MainUI::IsReleaseShown() const {
  const Engine::GameObject* go = releaseBt.Get();
  return go && go->activeSelf();
}

// Shows which features the player's level has opened. Init does not call it; OnShow does, and it
// has to run again after the level changes because nothing here watches the level.
void MainUI::RefreshUpLevel() {
  ++upLevelRefreshes;
  auto tint = [](Cfg::SystemType type) { return IsFeatureOpen(type) ? Engine::Color::White() : kLockedTint; };
  SetImageColor(kShopIcon, tint(Cfg::SystemType::_1));
  SetImageColor(kLikeDoubledImage, tint(Cfg::SystemType::_3));
  SetImageColor(kAutoMergeImage, tint(Cfg::SystemType::_2));
  // The grey of the picture alone left the bright button around it looking ready: a locked
  // feature's whole button, its label included, is drawn in grey.
  const std::pair<const char*, Cfg::SystemType> buttons[] = {
      {kShopBt, Cfg::SystemType::_1}, {kAutoMergeBt, Cfg::SystemType::_2}, {kLikeDoubledBt, Cfg::SystemType::_3}};
  for (const auto& [path, type] : buttons) {
    if (auto* button = Find<Common::GameCore::UIButton>(path)) {
      if (IsFeatureOpen(type)) {
        button->ToColor();
      } else {
        button->ToGrey();
      }
    }
  }
  // The levels the quick purchase chooses from are counted back from the player's level, so a new
  // level can bring a new offer.
  SetQuiPurData();
}

void MainUI::RefreshQuiPurAfford() {
  // Likes equal to the price are enough, the same limit as in OnQuickPurchaseClick.
  const bool affordable = GameDataPrefs::Instance().LikeCountNow() >= quiPurValue;
  // This runs with each refresh of the likes, so the text is left alone while the answer stays the
  // same. The empty optional stands for a colour not yet decided and lets the first check through.
  if (quiPurAffordShown_ && *quiPurAffordShown_ == affordable) return;
  quiPurAffordShown_ = affordable;
  if (Engine::Text* text = Find<Engine::Text>(kQuiPurText)) text->SetColor(affordable ? Engine::Color::White() : kShortTint);
}

// The configured value is the first level that has the feature: with 5 configured, level 4 is
// locked and level 5 is open.
bool MainUI::IsFeatureOpen(Cfg::SystemType type) {
  return GameDataPrefs::Instance().PassLevel() >= Cfg::SystemCfg::GetInt(type);
}

// ---------------------------------------------------------------- quick purchase

int32_t MainUI::QuickPurchaseLevel(int32_t passLevel, int32_t span) {
  // Example: player level 10 and a span of 3 give last = 8 and first = 6, so the levels 6, 7 and 8
  // are compared. Low levels stop at 1: player level 2 gives 1 for both ends, and the loop does
  // not run. The span is expected to be at least 1.
  const int32_t last = std::max(passLevel - 2, 1);
  const int32_t first = std::max(last - span + 1, 1);
  int32_t best = first;
  Engine::BigInt bestPrice = ShopUI::GetTargetValue(first);
  for (int32_t level = first + 1; level <= last; ++level) {
    Engine::BigInt price = ShopUI::GetTargetValue(level);
    // The comma keeps both assignments under the one condition; best and bestPrice must change
    // together, or later levels would be compared with the wrong price.
    if (price < bestPrice) best = level, bestPrice = std::move(price);
  }
  return best;
}

// Level and price are stored before anything is drawn, because a tap buys exactly what these two
// fields hold, even if a control is missing.
void MainUI::SetQuiPurData() {
  quiPurLevel = QuickPurchaseLevel(GameDataPrefs::Instance().PassLevel(), Cfg::SystemCfg::GetInt(Cfg::SystemType::_103));
  quiPurValue = ShopUI::GetTargetValue(quiPurLevel);
  if (Engine::Image* icon = Find<Engine::Image>(kQuiPurImg)) {
    if (Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance()) {
      icon->SetSprite(res->LoadAtlasSprite(Mgr::AtlasType::AnimlIcon, "animal_" + std::to_string(quiPurLevel)));
    }
    if (Engine::RectTransform* rect = icon->rectTransform()) UtilsUi::SetPosWh(*rect, quiPurLevel, 0.8f);
  }
  if (Engine::Text* text = Find<Engine::Text>(kQuiPurText)) text->SetText(Utils::ToKMBTShow(quiPurValue));
  // Forgets the colour shown for the former price, so the check that follows sets it again even
  // when its answer is the same.
  quiPurAffordShown_.reset();
  RefreshQuiPurAfford();
}

void MainUI::OnQuickPurchaseClick() {
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  // The tutorial step ends with the tap itself, before it is known whether the purchase succeeds.
  if (GuideUI::guideType() == GuideType::_13) {
    GuideUI::ClearGuide(true);
    prefs.SetGuide_PlayerGame(true);
    // A session resumed at this step never saw the output tap that lets the gauge go.
    IsGuide = false;
  }
  if (prefs.LikeCountBig() >= quiPurValue) {
    Game::GameControl* board = Game::GameControl::Instance();
    // The animal is placed first and paid for afterwards, so a purchase that finds no room costs
    // nothing.
    if (board && board->AddUnitObj(quiPurLevel, nullptr, false)) {
      // PayPurchase renews the offer.
      ShopUI::PayPurchase(quiPurLevel, quiPurValue);
      return;
    }
    // A failed placement has two answers: a board that is at its largest can only be reported as
    // full, otherwise the player is offered more seats.
    if (prefs.PD_GroundIsMax()) {
      ShowToast(kTextBoardFull);
    } else {
      MoreSeatUI::Open({});
    }
    return;
  }
  ShowToast(kTextTooFewLikes);
}

// ---------------------------------------------------------------- the other buttons

void MainUI::Connect(const char* path, const char* entrance, void (MainUI::*action)()) {
  auto* button = Find<Common::GameCore::UIButton>(path);
  if (!button) return;  // Find logged what is missing
  // The handler keeps its own copy of the name. It also keeps `this`, so it must not be called
  // once the view is deleted.
  const std::string name = entrance;
  button->OnClick([this, name, action](Engine::GameObject*) {
    // Reported before the action runs, so taps that end in a toast, such as those on a locked
    // feature, are counted too.
    GameToPlatform::Upload103("all_button_click", "", name);
    (this->*action)();
  });
}

void MainUI::OnShopClick() {
  // The button of a locked feature stays tappable; the toast names the level that opens it.
  // OnAutoMergeClick and OnLikeDoubledClick follow the same pattern.
  if (!IsFeatureOpen(Cfg::SystemType::_1)) {
    ShowToast(kTextLocked, {std::to_string(Cfg::SystemCfg::GetInt(Cfg::SystemType::_1))});
    return;
  }
  if (auto* shop = UIMgr::GetView<ShopUI>()) shop->Open();
}

void MainUI::OnAutoMergeClick() {
  if (!IsFeatureOpen(Cfg::SystemType::_2)) {
    ShowToast(kTextLocked, {std::to_string(Cfg::SystemCfg::GetInt(Cfg::SystemType::_2))});
    return;
  }
  AutoMergeUI::OpenDialog();
}

void MainUI::OnLikeDoubledClick() {
  if (!IsFeatureOpen(Cfg::SystemType::_3)) {
    ShowToast(kTextLocked, {std::to_string(Cfg::SystemCfg::GetInt(Cfg::SystemType::_3))});
    return;
  }
  DoubelLikesUI::OpenDialog();
}

void MainUI::OnOnlineClick() {
  // Opening the bonus leaves onlineTime untouched, so the button stays ready until
  // ClearOnLineAwardTime is called.
  if (onlineTime >= maxOnlineTime) {
    if (auto* bonus = UIMgr::GetView<OnlineBounsUI>()) bonus->Open();
  } else {
    ShowToast(kTextOnlineNotReady);
  }
}

void MainUI::OnSettingClick() {
  if (auto* setting = UIMgr::GetView<SettingUI>()) setting->Open();
}

void MainUI::OnRedeemClick() { Pasture::GiftControl::OpenGameExchangeFullView(false); }

void MainUI::OnWithdrawalClick() {
  // The view is opened first because the next tutorial step below points at a position inside it.
  Pasture::GiftControl::OpenGameExchangeFullView(true);
  if (GuideUI::guideType() == GuideType::_0) {
    // Once this is set, GuideWithdRawal returns at once and the step is not shown again.
    GameDataPrefs::Instance().SetGuide_GameGift(true);
    Pasture::GiftControl::MarkExchangeGuided();
    GuideUI::PointAt(GuideType::_1, [] { return std::optional(Pasture::GiftControl::ExchangeTopPosition()); });
  }
}

void MainUI::OnOutputClick() {
  PlayTrigger(kOutputIcon, "Click");
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  if (GuideUI::guideType() == GuideType::_12) {
    // Moves the hand on to the quick purchase and releases the gauge that OutputIE was holding one
    // short of full.
    GuidePlayerGame13();
    IsGuide = false;
    // The tutorial's first purchase is always affordable.
    if (prefs.LikeCountBig() < quiPurValue) prefs.SetLikeCountBig(quiPurValue);
  }
  // A tap on a gauge that is not full only adds time; a tap on a full one places the unit at once.
  // At 9 of 10 a tap gives 11, cut to 10 below, and the unit follows with the next tap or the next
  // pass of OutputIE, whichever comes first.
  if (outputTime < maxOutputTime) {
    outputTime += kOutputTapSeconds;
  } else if (!Output()) {
    if (prefs.PD_GroundIsMax()) {
      ShowToast(kTextBoardFull);
    } else {
      MoreSeatUI::Open({});
    }
  }
  // Both branches pass through here: the tap may have gone beyond the maximum, and a successful
  // Output has set the time to 0.
  outputTime = std::clamp(outputTime, 0, maxOutputTime);
  SetOutputFill(maxOutputTime > 0 ? static_cast<float>(outputTime) / static_cast<float>(maxOutputTime) : 1.0f);
}

// ---------------------------------------------------------------- tutorial anchors, gift entries

Engine::Vec3 MainUI::CentreOf(const char* path) const {
  Engine::RectTransform* rect = RectOf(Find(path));
  // A missing control gives the zero point, which callers cannot tell from a real position at the
  // origin.
  if (!rect) return {};
  const Engine::Vec2 c = rect->screenRect().center();
  return {c.x, c.y, 0};
}

// Where a tutorial step points on the main screen: a control's centre, raised by `raise` interface
// units; asked again when the screen changes size.
static GuideUI::TapWhere MainScreenSpot(const char* path, float raise) {
  // The closure keeps the bare pointer `path`, so the text must live as long as the tutorial may
  // ask; the path constants of MainUI do. The view is looked up on each call, and nullopt is
  // returned while there is none.
  return [path, raise]() -> std::optional<Engine::Vec3> {
    const MainUI* main = MainUI::Instance();
    if (!main) return std::nullopt;
    Engine::Vec3 p = main->CentreOf(path);
    p.y += raise * GuideUI::InterfaceUnit();
    return p;
  };
}

void MainUI::GuidePlayerGame12() { GuideUI::PointAt(GuideType::_12, MainScreenSpot(kOutputBt, kGuideRaise12)); }

void MainUI::GuidePlayerGame13() { GuideUI::PointAt(GuideType::_13, MainScreenSpot(kQuickPurchaseBt, kGuideRaise13)); }

void MainUI::GuideWithdRawal() {
  // A finished step is not pointed at again.
  if (GameDataPrefs::Instance().Guide_GameGift()) return;
  GuideUI::PointAt(GuideType::_0, MainScreenSpot(kWithdrawalBt, 0));
}

void MainUI::RefreshGiftIcon() {
  const bool on = ABTest::GiftCardABTest::Instance().bSwitch();
  if (Engine::GameObject* go = Find(kRedeemBt)) go->SetActive(on);
  if (Engine::GameObject* go = Find(kWithdrawalBt)) go->SetActive(on);
}

void MainUI::StartRedeemCarousel() {
  // With the switch off no routine is started, so switching it on later needs another call of this
  // method.
  if (!ABTest::GiftCardABTest::Instance().bSwitch()) return;
  if (redeemCor_) StopRoutine(redeemCor_);
  redeemCor_ = StartRoutine(RedeemChangeIE());
}

Engine::Routine MainUI::RedeemChangeIE() {
  Engine::Handle<Engine::Image> icon(Find<Engine::Image>(kRedeemImg));
  if (!icon) co_return;
  // The icon starts at size zero so that the first picture grows in like the later ones.
  icon->transform().SetLocalScale({0, 0, 1});
  // Goes round the pictures 0, 1 and 2 without end. Growing lies within the 3 seconds of showing
  // and shrinking takes another 0.3, so each picture has 3.3 seconds and a full round takes 9.9.
  // When a picture is not available, the icon keeps the one before it.
  for (int i = 0;; i = (i + 1) % 3) {
    if (Engine::SpritePtr picture = Pasture::GiftControl::ChosenGoodsPicture(i)) icon->SetSprite(picture);
    if (!icon) co_return;
    Engine::DOScale(icon->transform(), 1.0f, 0.3f);
    co_await Engine::WaitForSeconds(3);
    // The icon may have been deleted during the wait, so the handle is asked again before it is
    // scaled.
    if (!icon) co_return;
    Engine::DOScale(icon->transform(), 0.0f, 0.3f);
    co_await Engine::WaitForSeconds(0.3f);
  }
}

void MainUI::OnLanguage() {
  const std::string code = LanguageMgr::Instance().GetLanguageStr();
  // Only a boost that is not running gets its resting text; a running one keeps its id and time,
  // and is put into the new language from these below.
  if (GameDataPrefs::Instance().Time_LikeOutputSpeed() <= 0) likeDoubledText = {kTextLikeDoubledOff, {}};
  if (GameDataPrefs::Instance().Time_AutoMerge() <= 0) autoMergeText = {kTextAutoMergeOff, {}};
  ShowButtonText(kLikeDoubledText, likeDoubledText);
  ShowButtonText(kAutoMergeText, autoMergeText);
  ShowButtonText(kOnLineText, onlineText);
  if (Mgr::ResGameMgr* res = Mgr::ResGameMgr::Instance()) {
    auto word = [&](const char* path, const std::string& sprite) {
      Engine::Image* image = Find<Engine::Image>(path);
      if (!image) return;
      // The atlas name is the word followed by the language code. If the atlas has no such
      // picture, the present one stays.
      if (Engine::SpritePtr s = res->LoadAtlasSprite(Mgr::AtlasType::Language, sprite + code)) image->SetSprite(s);
    };
    // Only while the entries show: the pictures come with the gift module.
    if (ABTest::GiftCardABTest::Instance().bSwitch()) {
      word(kRedeemImgText, "REDEEM_");
      word(kWithdrawalImgText, "WITHDRAWAl_");
    }
  }
}

// ---------------------------------------------------------------- like counter, cards

void MainUI::HightLikeItem(bool isHight) {
  Engine::GameObject* like = Find(kLikeCanvas);
  if (!like) return;
  auto* canvas = like->GetComponent<Engine::Canvas>();
  // The canvas is added on the first call and kept afterwards; later calls only change its
  // sorting.
  if (!canvas) canvas = &like->AddComponent<Engine::Canvas>();
  // Above every dialog layer while raised.
  canvas->SetSortingOrder(isHight ? 1000 : 0);
  canvas->SetOverrideSorting(isHight);
}

bool MainUI::IsLikeCounterRaised() const {
  Engine::GameObject* like = Find(kLikeCanvas);
  // Without a canvas the counter has never been raised by HightLikeItem, so the answer is false.
  auto* canvas = like ? like->GetComponent<Engine::Canvas>() : nullptr;
  return canvas && canvas->overrideSorting();
}

// ---------------------------------------------------------------- control helpers

void MainUI::ShowButtonText(const char* path, const ButtonText& text) {
  ShowButtonText(Find<Engine::Text>(path), text);
}

void MainUI::ShowButtonText(Engine::Text* label, const ButtonText& text) {
  // An id of 0 marks a text that was not set yet; the label then keeps its present words instead
  // of being emptied.
  if (!label || text.textId == 0) return;
  const LanguageMgr& words = LanguageMgr::Instance();
  // The empty time decides the form: without one the word is shown as it stands, with one it is
  // used as a format for that single argument.
  label->SetText(text.time.empty() ? words.GetWord(text.textId) : words.FormatWord(text.textId, {text.time}));
}

void MainUI::SetImageColor(const char* path, Engine::Color color) {
  if (Engine::Image* image = Find<Engine::Image>(path)) image->SetColor(color);
}

void MainUI::SetFill(const char* path, bool shown, float amount) { SetFill(Find<Engine::Image>(path), shown, amount); }

void MainUI::SetFill(Engine::Image* fill, bool shown, float amount) {
  if (!fill) return;
  // The object is switched only when its state differs, as the routines call this every second;
  // the amount is set in either case, even on a hidden fill.
  if (fill->gameObject().activeSelf() != shown) fill->gameObject().SetActive(shown);
  fill->SetFillAmount(amount);
}

void MainUI::PlayTrigger(const char* path, const char* trigger) {
  Engine::GameObject* go = Find(path);
  if (auto* animator = go ? go->GetComponent<Engine::Animator>() : nullptr) animator->SetTrigger(trigger);
}

void MainUI::SetAnimatorBool(const char* path, const char* name, bool value) {
  Engine::GameObject* go = Find(path);
  if (auto* animator = go ? go->GetComponent<Engine::Animator>() : nullptr) {
    if (animator->HasParameter(name)) animator->SetBool(name, value);
  }
}

// ---------------------------------------------------------------- following the screen

bool MainUI::ReadSize() {
  Engine::GameObject* canvas = UIMgr::Instance().MainCanvas();
  if (!canvas || !canvas->parent()) return false;
  const Engine::Rect r = Engine::UILayoutMath::RectOf(*canvas->parent());
  // An empty rectangle is refused and the former size stays, so positions worked out from it do
  // not all collapse to zero.
  if (r.width <= 0 || r.height <= 0) return false;
  const Engine::Vec2 next{r.width, r.height};
  if (next.x == size.x && next.y == size.y) return false;
  size = next;
  return true;
}

void MainUI::FrameUpdate() {
  const uint64_t serial = Engine::Device::ScreenSizeSerial();
  if (serial == screenSeen_) {
    // A board that was built or grew is laid out anew: the entries follow it. The interface is laid
    // out for a new size after this update, so the entries are placed once more a frame later.
    const Game::GameControl* board = Game::GameControl::Instance();
    // A changed number of grounds turns sideAgain_ from false to true, which lets the next frame
    // in for the second placing and turns it back. After a resize the flag is already true, so
    // just the one repeat follows.
    if ((board && board->GroundCount() != sideGrounds_) || sideAgain_) {
      sideAgain_ = !sideAgain_;
      PlaceSideEntries();
    }
    return;
  }
  sideAgain_ = true;
  // Stored before the placing, so the work is done once per change of the screen and not on each
  // frame.
  screenSeen_ = serial;
  // The board's cameras first: the overlays are placed from them.
  if (CameraMgr* cameras = CameraMgr::Instance()) cameras->FollowScreen();
  // Must come before the three placing calls, as viewport positions are converted with this size.
  // The result is not needed: a new serial moves the cameras, so the overlays are placed even when
  // the size came out the same.
  ReadSize();
  PlaceBadges();
  PlaceLikeItems();
  PlaceSideEntries();
}

void MainUI::FlyBoxRefreshIsOpen() { flyBox.RefreshIsOpen(); }

}  // namespace Pasture::UI
