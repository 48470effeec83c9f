/*
 * Answers the host-facing calls when no other face is installed, and hands out whichever face is
 * in force. Instance reads the holder's iFace on each call, so installing a face affects later
 * callers, while a reference obtained earlier keeps pointing at the previous one.
 */
#include "framework/core/AppFace.hpp"

#include <limits>

#include "engine/log/Log.hpp"
#include "engine/settings/Settings.hpp"
#include "framework/config/ConfigMgr.hpp"

namespace Common {

AppFace& AppFace::Self() { return Engine::Singleton<AppFace>::Instance(); }

IAppFace& AppFace::Instance() {
  AppFace& self = Self();
  // iFace is public and may be set to null directly; the holder then answers for itself.
  return self.iFace ? *self.iFace : self;
}

void AppFace::AssembleAppFace(IAppFace* appFace) { Self().iFace = appFace ? appFace : &Self(); }

void AppFace::WatchVideo(std::function<void(bool)> callback, std::string, std::string) {
  if (callback) callback(true);
}

void AppFace::ShowBanner(bool) {}

void AppFace::Upload(std::string, std::string, std::string, std::string, std::string) {}

void AppFace::UploadSensor(std::string, std::string) {}

int AppFace::GetVersionCode() {
  // The desktop build has no host bridge object; the version code is an installation setting.
  long long code = Engine::Settings::Instance().Int("app.versionCode").value_or(0);
  // Checked while still a long long: 3000000000 becomes 0 here, and the cast below always fits.
  if (code < std::numeric_limits<int>::min() || code > std::numeric_limits<int>::max()) code = 0;
  Engine::Log::Info("获取版本号：{}", code);
  return static_cast<int>(code);
}

std::string AppFace::GetLanguageMessage(std::string key) {
  const GameCore::MessageCfg* row = GameCore::ConfigMgr::Instance().GetMessageCfg(key);
  return row ? row->Message() : std::string();
}

Engine::SystemLanguage AppFace::GetLanguage() { return Engine::SystemLanguage::English; }

}  // namespace Common
