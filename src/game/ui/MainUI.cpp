#include "game/ui/MainUI.hpp"

#include <algorithm>

#include "engine/core/Random.hpp"
#include "engine/log/Log.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "game/board/GameControl.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/board/UnitObj.hpp"
#include "game/board/Utils.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "game/hooks/Describe.hpp"
#include "game/hooks/HookLog.hpp"
#include "game/hooks/ViewState.hpp"

namespace Pasture::UI {
namespace {

Engine::Handle<MainUI>& Current() {
  static Engine::Handle<MainUI> h;
  return h;
}

using Manage::GameDataPrefs;
using Hooks::HookLog;

constexpr int kTextAutoMergeOff = 20104;
constexpr int kTextLikeDoubledOff = 20105;
constexpr int kTextOnlineWaiting = 20106;
constexpr int kTextOnlineReady = 20103;
constexpr int kTextTimeLeft = 20107;
constexpr int kClipRelease = 6;
constexpr int kClipOutput = 8;
constexpr int kOutputVibration = 30;

const Cfg::AnimalTypeCfg* AnimalRow(int32_t level) {
  return Common::GameCore::ConfigMgr::Instance().GetConfig<Cfg::AnimalTypeCfg>(level);
}

}  // namespace

MainUI* MainUI::Instance() { return Current().Get(); }

void MainUI::Awake() { Current() = Engine::Handle<MainUI>(this); }

void MainUI::Open() {
  if (!inited_) {
    inited_ = true;
    Init();
  }
  OnShow();
}

void MainUI::Init() {
  maxOnlineTime = Cfg::SystemCfg::GetInt(Cfg::SystemType::_111);
  likeDoubledText = {kTextLikeDoubledOff, {}};
  autoMergeText = {kTextAutoMergeOff, {}};
  StartRoutine(OnLineAddIE());
  StartRoutine(OutputIE());
  RefreshLikeDoubled();
  RefreshAutoMerge();
  SetOutput(false);
  MouseUp();
}

void MainUI::OnShow() {
  HookLog::Record("MainUI.OnShow");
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
  likeSpeedText = Utils::ToKMBTShow(likeSpeedBig) + "/s";
}

void MainUI::ShowLikeItem(Game::UnitObj* unitObj) {
  if (!unitObj) return;
  const Engine::BigInt amount = GetLikeCount(unitObj->obj_Num);
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  prefs.SetLikeCountBig(prefs.LikeCountBig() + amount);
  HookLog::Record("MainUI.ShowLikeItem", {Hooks::Describe(unitObj), amount.ToString()});
}

void MainUI::ShowLikeItem_Release(int32_t level) {
  const Cfg::AnimalTypeCfg* row = AnimalRow(level);
  const Engine::BigInt amount = row ? row->BaseCostBig() : Engine::BigInt();
  GameDataPrefs& prefs = GameDataPrefs::Instance();
  prefs.SetLikeCountBig(prefs.LikeCountBig() + amount);
  Common::GameCore::AudioMgr::Instance().PlayClipById(kClipRelease);
  HookLog::Record("MainUI.ShowLikeItem_Release", {std::to_string(level), amount.ToString()});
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

// ---------------------------------------------------------------- the screen's controls

void MainUI::MouseDown() {
  releaseShown = true;
  HookLog::Record("MainUI.MouseDown");
}

void MainUI::MouseUp() {
  releaseShown = false;
  HookLog::Record("MainUI.MouseUp");
}

void MainUI::ShowlevelItem(Game::UnitObj* unitObj) {
  if (!unitObj) return;
  HookLog::Record("MainUI.ShowlevelItem", {Hooks::Describe(unitObj), std::to_string(unitObj->obj_Num)});
}

void MainUI::HideLevelItem(Game::UnitObj* unitObj) {
  HookLog::Record("MainUI.HideLevelItem", {Hooks::Describe(unitObj)});
}

void MainUI::RefreshUpLevel() { HookLog::Record("MainUI.RefreshUpLevel"); }

void MainUI::RewardGoods(RewardType rewardType, Engine::Vec3 startPos, int count) {
  HookLog::Record("MainUI.RewardGoods", {std::to_string(static_cast<int>(rewardType)), std::to_string(count)});
}

void MainUI::FlyBoxRefreshIsOpen() { HookLog::Record("FlyBox.RefreshIsOpen"); }

}  // namespace Pasture::UI
