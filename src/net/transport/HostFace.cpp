/*
 * Keeps the slot through which the transport reaches its host, with a do-nothing face behind it so
 * that Get always has something to return.
 */
#include "net/transport/HostFace.hpp"

namespace NetLayer {
namespace {

class QuietFace final : public IAppFace {
 public:
  std::string GetDevicesInfo() override { return "{}"; }
  void ShowIndicator(bool) override {}
  Engine::Promise<RetryResult> OpenInterrupt(RetryContext) override {
    // Resolved before it is returned, so a caller waiting on the dialog is not held up.
    Engine::Promise<RetryResult> answer;
    answer.Resolve(RetryResult{});
    return answer;
  }
  void Upload(std::string, std::string, std::string, std::string, std::string) override {}
};

QuietFace g_quiet;
IAppFace* g_installed = nullptr;

}  // namespace

IAppFace& HostFace::Get() { return g_installed ? *g_installed : g_quiet; }

void HostFace::Install(IAppFace* face) { g_installed = face; }

}  // namespace NetLayer
