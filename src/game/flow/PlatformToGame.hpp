#pragma once
// Every message from the host to the game, and the table of callbacks that wait for a host answer.
//
// The component (one per run; it survives scene changes, a second copy destroys its own object)
// takes the host's queued messages every frame and hands them to Deliver. Messages:
//   Response          "KEY:TEXT"  the callback waiting under KEY is removed and called with TEXT
//   ResponseAsync     "KEY:TEXT"  the same after 0.5 s of real time
//   NotifyBuyChannel  integer     while the scene "Splash" is active: notice BuyChannel (value > 0)
//   NotifyOpenAdsShow integer     while the scene "Splash" is active: notice OpenAds (value > 0)
//   SetUseNetWorkTime integer     the time manager's isUseNetTime = (value > 0)
//   GameLog           integer     the engine's log on (value > 0) or off; on, the log viewer opens
//                                 (behind the developer switch)
// Anything malformed (no colon, a key or value that is no integer, an unknown method) is logged and
// dropped; nothing a host sends can throw out of Deliver.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Singleton.hpp"

namespace Pasture {

class HostAnswers : public Engine::Singleton<HostAnswers> {
 public:
  static constexpr float kAsyncDelay = 0.5f;

  bool AddListener(int32_t notice, std::function<void(const std::string&)> cb);
  bool Waiting(int32_t notice) const { return callback.count(notice) != 0; }
  void Deliver(std::string_view method, std::string_view payload);
  void Response(std::string_view msg);
  void ResponseAsync(std::string_view msg);
  // Real (unscaled) seconds of the frame: the delayed answers whose time has come are given.
  void Tick(float unscaledDelta);
  size_t DelayedCount() const { return delayed_.size(); }

 private:
  struct Delayed {
    std::string msg;
    float elapsed = 0;
  };
  std::map<int32_t, std::function<void(const std::string&)>> callback;
  std::vector<Delayed> delayed_;
};

class PlatformToGame : public Engine::Behaviour {
 public:
  static PlatformToGame* Instance();
  // Makes the receiver when there is none (every scene that may talk to the host calls it).
  static void Ensure();
  static bool AddListener(int32_t notice, std::function<void(const std::string&)> cb) {
    return HostAnswers::Instance().AddListener(notice, std::move(cb));
  }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool primary_ = false;
};

}  // namespace Pasture
