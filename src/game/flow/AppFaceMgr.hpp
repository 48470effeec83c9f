#pragma once
// The game's host face: one object that answers the framework's, the network library's and the gift
// module's host faces with the game's own means: videos through
// GameMgr, statistics through GameToPlatform, the device language, the network-error dialog for
// interrupts, the waiting view for the indicator.
//
// Install() puts it into the holders. Start-up installs it in its very first step, and every scene
// that can ask for a video installs it when it is still missing: the framework's built-in face pays
// a video at once, so it must never be the one in force once the game can reach a video.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Singleton.hpp"
#include "framework/core/AppFace.hpp"
#include "gift/core/AppFace.hpp"
#include "net/transport/HostFace.hpp"

namespace Pasture::AppFace {

class AppFaceMgr : public Common::IAppFace,
                   public NetLayer::IAppFace,
                   public GameGift::IAppFace,
                   public Engine::Singleton<AppFaceMgr> {
 public:
  ~AppFaceMgr() override;
  static void Install();
  static bool Installed();

  // ---- the framework's face
  void WatchVideo(std::function<void(bool)> callback, std::string tab, std::string statisticsObject) override;
  void ShowBanner(bool show) override {}
  void UploadSensor(std::string name, std::string obj) override {}
  int GetVersionCode() override;
  std::string GetLanguageMessage(std::string key) override;
  Engine::SystemLanguage GetLanguage() override;

  // ---- the gift module's face: coins in hundredths, whole gems, the player level, the click sound
  int64_t CoinAmount() override;
  void SetCoinAmount(int64_t value) override;
  float GemValue() override;
  void SetGemValue(float value) override;
  int LevelValue() override;
  void PlayClickSound() override;

  // ---- the network library's face
  std::string GetDevicesInfo() override;
  void ShowIndicator(bool display) override;
  Engine::Promise<NetLayer::RetryResult> OpenInterrupt(NetLayer::RetryContext context) override;
  // Statistics, for the framework and the network library alike.
  void Upload(std::string operationCode, std::string entrance, std::string tab, std::string remark,
              std::string statisticsObject) override;

 private:
  friend class Engine::Singleton<AppFaceMgr>;
  AppFaceMgr() = default;
};

}  // namespace Pasture::AppFace
