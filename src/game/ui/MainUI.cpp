#include "game/ui/MainUI.hpp"

#include <algorithm>

#include "engine/core/GroupFader.hpp"
#include "engine/core/Random.hpp"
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
#include "framework/ui/UIMgr.hpp"
#include "game/board/CameraMgr.hpp"
#include "game/board/GameControl.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/GroundItem.hpp"
#include "game/board/UnitObj.hpp"
#include "game/board/Utils.hpp"
#include "game/board/UtilsUi.hpp"
#include "game/hooks/HookLog.hpp"
#include "game/hooks/ViewState.hpp"

namespace Pasture::UI {
namespace {

using Common::GameCore::AudioMgr;
using Common::GameCore::UIMgr;
using Manage::GameDataPrefs;
using Hooks::HookLog;

constexpr int kTextAutoMergeOff = 20104;
constexpr int kTextLikeDoubledOff = 20105;
constexpr int kTextOnlineWaiting = 20106;
constexpr int kTextOnlineReady = 20103;
constexpr int kTextTimeLeft = 20107;
constexpr int kClipRelease = 6;
constexpr int kClipOutput = 8;
constexpr int kClipCoinsArrived = 5;
constexpr int kClipDiamondsArrived = 4;
constexpr int kOutputVibration = 30;
constexpr int kArrivalVibration = 20;
constexpr int kCentreFlightIcons = 15;
// Pop-ups rise this far (canvas units) over their lifetime and start this far (viewport) above the
// animal; badges sit this far (viewport) below the ground's centre, by columns.
constexpr float kPopRise = 60;
constexpr float kPopRiseTime = 0.8f;
constexpr float kPopFadeTime = 0.1f;
constexpr float kPopRaise = 0.03f;

float BadgeDrop(int32_t columns) {
  if (columns >= 5) return -0.018f;
  if (columns == 4) return -0.021f;
  return -0.025f;
}

Engine::RectTransform* RectOf(Engine::GameObject* go) {
  return go ? dynamic_cast<Engine::RectTransform*>(&go->transform()) : nullptr;
}

const Cfg::AnimalTypeCfg* AnimalRow(int32_t level) {
  return Common::GameCore::ConfigMgr::Instance().GetConfig<Cfg::AnimalTypeCfg>(level);
}

}  // namespace

// ---------------------------------------------------------------- pop-ups and badges

void PoolLikeItem::Init(MainUI& mainUI, Engine::GameObject& game) {
  mainUI_ = Common::GameCore::MVC::ViewHandleOf<MainUI>(mainUI);
  game_ = Engine::Handle<Engine::GameObject>(&game);
  Engine::GameObject* label = Common::GameCore::MVC::BaseView::Find(&game, "Text", false);
  text_ = Engine::Handle<Engine::Text>(label ? label->GetComponent<Engine::Text>() : nullptr);
  Engine::GroupFader* fader = game.GetComponent<Engine::GroupFader>();
  if (!fader) fader = &game.AddComponent<Engine::GroupFader>();
  groupFader_ = Engine::Handle<Engine::GroupFader>(fader);
}

void PoolLikeItem::ShowAnim(Engine::Vec2 pos, const std::string& num) {
  Engine::GameObject* go = game_.Get();
  Engine::RectTransform* rect = RectOf(go);
  if (!go || !rect) return;
  go->SetActive(true);
  go->transform().SetAsLastSibling();
  rect->SetAnchoredPosition(pos);
  if (Engine::Text* text = text_.Get()) text->SetText("+" + num);
  Engine::GroupFader* fader = groupFader_.Get();
  if (fader) {
    fader->SetAlpha(0);
    Engine::DOFade(*fader, 1, kPopFadeTime);
  }
  // The rise moves the anchored position, which the layout pass keeps whatever the parent's size.
  Engine::Handle<Engine::GameObject> handle = game_;
  auto getY = [handle] {
    Engine::RectTransform* r = RectOf(handle.Get());
    return r ? r->anchoredPosition().y : 0.0f;
  };
  auto setY = [handle](float y) {
    if (Engine::RectTransform* r = RectOf(handle.Get())) r->SetAnchoredPosition({r->anchoredPosition().x, y});
  };
  Engine::Tweens::To(getY, setY, pos.y + kPopRise, kPopRiseTime).SetTarget(go).OnComplete([this] {
    if (Engine::GroupFader* f = groupFader_.Get()) {
      Engine::DOFade(*f, 0, kPopFadeTime).OnComplete([this] { Hide(); });
    } else {
      Hide();
    }
  });
}

void PoolLikeItem::Hide() {
  if (Engine::GameObject* go = game_.Get()) go->SetActive(false);
  if (MainUI* main = mainUI_.Get()) main->ReturnLikeItem(*this);
}

void PoolLevelItem::Init(MainUI& mainUI, Engine::GameObject& game) {
  mainUI_ = Common::GameCore::MVC::ViewHandleOf<MainUI>(mainUI);
  game_ = Engine::Handle<Engine::GameObject>(&game);
  Engine::GameObject* label = Common::GameCore::MVC::BaseView::Find(&game, "Text", false);
  text_ = Engine::Handle<Engine::Text>(label ? label->GetComponent<Engine::Text>() : nullptr);
}

void PoolLevelItem::ShowAnim(Engine::Vec2 pos, int32_t level) {
  Engine::GameObject* go = game_.Get();
  if (!go) return;
  go->SetActive(true);
  if (Engine::RectTransform* rect = RectOf(go)) rect->SetAnchoredPosition(pos);
  if (Engine::Text* text = text_.Get()) text->SetText("Lv." + std::to_string(level));
}

void PoolLevelItem::Hide() {
  if (Engine::GameObject* go = game_.Get()) go->SetActive(false);
}

std::string PoolLevelItem::Text() const {
  const Engine::Text* text = text_.Get();
  return text ? text->text() : std::string();
}

// ---------------------------------------------------------------- set-up

MainUI* MainUI::Instance() {
  UIMgr* mgr = UIMgr::Get();
  if (!mgr) return nullptr;
  auto it = mgr->AllViewDict().find("MainUI");
  if (it == mgr->AllViewDict().end()) return nullptr;
  auto* view = dynamic_cast<MainUI*>(it->second.get());
  return view && view->IsLoaded() ? view : nullptr;
}

void MainUI::Init() {
  likeCountText = Engine::Handle<Engine::Text>(Find<Engine::Text>(kLikeCountText));
  likeSpeedText = Engine::Handle<Engine::Text>(Find<Engine::Text>(kLikeSpeedText));
  coinCountText = Engine::Handle<Engine::Text>(Find<Engine::Text>(kCoinText));
  diamondCountText = Engine::Handle<Engine::Text>(Find<Engine::Text>(kDiamondText));
  releaseBt = Engine::Handle<Engine::GameObject>(Find(kReleaseBt));
  quickPurchaseBt = Engine::Handle<Engine::GameObject>(Find(kQuickPurchaseBt));
  poolLikeParent = Engine::Handle<Engine::GameObject>(Find(kLikePool));
  poolLevelParent = Engine::Handle<Engine::GameObject>(Find(kLevelPool));
  auto& res = Common::GameCore::ResMgr::Instance();
  likeTemplate_ = res.LoadTemplate(kLikeTemplate);
  levelTemplate_ = res.LoadTemplate(kLevelTemplate);

  if (CameraMgr* cameras = CameraMgr::Instance()) Cam_obj = cameras->cam_Obj;
  if (Engine::GameObject* canvas = UIMgr::Instance().MainCanvas(); canvas && canvas->parent()) {
    const Engine::Rect r = Engine::UILayoutMath::RectOf(*canvas->parent());
    if (r.width > 0 && r.height > 0) size = {r.width, r.height};
  }

  maxOnlineTime = Cfg::SystemCfg::GetInt(Cfg::SystemType::_111);
  likeDoubledText = {kTextLikeDoubledOff, {}};
  autoMergeText = {kTextAutoMergeOff, {}};
  StartRoutine(OnLineAddIE());
  StartRoutine(OutputIE());
  RefreshLike();
  RefreshCoin();
  RefreshDiamond();
  RefreshLikeDoubled();
  RefreshAutoMerge();
  SetOutput(false);
  MouseUp();
  // Every write of the likes through the refreshing setter rewrites the counter.
  GameDataPrefs::SetLikeRefreshHook([] {
    if (MainUI* main = MainUI::Instance()) main->RefreshLike();
  });
}

void MainUI::OnDispose() {
  // The pop-ups and badges go with the view's object; their records stay until the view is deleted.
  GameDataPrefs::SetLikeRefreshHook({});
}

void MainUI::OnShow() {
  Common::AppFace::Instance().Upload("all_interface_show", "Main", "", "", "");
  RefreshUpLevel();
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  // Until both tutorials are done the free production waits one second short of its end.
  if (!prefs.Guide_GameGift() || !prefs.Guide_PlayerGame()) IsGuide = true;
}

// ---------------------------------------------------------------- production

Engine::BigInt MainUI::GetLikeCount(int32_t objNum) const {
  const Cfg::AnimalTypeCfg* row = AnimalRow(objNum);
  if (!row) return {};
  return row->EarnSpeedBig() * likeSpeed;
}

void MainUI::RefreshLikeSpeed(const std::vector<Engine::Handle<Game::UnitObj>>& unitObjs) {
  Engine::BigInt sum;
  for (const auto& h : unitObjs) {
    if (const Game::UnitObj* unit = h.Get()) sum += GetLikeCount(unit->obj_Num);
  }
  likeSpeedBig = sum / Engine::BigInt(2);
  if (Engine::Text* text = likeSpeedText.Get()) text->SetText(Utils::ToKMBTShow(likeSpeedBig) + "/s");
}

void MainUI::ShowLikeItem(Game::UnitObj* unitObj) {
  if (!unitObj) return;
  const Engine::BigInt amount = GetLikeCount(unitObj->obj_Num);
  if (const Engine::Camera* cam = Cam_obj.Get()) {
    Engine::Vec3 vp = cam->WorldToViewportPoint(unitObj->transform().position());
    vp.y += kPopRaise;
    if (PoolLikeItem* item = TakeLikeItem()) item->ShowAnim(ViewportToAnchored(vp), Utils::ToKMBTShow(amount));
  }
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  prefs.SetLikeCountBig(prefs.LikeCountBig() + amount);
}

void MainUI::ShowLikeItem_Release(int32_t level) {
  const Cfg::AnimalTypeCfg* row = AnimalRow(level);
  const Engine::BigInt amount = row ? row->BaseCostBig() : Engine::BigInt();
  // The pop-up rises over the release button (screen space: the interface draws without a camera).
  if (Engine::RectTransform* rect = RectOf(releaseBt.Get())) {
    const Engine::Rect r = rect->screenRect();
    const Engine::Vec2 screen = Engine::Canvas::screenSize();
    if (screen.x > 0 && screen.y > 0) {
      const Engine::Vec3 vp{(r.x + r.width / 2) / screen.x, (r.y + r.height / 2) / screen.y + kPopRaise, 0};
      if (PoolLikeItem* item = TakeLikeItem()) item->ShowAnim(ViewportToAnchored(vp), Utils::ToKMBTShow(amount));
    }
  }
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  prefs.SetLikeCountBig(prefs.LikeCountBig() + amount);
  AudioMgr::Instance().PlayClipById(kClipRelease);
}

Engine::Vec2 MainUI::ViewportToAnchored(Engine::Vec3 viewport) const { return {viewport.x * size.x, viewport.y * size.y}; }

PoolLikeItem* MainUI::TakeLikeItem() {
  return TakeItem(poolLikeItems, likeItems_, likeTemplate_, poolLikeParent.Get());
}

PoolLevelItem* MainUI::TakeLevelItem() {
  return TakeItem(poolLevelItems, levelItems_, levelTemplate_, poolLevelParent.Get());
}

// The oldest idle item, or a new copy of the template under `parent` (nullptr when either is missing).
template <typename Item>
Item* MainUI::TakeItem(std::deque<Item*>& idle, std::vector<std::unique_ptr<Item>>& all, const Engine::TemplatePtr& tmpl,
                       Engine::GameObject* parent) {
  if (!idle.empty()) {
    Item* item = idle.front();
    idle.pop_front();
    return item;
  }
  if (!tmpl || !parent) return nullptr;
  Engine::GameObject* copy = Engine::Instantiate(*tmpl, parent);
  if (!copy) return nullptr;
  all.push_back(std::make_unique<Item>());
  all.back()->Init(*this, *copy);
  return all.back().get();
}

// ---------------------------------------------------------------- boosts

void MainUI::RefreshLikeDoubled() {
  likeDoubledAnim = false;
  likeDoubledFill = false;
  if (GameDataPrefs::Instance().Time_LikeOutputSpeed() <= 0) return;
  if (likeSpeedCor) StopRoutine(likeSpeedCor);
  likeSpeedCor = StartRoutine(LikeDoubleSpeedDownCountIE());
}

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
      co_return;
    }
    likeSpeed = 2;
    likeDoubledFill = true;
    likeDoubledAnim = true;
    likeDoubledText = {kTextTimeLeft, Utils::GetTimeText(static_cast<double>(t))};
    co_await Engine::WaitForSeconds(1);
  }
}

