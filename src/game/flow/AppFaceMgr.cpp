/*
 * Connects three host interfaces to the game's own services through one singleton. Install has to
 * run before the holders' callers reach the game; after that, calls pass straight to the platform,
 * the saved data or a dialog. Balance changes are written to the saved data first and then
 * refreshed on the main screen if it exists.
 */
#include "game/flow/AppFaceMgr.hpp"

#include <cmath>

#include "engine/device/Device.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/flow/GameMgr.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/startup/NetworkErrorUI.hpp"
#include "game/ui/MainUI.hpp"
#include "net/webapi/AppFace.hpp"

namespace Pasture::AppFace {

using Common::GameCore::UIMgr;
using Manage::GameDataPrefs;

AppFaceMgr::~AppFaceMgr() {
  // Back to the holders' defaults: they must never point at a face that is gone.
  if (&Common::AppFace::Instance() == static_cast<Common::IAppFace*>(this)) Common::AppFace::AssembleAppFace(nullptr);
  // Each holder is compared on its own, so one that has since been given another face keeps it.
  // The cast matters because every base interface has its own address inside this object.
  if (&NetLayer::AppFace::Instance() == static_cast<NetLayer::IAppFace*>(this)) NetLayer::AppFace::AssembleAppFace(nullptr);
  if (&GameGift::AppFace::Instance() == static_cast<GameGift::IAppFace*>(this)) GameGift::AppFace::AssembleAppFace(nullptr);
}

void AppFaceMgr::Install() {
  AppFaceMgr& face = Instance();
  Common::AppFace::AssembleAppFace(&face);
  NetLayer::AppFace::AssembleAppFace(&face);
  GameGift::AppFace::AssembleAppFace(&face);
}

// Exists() comes first, so Instance() is not reached when there is no face yet. All three holders
// must point here; one replaced holder makes the answer false.
bool AppFaceMgr::Installed() {
  return Exists() && &Common::AppFace::Instance() == static_cast<Common::IAppFace*>(&Instance()) &&
         &NetLayer::AppFace::Instance() == static_cast<NetLayer::IAppFace*>(&Instance()) &&
         &GameGift::AppFace::Instance() == static_cast<GameGift::IAppFace*>(&Instance());
}

// The failure code is dropped because this interface only reports success or failure, and an empty
// callback is allowed. The last argument is unused.
void AppFaceMgr::WatchVideo(std::function<void(bool)> callback, std::string tab, std::string) {
  Mgr::GameMgr::WatchVideo(
      [callback = std::move(callback)](bool success, int32_t) {
        if (callback) callback(success);
      },
      tab);
}

int AppFaceMgr::GetVersionCode() { return GameToPlatform::GetVersionCode(); }

// Japanese devices get the Jp column and all other languages get Message. An unknown key gives an
// empty string.
std::string AppFaceMgr::GetLanguageMessage(std::string key) {
  const Common::GameCore::MessageCfg* row = Common::GameCore::ConfigMgr::Instance().GetMessageCfg(key);
  if (!row) return {};
  return GetLanguage() == Engine::SystemLanguage::Japanese ? row->Jp() : row->Message();
}

Engine::SystemLanguage AppFaceMgr::GetLanguage() { return Engine::Device::Language(); }

int64_t AppFaceMgr::CoinAmount() { return GameDataPrefs::Instance().CoinCountBig() * 100; }

// The interface counts in hundredths while the balance holds whole coins: 7 coins read as 700, and
// writing 759 stores 7 because the division drops the rest.
void AppFaceMgr::SetCoinAmount(int64_t value) {
  GameDataPrefs::Instance().SetCoinCountBig(value / 100);
  if (UI::MainUI* main = UI::MainUI::Instance()) main->RefreshCoin();
}

float AppFaceMgr::GemValue() { return GameDataPrefs::Instance().DiamondCount(); }

void AppFaceMgr::SetGemValue(float value) {
  // Cut toward zero, so 3.7 is stored as 3.
  GameDataPrefs::Instance().SetDiamondCount(std::trunc(value));
  if (UI::MainUI* main = UI::MainUI::Instance()) main->RefreshDiamond();
}

int AppFaceMgr::LevelValue() { return GameDataPrefs::Instance().PassLevel(); }

void AppFaceMgr::PlayClickSound() {
  // Without an audio manager the click is simply silent.
  if (auto* audio = Common::GameCore::AudioMgr::InstanceOrNull()) audio->PlayClipById(0);
}

std::string AppFaceMgr::GetDevicesInfo() { return GameToPlatform::GetDevicesInfo(); }

void AppFaceMgr::ShowIndicator(bool display) {
  auto* waiting = UIMgr::GetView<Common::GameCore::MVC::WaitingView>();
  if (!waiting) return;
  if (display) {
    waiting->Open();
  } else {
    waiting->Close();
  }
}

Engine::Promise<NetLayer::RetryResult> AppFaceMgr::OpenInterrupt(NetLayer::RetryContext) {
  Engine::Promise<NetLayer::RetryResult> promise;
  auto* dialog = UIMgr::GetView<UI::NetworkErrorUI>();
  if (!dialog) {
    // With no dialog to ask, the promise is resolved at once with no retry, so the caller is not
    // left waiting.
    promise.Resolve(NetLayer::RetryResult{false, false});
    return promise;
  }
  // The callback holds a copy of the promise returned below, so the player's choice reaches the
  // waiting caller.
  dialog->Open([promise](bool retry) mutable { promise.Resolve(NetLayer::RetryResult{retry, false}); }, false);
  return promise;
}

void AppFaceMgr::Upload(std::string operationCode, std::string entrance, std::string tab, std::string remark,
                        std::string statisticsObject) {
  // The order differs between the two calls: statisticsObject arrives last but is passed on
  // second, ahead of entrance, tab and remark.
  GameToPlatform::Upload103(operationCode, statisticsObject, entrance, tab, remark);
}

}  // namespace Pasture::AppFace
