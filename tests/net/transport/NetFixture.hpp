#pragma once
// A runtime on a virtual clock, a loopback server and a scripted host face for the transport tests.
// The transfers really happen over loopback; time-outs count the virtual clock's real time, so the
// tests step frames (and move the clock) while polling with a wall-clock bound.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/http/Http.hpp"
#include "engine/http/LoopbackServer.hpp"
#include "engine/time/Clock.hpp"
#include "engine/time/Time.hpp"
#include "net/transport/Transport.hpp"
#include "support/NetFrames.hpp"

namespace PastureTest {

// Records what the transport asks of its host and answers interrupts from a script: an entry with a
// value answers at once, an empty entry keeps the dialog open until AnswerHeld. No script: neither
// retry nor fallback.
class FakeNetFace : public NetLayer::IAppFace {
 public:
  std::string GetDevicesInfo() override { return "{}"; }
  void ShowIndicator(bool display) override { indicator.push_back(display); }
  Engine::Promise<NetLayer::RetryResult> OpenInterrupt(NetLayer::RetryContext context) override {
    dialogs.push_back(context);
    Engine::Promise<NetLayer::RetryResult> answer;
    std::optional<NetLayer::RetryResult> next = NetLayer::RetryResult{};
    if (!script.empty()) {
      next = script.front();
      script.pop_front();
    }
    if (next) {
      answer.Resolve(*next);
    } else {
      held.push_back(answer);
    }
    return answer;
  }
  void Upload(std::string, std::string, std::string, std::string, std::string) override {}

  void AnswerHeld(NetLayer::RetryResult result) {
    ASSERT_FALSE(held.empty());
    auto p = held.front();
    held.pop_front();
    p.Resolve(result);
  }

  std::vector<bool> indicator;
  std::vector<NetLayer::RetryContext> dialogs;
  std::deque<std::optional<NetLayer::RetryResult>> script;
  std::deque<Engine::Promise<NetLayer::RetryResult>> held;
};

// What a caller heard: every resolution of its promise.
struct Heard {
  std::vector<NetLayer::RespAction> actions;
  bool Once(NetLayer::RespAction a) const { return actions.size() == 1 && actions[0] == a; }
};

class NetTest : public ::testing::Test {
 protected:
  NetTest() { NetLayer::HostFace::Install(&face); }
  ~NetTest() override {
    NetLayer::HostFace::Install(nullptr);
    Engine::SingletonRegistry::ResetAll();
  }

  Engine::VirtualClock& clock() { return *runtime->virtualClock(); }

  // A fresh runtime, as after a relaunch: the old one's objects and routines are gone.
  void Relaunch() {
    runtime.reset();
    runtime = std::make_unique<Engine::Runtime>(std::make_unique<Engine::VirtualClock>());
  }

  void Frame() { NetFrame(*runtime); }
  // Frames until `done` holds; false after `wallSeconds` of wall time.
  bool FramesUntil(const std::function<bool()>& done, double wallSeconds = 10) {
    return NetFramesUntil(*runtime, done, wallSeconds);
  }

  // Frames for `seconds` of the virtual clock.
  void FramesFor(double seconds) {
    const double end = Engine::Time::realtimeSinceStartup() + seconds;
    while (Engine::Time::realtimeSinceStartup() < end) Frame();
  }

  // A request for `url` whose caller records what it hears.
  NetLayer::WebRequestPtr Make(const std::string& url, float timeout, Heard& heard,
                               NetLayer::RequestBuilder builder = NetLayer::RequestBuilder::Create("")) {
    auto req = builder.CreateWebRequest(url, timeout);
    req->promise.Then([&heard](const NetLayer::WebResponse& r) { heard.actions.push_back(r.action); });
    return req;
  }

  std::unique_ptr<Engine::Runtime> runtime =
      std::make_unique<Engine::Runtime>(std::make_unique<Engine::VirtualClock>());
  LoopbackServer server;
  FakeNetFace face;
  std::shared_ptr<NetLayer::BaseHttpClient> client = std::make_shared<NetLayer::BaseHttpClient>();
};

}  // namespace PastureTest