void MainUI::RefreshAutoMerge() {
  autoMergePlay = false;
  autoMergeFill = false;
  if (GameDataPrefs::Instance().Time_AutoMerge() <= 0) return;
  if (autoMergeCor) StopRoutine(autoMergeCor);
  autoMergeCor = StartRoutine(AutoMergeDownCountIE());
}

Engine::Routine MainUI::AutoMergeDownCountIE() {
  for (;;) {
    // Neither time nor merges go while a dialog covers the board.
    const bool paused = Hooks::ViewState::IsDialogOpen();
    GameDataPrefs& prefs = GameDataPrefs::Instance();
    const int64_t t = prefs.Time_AutoMerge();
    if (!paused) prefs.SetTime_AutoMerge(t - 1);
    if (t <= 0) {
      autoMergeText = {kTextAutoMergeOff, {}};
      autoMergeFill = false;
      autoMergePlay = false;
      co_return;
    }
    autoMergeFill = true;
    autoMergePlay = true;
    autoMergeText = {kTextTimeLeft, Utils::GetTimeText(static_cast<double>(t))};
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
    if (outputTime >= maxOutputTime) Output();
    if (IsGuide) {
      outputTime = maxOutputTime - 1;
    } else if (isOpenoutput) {
      outputTime += 1;
    }
    outputTime = std::clamp(outputTime, 0, maxOutputTime);
    SetOutputFill(maxOutputTime > 0 ? static_cast<float>(outputTime) / static_cast<float>(maxOutputTime) : 1.0f);
  }
}

