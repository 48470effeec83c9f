/*
 * Runs each web request as a coroutine on one shared behaviour. Request starts DoRequest, which
 * assembles and stamps the platform request, sends it beside a separate timer routine and waits
 * for it to finish. A time-out or network error goes to the request's handler, or to the client's
 * default one, while an answer goes to HandleResp.
 */
#include "net/transport/HttpClient.hpp"

#include <chrono>
#include <exception>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Time.hpp"

namespace NetLayer {

namespace {

// Fires at the first check past the limit, so up to a frame late.
Engine::Routine TimeOutRoutine(float seconds, std::function<void()> callback) {
  const double start = Engine::Time::realtimeSinceStartup();
  for (;;) {
    if (Engine::Time::realtimeSinceStartup() - start > seconds) {
      if (callback) callback();
      co_return;
    }
    co_await Engine::EndOfFrame{};
  }
}

// The handler is looked up when it is needed, not kept: the blocking hub clears itself from its requests
// when it goes away.
IHttpClientHandler& HandlerOf(BaseHttpClient& client, WebRequest& req) {
  return req.handler ? *req.handler : client.DefaultHandler();
}

// Both pointers are taken by value, because the coroutine outlives the call that started it.
Engine::Routine DoRequest(std::shared_ptr<BaseHttpClient> client, WebRequestPtr req) {
  // Keeps the failure until after the try block, since C++ does not allow co_await inside a catch
  // handler.
  std::string problem;
  try {
    if (!req->request && req->AssemblePlatformRequest) req->AssemblePlatformRequest(*req, false);
    if (!req->request) {
      problem = "it has no platform request";
    } else if (req->onReqSend) {
      req->onReqSend(*req, client->NextSendStamp());
    }
  } catch (const std::exception& e) {
    problem = e.what();
  } catch (...) {
    problem = "unknown exception";
  }
  if (!problem.empty()) {
    Engine::Log::Error("net: {} {} not sent: {}", req->method, Engine::Http::LogUrl(req->url), problem);
    // Reported a frame later, so a handler that retries at once cannot recurse into this step.
    co_await Engine::NextFrame{};
    HandlerOf(*client, *req).OnNetworkError(*client, req);
    co_return;
  }

  // The local copy stays with this attempt: a retry puts a new platform request into `req`.
  std::shared_ptr<Engine::HttpRequest> platform = req->request;
  // A platform time-out that is already set stays. Otherwise a 10 second limit gives the platform
  // 30, leaving the timer below to act first.
  if (req->timeout > 0 && platform->timeout() <= 0) platform->SetTimeout(BaseHttpClient::SafetyTimeout(req->timeout));
  auto timedOut = std::make_shared<bool>(false);
  Engine::RoutineHandle timer;
  if (req->timeout > 0) {
    // The flag is set before Abort, so the routine waiting below sees the time-out when it wakes
    // and reports nothing more.
    timer = BaseHttpClient::StartTimeOut(req->timeout, [timedOut, platform, client, req] {
      *timedOut = true;
      platform->Abort();
      HandlerOf(*client, *req).OnTimeOut(*client, req);
    });
  }
  platform->Send();
  co_await Engine::WaitUntil([platform] { return platform->isDone(); });
  // A time-out has already been reported; the late answer (or abort) means nothing any more.
  if (*timedOut) co_return;
  // Left running, the timer would later report a time-out for a request that already has its
  // outcome.
  BaseHttpClient::Behaviour().StopRoutine(timer);
  if (platform->isNetworkError()) {
    HandlerOf(*client, *req).OnNetworkError(*client, req);
  } else {
    client->HandleResp(req);
  }
}

}  // namespace

HttpBehaviour& HttpBehaviour::Instance() {
  if (HttpBehaviour* b = m_behaviour.Get()) return *b;
  Engine::GameObject* go = Engine::CreateGameObject("HttpClientLayer");
  auto& b = go->AddComponent<HttpBehaviour>();
  m_behaviour = Engine::Handle<HttpBehaviour>(&b);
  return b;
}

void HttpBehaviour::Awake() { Engine::DontDestroyOnLoad(&gameObject()); }

void DefaultHandler::OnTimeOut(BaseHttpClient&, const WebRequestPtr& webRequest) {
  webRequest->Resolve(RespAction::TIME_OUT);
}

void DefaultHandler::OnNetworkError(BaseHttpClient&, const WebRequestPtr& webRequest) {
  webRequest->Resolve(RespAction::FALSE);
}

int64_t BaseHttpClient::GetTimeStamp() {
  // The engine clock needs a runtime; without one the system clock serves.
  if (Engine::Runtime::CurrentOrNull()) return Engine::Time::UtcNow().ToUnixMilliseconds();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t BaseHttpClient::NextSendStamp() {
  // A clock that jumped back by more than this is followed, not outrun.
  constexpr int64_t kMaxLeadMs = 1000;
  int64_t stamp = GetTimeStamp();
  // With a previous stamp of 5000, a clock at 5000 or 4200 gives 5001. A clock at 3900 is 1100
  // behind, so 3900 itself is used.
  if (lastSendStamp_ && stamp <= *lastSendStamp_ && *lastSendStamp_ - stamp < kMaxLeadMs) stamp = *lastSendStamp_ + 1;
  lastSendStamp_ = stamp;
  return stamp;
}

void BaseHttpClient::Request(const WebRequestPtr& webRequest) {
  if (!webRequest) return;
  try {
    Behaviour().StartRoutine(DoRequest(Keep(*this), webRequest));
  } catch (const std::exception& e) {
    Engine::Log::Error("net: {} {} not started: {}", webRequest->method, Engine::Http::LogUrl(webRequest->url),
                       e.what());
    // No routine is running to report the outcome, so the promise is resolved here and its waiters
    // are released.
    webRequest->Resolve(RespAction::FALSE);
  }
}

IHttpClientHandler& BaseHttpClient::DefaultHandler() {
  if (!m_handler) m_handler = std::make_unique<NetLayer::DefaultHandler>();
  return *m_handler;
}

void BaseHttpClient::HandleResp(const WebRequestPtr& webRequest) { webRequest->Resolve(RespAction::TRUE); }

Engine::RoutineHandle BaseHttpClient::StartTimeOut(float seconds, std::function<void()> callback) {
  return Behaviour().StartRoutine(TimeOutRoutine(seconds, std::move(callback)));
}

std::shared_ptr<BaseHttpClient> BaseHttpClient::Keep(BaseHttpClient& client) {
  if (auto owned = client.weak_from_this().lock()) return owned;
  // The aliasing constructor with an empty owner makes a pointer that counts no references and
  // deletes nothing.
  return std::shared_ptr<BaseHttpClient>(std::shared_ptr<BaseHttpClient>(), &client);
}

}  // namespace NetLayer
