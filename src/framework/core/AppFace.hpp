#pragma once
// The framework's only way to the outside world: a host face. Until the game installs its own face,
// the holder itself answers with the built-in defaults (a video always succeeds, statistics go
// nowhere, English, the message column of the message table).

#include <functional>
#include <string>

#include "engine/core/Singleton.hpp"
#include "engine/device/Device.hpp"

namespace Common {

class IAppFace {
 public:
  virtual ~IAppFace() = default;
  virtual void WatchVideo(std::function<void(bool)> callback, std::string tab, std::string statisticsObject) = 0;
  virtual void ShowBanner(bool show) = 0;
  virtual void Upload(std::string operationCode, std::string entrance, std::string tab, std::string remark,
                      std::string statisticsObject) = 0;
  virtual void UploadSensor(std::string name, std::string obj) = 0;
  virtual int GetVersionCode() = 0;
  virtual std::string GetLanguageMessage(std::string key) = 0;
  virtual Engine::SystemLanguage GetLanguage() = 0;
};

class AppFace : public IAppFace, public Engine::Singleton<AppFace> {
 public:
  // The holder, created on first use.
  static AppFace& Self();
  // The face in force: the installed one, or the holder's defaults.
  static IAppFace& Instance();
  // Installs `appFace` (not owned; it must outlive its use). nullptr restores the defaults.
  static void AssembleAppFace(IAppFace* appFace);

  void WatchVideo(std::function<void(bool)> callback, std::string tab, std::string statisticsObject) override;
  void ShowBanner(bool show) override;
  void Upload(std::string operationCode, std::string entrance, std::string tab, std::string remark,
              std::string statisticsObject) override;
  void UploadSensor(std::string name, std::string obj) override;
  // The host's version code; on the desktop the setting "app.versionCode" (0 without it).
  int GetVersionCode() override;
  std::string GetLanguageMessage(std::string key) override;
  Engine::SystemLanguage GetLanguage() override;

  // The face in force; assigning it directly is the same as AssembleAppFace.
  IAppFace* iFace = this;

 private:
  friend class Engine::Singleton<AppFace>;
  AppFace() = default;
};

}  // namespace Common
