/*
 * Moves host messages from the queue into the game once per frame: the primary component's Update
 * ages the delayed answers, then passes each queued message to Deliver, which routes it by method
 * name. Answers go to one-shot callbacks stored by key, and the other methods set a flag, send a
 * notice or switch the log. The callbacks live in the HostAnswers singleton, not in the component,
 * so they don't depend on its lifetime.
 */
#include "game/flow/PlatformToGame.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/Runtime.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Time.hpp"
#include "framework/core/Notice.hpp"
#include "framework/core/TimeMgr.hpp"
#include "framework/ui/widgets/LogViewer.hpp"
#include "game/flow/ENotice.hpp"
#include "host/HostBridge.hpp"
#include "host/parse/HostMessageParse.hpp"

namespace Pasture {
namespace {

std::optional<int32_t> ParseInt(std::string_view text) { return Host::Parse::Int(text); }

bool SplashActive() {
  Engine::Runtime* rt = Engine::Runtime::CurrentOrNull();
  return rt && rt->scenes().activeSceneName() == "Splash";
}

Engine::Handle<PlatformToGame>& Primary() {
  static Engine::Handle<PlatformToGame> h;
  return h;
}

}  // namespace

bool HostAnswers::AddListener(int32_t notice, std::function<void(const std::string&)> cb) {
  // emplace never replaces: while a key is waiting, a second listener for it is refused with false
  // and its callback is never called.
  return callback.emplace(notice, std::move(cb)).second;
}

void HostAnswers::Response(std::string_view msg) {
  Engine::Log::Info("设备回调：{}", msg);
  std::optional<Host::Parse::Answer> answer = Host::Parse::Response(msg);
  if (!answer) {
    Engine::Log::Warn("host answer '{}' is not KEY:TEXT with an integer key; dropped", msg);
    return;
  }
  const int32_t* key = &answer->key;  // for the log lines below
  auto it = callback.find(*key);
  if (it == callback.end()) {
    Engine::Log::Warn("host answer for key {} that nothing waits for; dropped", *key);
    return;
  }
  // The entry is taken out before the call, so the callback can register the same key again for a
  // follow-up request and the map isn't changed under a live iterator.
  auto cb = std::move(it->second);
  callback.erase(it);
  const std::string text(answer->text);
  // An exception stops here, so one failing callback doesn't keep the other answers due in the
  // same Tick from being given.
  try {
    if (cb) cb(text);
  } catch (const std::exception& e) {
    Engine::Log::Error("host answer for key {} failed: {}", *key, e.what());
  }
}

void HostAnswers::ResponseAsync(std::string_view msg) { delayed_.push_back(Delayed{std::string(msg), 0}); }

void HostAnswers::Tick(float unscaledDelta) {
  if (delayed_.empty()) return;
  // Due messages are collected first and answered after the loop, because a callback may call
  // ResponseAsync, and growing delayed_ during the walk would invalidate the iterator.
  std::vector<std::string> due;
  for (auto it = delayed_.begin(); it != delayed_.end();) {
    // The sum is capped at the delay: with frames of 0.2 s it goes 0.2, 0.4, 0.5, so the answer is
    // given in the third frame.
    it->elapsed = std::min(kAsyncDelay, it->elapsed + unscaledDelta);
    if (it->elapsed >= kAsyncDelay) {
      due.push_back(std::move(it->msg));
      it = delayed_.erase(it);
    } else {
      ++it;
    }
  }
  for (const std::string& msg : due) Response(msg);
}

void HostAnswers::Deliver(std::string_view method, std::string_view payload) {
  try {
    // Both answer methods return before the integer check below, since their payload is KEY:TEXT
    // and would be dropped there.
    if (method == "Response") return Response(payload);
    if (method == "ResponseAsync") return ResponseAsync(payload);
    std::optional<int32_t> value = ParseInt(payload);
    const bool known = method == "NotifyBuyChannel" || method == "NotifyOpenAdsShow" ||
                       method == "SetUseNetWorkTime" || method == "GameLog";
    if (!known) {
      Engine::Log::Warn("host message {} is unknown; dropped", method);
      return;
    }
    if (!value) {
      Engine::Log::Warn("host message {} with '{}', which is no integer; dropped", method, payload);
      return;
    }
    auto& notices = Common::GameCore::NoticeCenter::Instance();
    if (method == "NotifyBuyChannel") {
      // Outside the splash scene the message is dropped without a log line and isn't kept for
      // later.
      if (SplashActive()) notices.SentNotification(ENotice::BuyChannel, *value > 0);
    } else if (method == "NotifyOpenAdsShow") {
      if (SplashActive()) notices.SentNotification(ENotice::OpenAds, *value > 0);
    } else if (method == "SetUseNetWorkTime") {
      Common::GameCore::TimeMgr::Instance().isUseNetTime = *value > 0;
    } else {
      Engine::Log::SetEnabled(*value > 0);
      // The viewer shows the log it switched on; it opens only behind the developer switch.
      if (*value > 0) {
        Common::LogViewer::Open();
      } else {
        Common::LogViewer::Close();
      }
    }
  } catch (const std::exception& e) {
    Engine::Log::Error("host message {} failed: {}", method, e.what());
  }
}

PlatformToGame* PlatformToGame::Instance() { return Primary().Get(); }

void PlatformToGame::Ensure() {
  if (Instance()) return;
  Engine::GameObject* go = Engine::CreateGameObject("PlatformToGame");
  go->AddComponent<PlatformToGame>();
}

void PlatformToGame::Awake() {
  if (Primary()) {
    // The duplicate leaves primary_ false, so until it is gone its Update takes no messages and
    // its OnDestroy doesn't clear the handle of the real receiver.
    Engine::Destroy(gameObject());
    return;
  }
  primary_ = true;
  Primary() = Engine::Handle<PlatformToGame>(this);
  Engine::DontDestroyOnLoad(&gameObject());
}

void PlatformToGame::Update() {
  if (!primary_) return;
  HostAnswers& answers = HostAnswers::Instance();
  // Ticking comes before the queue is read, so a ResponseAsync that arrives in this frame starts
  // ageing in the next one.
  answers.Tick(Engine::Time::unscaledDeltaTime());
  for (Host::HostMessage& m : Host::HostMessages::Instance().TakeAll()) answers.Deliver(m.method, m.payload);
}

void PlatformToGame::OnDestroy() {
  // Clearing the handle lets a later Ensure create a new receiver.
  if (primary_ && Primary().Get() == this) Primary() = {};
}

}  // namespace Pasture
