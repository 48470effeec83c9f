#include "net/webapi/AppFace.hpp"

#include <nlohmann/json.hpp>

namespace NetLayer {

AppFace::AppFace() { HostFace::Install(this); }

AppFace::~AppFace() {
  // The slot must not outlive the holder (a torn-down run); the transport falls back to its quiet face.
  HostFace::Install(nullptr);
}

AppFace& AppFace::Self() { return Engine::Singleton<AppFace>::Instance(); }

IAppFace& AppFace::Instance() {
  AppFace& self = Self();
  return self.installed_ ? *self.installed_ : self;
}

void AppFace::AssembleAppFace(IAppFace* appFace) {
  AppFace& self = Self();
  self.installed_ = appFace;
  HostFace::Install(appFace ? appFace : &self);
}

std::string AppFace::GetDevicesInfo() {
  // Member order is part of the text that is encrypted and signed, so it stays as written.
  nlohmann::ordered_json device;
  device["app_version_number"] = 10086;
  device["channel"] = "200";
  device["country"] = "CN";
  device["did"] = "A0000059F1C2E43B5D7A8E96C0D4B3F21";
  device["user_type"] = 1;
  device["lang"] = "zh";
  device["net_type"] = "WIFI";
  device["phone_model"] = "MI 5";
  device["system_version_name"] = "6.0.1";
  return device.dump();
}

void AppFace::ShowIndicator(bool) {}

Engine::Promise<RetryResult> AppFace::OpenInterrupt(RetryContext) {
  Engine::Promise<RetryResult> answer;
  answer.Resolve(RetryResult{});
  return answer;
}

void AppFace::Upload(std::string, std::string, std::string, std::string, std::string) {}

}  // namespace NetLayer
