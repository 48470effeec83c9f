#pragma once
// The holder of the network library's host face (the interface itself, IAppFace, sits with the
// transport in net/transport/HostFace.hpp, which the hubs read). Until the game installs its host
// bridge, the holder answers with do-little defaults; whichever face is in force is also put into the
// transport's slot, so the hubs and the web APIs always talk to the same face.

#include <string>

#include "engine/core/Promise.hpp"
#include "engine/core/Singleton.hpp"
#include "net/transport/HostFace.hpp"

namespace NetLayer {

class AppFace : public IAppFace, public Engine::Singleton<AppFace> {
 public:
  ~AppFace() override;

  // The holder with the defaults, created on first use.
  static AppFace& Self();
  // The face in force: the installed one, or the holder's defaults.
  static IAppFace& Instance();
  // Installs `appFace` (not owned; it must outlive its use). nullptr restores the defaults.
  static void AssembleAppFace(IAppFace* appFace);

  // A fixed sample description of a test phone.
  std::string GetDevicesInfo() override;
  void ShowIndicator(bool display) override;
  // Answers at once with neither retry nor fallback.
  Engine::Promise<RetryResult> OpenInterrupt(RetryContext context) override;
  void Upload(std::string operationCode, std::string entrance, std::string tab, std::string remark,
              std::string statisticsObject) override;

 private:
  friend class Engine::Singleton<AppFace>;
  AppFace();
  IAppFace* installed_ = nullptr;
};

}  // namespace NetLayer
