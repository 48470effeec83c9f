#pragma once
// The two ways a request goes out. Blocking requests pass through the single SyncRequestHub, strictly
// one after another, with the waiting indicator and, on a failure, the host's interrupt dialog deciding
// between retry, fallback, cancel and giving up. Background requests pass through a MultiRequestHub (one
// per web API) that keeps at most `max_request` in flight and queues the rest in order.

#include <cstdint>
#include <deque>
#include <list>
#include <memory>

#include "engine/core/Promise.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/routine/Routine.hpp"
#include "net/transport/HostFace.hpp"
#include "net/transport/HttpClient.hpp"
#include "net/transport/WebRequest.hpp"

namespace NetLayer {

// A wait object: a routine awaiting it resumes in the first frame in which it no longer waits.
class InterruptOperation : public Engine::WaitObjectBase {
 public:
  bool keepWaiting() const override { return m_keepWaiting; }
  void Waiting() { m_keepWaiting = true; }
  void Finish() { m_keepWaiting = false; }

 private:
  bool m_keepWaiting = true;
};

// The blocking request being run. Its own promise is the one the request resolves; resolving it resolves
// the caller's promise with the same answer and ends the runner's wait.
class InterruptContext {
 public:
  InterruptContext(ResponsePromise pre, std::shared_ptr<InterruptOperation> operation);

  // Ends the runner's wait without resolving anything (the request was given up).
  void OnFinish();
  bool bFinish() const { return *m_finish; }

  std::shared_ptr<InterruptOperation> operation;
  ResponsePromise promise;
  // The request this context runs (so a late dialog answer cannot end a later request's wait).
  std::weak_ptr<WebRequest> request;

 private:
  std::shared_ptr<bool> m_finish = std::make_shared<bool>(false);
};

struct RequestPair {
  std::shared_ptr<BaseHttpClient> client;
  WebRequestPtr request;
};

// Decides what a failed blocking request with bInterrupt set does.
class NetWorkObserver {
 public:
  virtual ~NetWorkObserver() = default;
  virtual void onReqError(BaseHttpClient& client, const WebRequestPtr& webRequest, bool bTimeOut) = 0;
};

// Asks the host's interrupt dialog: retry sends the request again (same promise), fallback resolves
// TIME_OUT or FALSE, else a cancelable request resolves CANCEL, else the request is given up (its caller
// hears nothing) and the blocking hub goes on with the next one.
class DefaultInterruptHandler : public NetWorkObserver {
 public:
  void onReqError(BaseHttpClient& client, const WebRequestPtr& webRequest, bool bTimeOut) override;
};

class SyncRequestHub : public IHttpClientHandler, public Engine::Singleton<SyncRequestHub> {
 public:
  // Makes the hub the request's handler, marks it blocking (bSync), queues it and starts the runner.
  void HandleSend(std::shared_ptr<BaseHttpClient> client, WebRequestPtr request);

  void OnTimeOut(BaseHttpClient& client, const WebRequestPtr& webRequest) override;
  void OnNetworkError(BaseHttpClient& client, const WebRequestPtr& webRequest) override;
  // With bInterrupt: the observer decides; else resolves TIME_OUT (time-out) or FALSE.
  void HandleReqError(BaseHttpClient& client, const WebRequestPtr& webRequest, bool bTimeOut);
  // Builds a new platform request (same method, a copy of the upload body), lets the request assemble it
  // again (retry = true) and sends it again with the same promise.
  void RedoRequest(std::shared_ptr<BaseHttpClient> client, const WebRequestPtr& webRequest);

  // Starts the runner unless it runs; false when it cannot (no runtime).
  bool CheckStart();
  const std::shared_ptr<InterruptContext>& CurrentContext() const { return m_context; }
  NetWorkObserver& Observer();
  void SetObserver(std::shared_ptr<NetWorkObserver> observer) { m_observer = std::move(observer); }
  size_t QueuedCount() const { return m_regQ.size(); }

  bool runStart = false;

 private:
  friend class Engine::Singleton<SyncRequestHub>;
  SyncRequestHub() = default;
  ~SyncRequestHub();
  Engine::Routine Run();

  std::shared_ptr<NetWorkObserver> m_observer;
  std::deque<RequestPair> m_regQ;
  std::shared_ptr<InterruptContext> m_context;
  Engine::RoutineHandle m_runner;
};

class MultiRequestHub {
 public:
  explicit MultiRequestHub(int32_t maxRequest);
  // Stops the runner; requests already in flight still resolve their callers.
  ~MultiRequestHub();
  MultiRequestHub(const MultiRequestHub&) = delete;
  MultiRequestHub& operator=(const MultiRequestHub&) = delete;

  // Wraps the request with a new id, puts the hub's promise in front of the caller's, and sends it now
  // if a place is free, else queues it.
  void SendInternal(std::shared_ptr<BaseHttpClient> client, WebRequestPtr request);
  void HandleSend(std::shared_ptr<BaseHttpClient> client, WebRequestPtr request) {
    SendInternal(std::move(client), std::move(request));
  }
  void CheckToSend(const IdentityWebRequest& netReq);
  void CheckStart();

  int32_t max_request() const { return core_->max_request; }
  size_t InFlightCount() const { return core_->inFlight.size(); }
  size_t QueuedCount() const { return core_->blocking.size(); }

 private:
  // Shared with the promise callbacks and the runner, which may outlive the hub.
  struct Core {
    int32_t max_request;
    int32_t genId = 0;
    bool runStart = false;
    Engine::RoutineHandle runner;
    std::list<IdentityWebRequest> inFlight;
    std::deque<IdentityWebRequest> blocking;
    void CheckToSend(const IdentityWebRequest& netReq);
  };
  static Engine::Routine Run(std::weak_ptr<Core> core);

  std::shared_ptr<Core> core_;
};

}  // namespace NetLayer
