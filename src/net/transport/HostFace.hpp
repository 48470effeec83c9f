#pragma once
// The network library's way to its host: the interface the game implements (indicator, interrupt
// dialog, device description, statistics) and the slot the transport reads it from.
//
// The web-API layer's holder (AppFace) owns the installed face and its defaults; it points this slot at
// whatever face is in force (HostFace::Install). Until anything is installed, a quiet face answers: no
// indicator, no statistics, "{}" as device description, and every interrupt answered at once with
// neither retry nor fallback.

#include <string>

#include "engine/core/Promise.hpp"

namespace NetLayer {

// What the interrupt dialog is told.
struct RetryContext {
  bool withExit = false;  // the dialog may offer leaving (the request's allowExit)
  bool bSync = false;     // the request runs through the blocking hub
};

// What the interrupt dialog answers.
struct RetryResult {
  bool bRetry = false;
  bool bFallback = false;
};

class IAppFace {
 public:
  virtual ~IAppFace() = default;
  // The device description as JSON text.
  virtual std::string GetDevicesInfo() = 0;
  // Shows (true) or hides (false) the waiting indicator.
  virtual void ShowIndicator(bool display) = 0;
  // Shows the network-failure dialog and answers with the user's choice.
  virtual Engine::Promise<RetryResult> OpenInterrupt(RetryContext context) = 0;
  // A statistics event.
  virtual void Upload(std::string operationCode, std::string entrance, std::string tab, std::string remark,
                      std::string statisticsObject) = 0;
};

class HostFace {
 public:
  // The face in force: the installed one, or the quiet default.
  static IAppFace& Get();
  // Not owned; it must outlive its use. nullptr restores the quiet default.
  static void Install(IAppFace* face);
};

}  // namespace NetLayer
