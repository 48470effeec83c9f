#pragma once
// Sends one WebRequest: a routine on the network host object that calls onReqSend, sends the platform
// request, enforces the time-out on the real clock (not libcurl's, not game time) and hands the outcome
// to the request's handler or resolves its promise.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "net/transport/WebRequest.hpp"

namespace NetLayer {

// The component of the object "HttpClientLayer" on which every network routine runs. The object
// survives scene changes; a new one is made when the old one is gone (a new runtime).
class HttpBehaviour : public Engine::Behaviour {
 public:
  static HttpBehaviour& Instance();
  static inline Engine::Handle<HttpBehaviour> m_behaviour;

 protected:
  void Awake() override;
};

// Resolves the promise with TIME_OUT on a time-out and with FALSE on a network error.
class DefaultHandler : public IHttpClientHandler {
 public:
  void OnTimeOut(BaseHttpClient& client, const WebRequestPtr& webRequest) override;
  void OnNetworkError(BaseHttpClient& client, const WebRequestPtr& webRequest) override;
};

class BaseHttpClient : public std::enable_shared_from_this<BaseHttpClient> {
 public:
  BaseHttpClient() = default;
  virtual ~BaseHttpClient() = default;
  BaseHttpClient(const BaseHttpClient&) = delete;
  BaseHttpClient& operator=(const BaseHttpClient&) = delete;

  static HttpBehaviour& Behaviour() { return HttpBehaviour::Instance(); }
  // Milliseconds from 1970-01-01 00:00:00 UTC to the runtime clock's UTC time, the fraction cut off.
  static int64_t GetTimeStamp();

  // The time stamp a request of this client goes out with: GetTimeStamp(), made one millisecond later
  // than the client's previous stamp when the clock has not passed it (and stands less than a second
  // behind it). Two identical signed requests sent in one frame, in one millisecond of the clock,
  // thus differ in their time stamp and signature; the server's replay check would refuse the second.
  int64_t NextSendStamp();

  // Starts sending `webRequest` as a routine on the network host object.
  void Request(const WebRequestPtr& webRequest);
  // The handler of requests that have none, created on first use.
  IHttpClientHandler& DefaultHandler();
  // An answer arrived (whatever its status): resolves with TRUE. Web APIs override it to judge the answer.
  virtual void HandleResp(const WebRequestPtr& webRequest);

  // Checks at once and then at the end of every frame whether more than `seconds` of real time have
  // passed since the start; then calls `callback` (if any) and ends.
  static Engine::RoutineHandle StartTimeOut(float seconds, std::function<void()> callback);

  // The time-out libcurl gets as a safety net behind the real-clock one: far enough behind that the
  // routine always speaks first.
  static double SafetyTimeout(float timeout) { return timeout > 0 ? timeout * 2.0 + 10.0 : 0.0; }

  // A shared pointer to `client`: owning when the client is shared-owned, else a plain reference whose
  // lifetime the caller guarantees.
  static std::shared_ptr<BaseHttpClient> Keep(BaseHttpClient& client);

 protected:
  std::unique_ptr<IHttpClientHandler> m_handler;

 private:
  std::optional<int64_t> lastSendStamp_;
};

// A background request with its client and its id in the hub; equal by id, hashed by id.
struct IdentityWebRequest {
  std::shared_ptr<BaseHttpClient> client;
  WebRequestPtr webRequest;
  int32_t id = 0;
  bool operator==(const IdentityWebRequest& other) const { return id == other.id; }
};

}  // namespace NetLayer

template <>
struct std::hash<NetLayer::IdentityWebRequest> {
  size_t operator()(const NetLayer::IdentityWebRequest& r) const noexcept { return std::hash<int32_t>{}(r.id); }
};