bool MainUI::Output() {
  Game::GameControl* board = Game::GameControl::Instance();
  if (!board) return false;
  const bool placed = isGift ? board->AddGiftObj(outputLevel, nullptr) : board->AddUnitObj(outputLevel, nullptr, false);
  if (!placed) return false;
  Common::GameCore::AudioMgr::Instance().PlayClipById(kClipOutput);
  Common::GameCore::AudioMgr::Instance().Vibrate(kOutputVibration);
  outputTime = 0;
  SetOutput(false);
  return true;
}

void MainUI::SetOutput(bool isGiftTest) {
  const Cfg::AnimalTypeCfg* row = AnimalRow(GameDataPrefs::Instance().PassLevel());
  isGift = isGiftTest;
  if (!isGift) isGift = Engine::Random::Value() < (row ? row->GiftboxRate() : 0.0);
  if (isGift) {
    const int low = row ? row->GiftboxLvMin() : 1;
    const int high = row ? std::max(row->GiftboxLvMax(), low) : low;
    outputLevel = std::clamp(Engine::Random::Range(low, high + 1), 1, GameDataPrefs::MaxLevel);
    outputIcon = "gift";
  } else {
    outputLevel = 1;
    outputIcon = "animal_1";
  }
}

void MainUI::SetOutputFill(float value) { outputFill = std::clamp(value, 0.0f, 1.0f); }

Engine::Routine MainUI::OnLineAddIE() {
  for (;;) {
    co_await Engine::WaitForSeconds(1);
    onlineTime = std::min(onlineTime + 1, maxOnlineTime);
    const bool full = onlineTime >= maxOnlineTime;
    if (full) {
      onlineText = {kTextOnlineReady, {}};
    } else {
      onlineText = {kTextOnlineWaiting, Utils::GetTimeText(static_cast<double>(maxOnlineTime - onlineTime))};
    }
    SetOnlineState(full, !onlineStateShown_);
    onlineFillTime = maxOnlineTime > 0
                         ? std::min(static_cast<float>(onlineTime) / static_cast<float>(maxOnlineTime), 0.99f)
                         : 0.99f;
  }
}

void MainUI::SetOnlineState(bool full, bool force) {
  if (!force && full == onlineFull_) return;
  onlineFull_ = full;
  onlineStateShown_ = true;
  onlineIcon = full ? "btn_box_open" : "btn_box_close";
  onlineDD = full;
}

// ---------------------------------------------------------------- counters

void MainUI::RefreshLike() {
  if (Engine::Text* text = likeCountText.Get()) text->SetText(Utils::ToKMBTShow(GameDataPrefs::Instance().LikeCountBig()));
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

void MainUI::ShowlevelItem(Game::UnitObj* unitObj) {
  if (!unitObj) return;
  Game::GameControl* board = Game::GameControl::Instance();
  const Engine::Camera* cam = Cam_obj.Get();
  const Game::GroundItem* ground = unitObj->groundItem.Get();
  if (!board || !cam || !ground) return;
  PoolLevelItem* item = nullptr;
  if (auto it = poolLevelItemDic.find(unitObj); it != poolLevelItemDic.end()) {
    // An entry whose animal is gone belongs to an earlier object at the same address.
    if (it->second.owner.Get() == unitObj) item = it->second.item;
    else poolLevelItems.push_back(it->second.item), poolLevelItemDic.erase(it);
  }
  if (!item) {
    item = TakeLevelItem();
    if (!item) return;
    poolLevelItemDic[unitObj] = {Engine::Handle<Game::UnitObj>(unitObj), item};
  }
  Engine::Vec3 vp = cam->WorldToViewportPoint(ground->transform().position());
  vp.y += BadgeDrop(board->rcCount());
  item->ShowAnim(ViewportToAnchored(vp), unitObj->obj_Num);
}

void MainUI::HideLevelItem(Game::UnitObj* unitObj) {
  auto it = poolLevelItemDic.find(unitObj);
  if (it == poolLevelItemDic.end()) return;
  it->second.item->Hide();
  poolLevelItems.push_back(it->second.item);
  poolLevelItemDic.erase(it);
}

const PoolLevelItem* MainUI::LevelItemOf(const Game::UnitObj* unitObj) const {
  auto it = poolLevelItemDic.find(unitObj);
  return it == poolLevelItemDic.end() || it->second.owner.Get() != unitObj ? nullptr : it->second.item;
}

void MainUI::RefreshUpLevel() { HookLog::Record("MainUI.RefreshUpLevel"); }

Engine::Vec3 MainUI::TargetOf(RewardType rewardType) const {
  const char* path = rewardType == RewardType::Coin      ? kCoinIcon
                     : rewardType == RewardType::Diamond ? kDiamondIcon
                                                         : kLikeCountText;
  // From the rectangle as it stands (interface world positions are screen pixels), not from the last
  // layout pass, which a headless screen runs only when input needs it.
  Engine::RectTransform* rect = RectOf(Find(path));
  if (!rect) return {};
  const Engine::Vec2 c = rect->screenRect().center();
  return {c.x, c.y, 0};
}

void MainUI::RewardGoods(RewardType rewardType) {
  Engine::RectTransform* rect = RectOf(root());
  const Engine::Vec2 c = rect ? rect->screenRect().center() : Engine::Vec2{};
  RewardGoods(rewardType, {c.x, c.y, 0}, kCentreFlightIcons);
}

void MainUI::RewardGoods(RewardType rewardType, Engine::Vec3 startPos, int count) {
  const char* icon = rewardType == RewardType::Coin      ? kCoinItem
                     : rewardType == RewardType::Diamond ? kDiamondItem
                     : rewardType == RewardType::Like    ? kLikeItem
                                                         : nullptr;
  if (!icon) return;  // cards fly into the redeem button elsewhere
  // The screen may be gone by the time the icons land (a relaunch): look it up again then.
  UtilsUi::FlyAnim(startPos, TargetOf(rewardType), icon, count, [rewardType] {
    if (MainUI* main = MainUI::Instance()) main->Arrived(rewardType);
  });
}

void MainUI::Arrived(RewardType rewardType) {
  AudioMgr& audio = AudioMgr::Instance();
  audio.Vibrate(kArrivalVibration);
  WaitForSeconds(0.1f, [] { AudioMgr::Instance().Vibrate(kArrivalVibration); });
  WaitForSeconds(0.2f, [] { AudioMgr::Instance().Vibrate(kArrivalVibration); });
  auto play = [this](const char* path) {
    Engine::GameObject* icon = Find(path);
    if (auto* animator = icon ? icon->GetComponent<Engine::Animator>() : nullptr) animator->SetTrigger("Play");
  };
  switch (rewardType) {
    case RewardType::Like: RefreshLike(); break;
    case RewardType::Coin:
      audio.PlayClipById(kClipCoinsArrived);
      play(kCoinIcon);
      RefreshCoin();
      break;
    case RewardType::Diamond:
      audio.PlayClipById(kClipDiamondsArrived);
      RefreshDiamond();
      play(kDiamondIcon);
      break;
    case RewardType::Card: break;
  }
}

void MainUI::FlyBoxRefreshIsOpen() { HookLog::Record("FlyBox.RefreshIsOpen"); }

}  // namespace Pasture::UI
