/*
 * Sends requests to the client along two paths, blocking and background, each served by a routine
 * that is started on demand. On both, the caller's promise is set aside and replaced by one of the
 * hub's own, so the hub learns the outcome first and then passes it on. The blocking routine sends
 * one request and sleeps on a wait object until an answer or a given-up dialog ends the wait. The
 * background routine moves queued requests into places that answers have freed.
 */
#include "net/transport/RequestHub.hpp"

#include <algorithm>
#include <exception>

#include "engine/log/Log.hpp"

namespace NetLayer {

// --------------------------------------------------------------------------------- InterruptContext

InterruptContext::InterruptContext(ResponsePromise pre, std::shared_ptr<InterruptOperation> op)
    : operation(std::move(op)) {
  // Captures no pointer to the context: the runner may have moved on before a late answer arrives.
  promise.Then([pre, oper = operation, finish = m_finish](const WebResponse& response) mutable {
    // An exception leaving this callback would skip Finish below, and the runner would wait on
    // this request for good, holding up the queue behind it.
    try {
      pre.Resolve(response);
    } catch (const std::exception& e) {
      Engine::Log::Warn("net: a blocking request's caller failed on its answer: {}", e.what());
    } catch (...) {
      Engine::Log::Warn("net: a blocking request's caller failed on its answer");
    }
    oper->Finish();
    *finish = true;
  });
}

void InterruptContext::OnFinish() {
  operation->Finish();
  *m_finish = true;
}

// --------------------------------------------------------------------------- DefaultInterruptHandler

void DefaultInterruptHandler::onReqError(BaseHttpClient& client, const WebRequestPtr& webRequest, bool bTimeOut) {
  const FlowContext flow = webRequest->FlowContext();
  IAppFace& face = HostFace::Get();
  if (flow.bIndicator) face.ShowIndicator(false);
  // The dialog may be answered long after this call returns, so the callback owns the client and
  // the request through shared pointers instead of relying on the reference.
  std::shared_ptr<BaseHttpClient> keep = BaseHttpClient::Keep(client);
  face.OpenInterrupt(RetryContext{flow.allowExit, flow.bSync})
      .Then([keep, webRequest, bTimeOut](const RetryResult& answer) {
        const FlowContext& f = webRequest->FlowContext();
        if (answer.bRetry) {
          if (f.bIndicator) HostFace::Get().ShowIndicator(true);
          SyncRequestHub::Instance().RedoRequest(keep, webRequest);
        } else if (answer.bFallback) {
          // Resolve goes through the context's promise, so it answers the caller and also ends the
          // runner's wait; the last branch resolves nothing and has to end the wait itself.
          webRequest->Resolve(bTimeOut ? RespAction::TIME_OUT : RespAction::FALSE);
        } else if (f.bSyncCancelable) {
          webRequest->Resolve(RespAction::CANCEL);
        } else {
          // Given up: the caller hears nothing and the blocking hub goes on with the next request.
          const auto& context = SyncRequestHub::Instance().CurrentContext();
          if (context && context->request.lock() == webRequest) context->OnFinish();
          // A fresh promise detaches the caller: a later Resolve on this request would settle one
          // that nobody listens to.
          webRequest->promise = ResponsePromise();
        }
      });
}

// ----------------------------------------------------------------------------------- SyncRequestHub

void SyncRequestHub::HandleSend(std::shared_ptr<BaseHttpClient> client, WebRequestPtr request) {
  if (!client || !request) return;
  request->handler = this;
  request->FlowContext().bSync = true;
  m_regQ.push_back(RequestPair{std::move(client), request});
  // The pair is queued first so that a started runner finds it. If none can start, it is taken
  // back and the caller gets FALSE.
  if (!CheckStart()) {
    m_regQ.pop_back();
    request->Resolve(RespAction::FALSE);
  }
}

void SyncRequestHub::OnTimeOut(BaseHttpClient& client, const WebRequestPtr& webRequest) {
  HandleReqError(client, webRequest, true);
}

void SyncRequestHub::OnNetworkError(BaseHttpClient& client, const WebRequestPtr& webRequest) {
  HandleReqError(client, webRequest, false);
}

void SyncRequestHub::HandleReqError(BaseHttpClient& client, const WebRequestPtr& webRequest, bool bTimeOut) {
  if (webRequest->FlowContext().bInterrupt) {
    Observer().onReqError(client, webRequest, bTimeOut);
  } else {
    webRequest->Resolve(bTimeOut ? RespAction::TIME_OUT : RespAction::FALSE);
  }
}

void SyncRequestHub::RedoRequest(std::shared_ptr<BaseHttpClient> client, const WebRequestPtr& webRequest) {
  if (!client || !webRequest) return;
  std::shared_ptr<Engine::HttpRequest> old = webRequest->request;
  auto fresh = std::make_shared<Engine::HttpRequest>();
  fresh->SetMethod(old ? old->method() : webRequest->method);
  if (old) {
    if (old->uploadBody()) fresh->SetUploadBody(*old->uploadBody());
    fresh->SetMaxBodyBytes(old->maxBodyBytes());
    fresh->SetConnectTimeout(old->connectTimeout());
  }
  // Method, body and limits are carried over before the swap, because AssemblePlainRequest with
  // retry = true sets only the URL and headers on the object it finds here.
  webRequest->request = fresh;
  if (webRequest->AssemblePlatformRequest) {
    try {
      webRequest->AssemblePlatformRequest(*webRequest, true);
    } catch (const std::exception& e) {
      Engine::Log::Error("net: {} {} could not be rebuilt for a retry: {}", webRequest->method,
                         Engine::Http::LogUrl(webRequest->url), e.what());
    }
  }
  client->Request(webRequest);
}

bool SyncRequestHub::CheckStart() {
  if (runStart && m_runner.IsRunning()) return true;
  // A runner that is gone (its host object went with an old runtime) left no request running.
  m_context.reset();
  try {
    m_runner = BaseHttpClient::Behaviour().StartRoutine(Run());
    runStart = true;
    return true;
  } catch (const std::exception& e) {
    Engine::Log::Error("net: the blocking request hub cannot run: {}", e.what());
    runStart = false;
    return false;
  }
}

NetWorkObserver& SyncRequestHub::Observer() {
  if (!m_observer) m_observer = std::make_shared<DefaultInterruptHandler>();
  return *m_observer;
}

SyncRequestHub::~SyncRequestHub() {
  if (Engine::Scheduler* s = Engine::Scheduler::CurrentOrNull()) s->Stop(m_runner);
  // Requests still on their way fall back to their client's default handler.
  auto forget = [this](const WebRequestPtr& r) {
    // The handler is a raw pointer and would dangle once the hub is gone; one that points
    // elsewhere is left alone.
    if (r && r->handler == this) r->handler = nullptr;
  };
  for (const RequestPair& pair : m_regQ) forget(pair.request);
  if (m_context) forget(m_context->request.lock());
}

Engine::Routine SyncRequestHub::Run() {
  for (;;) {
    while (m_regQ.empty()) co_await Engine::EndOfFrame{};
    RequestPair pair = std::move(m_regQ.front());
    m_regQ.pop_front();
    // Must be read before the request's promise is replaced below: the context forwards the answer
    // to this one, which the request itself no longer holds after the swap.
    ResponsePromise pre = pair.request->promise;
    auto context = std::make_shared<InterruptContext>(pre, std::make_shared<InterruptOperation>());
    context->request = pair.request;
    pair.request->promise = context->promise;
    if (pair.request->FlowContext().bIndicator) HostFace::Get().ShowIndicator(true);
    // Current before the send, so that a failure reported during it finds its own context.
    m_context = context;
    pair.client->Request(pair.request);
    co_await *context->operation;
  }
}

// ---------------------------------------------------------------------------------- MultiRequestHub

MultiRequestHub::MultiRequestHub(int32_t maxRequest) : core_(std::make_shared<Core>()) {
  // With a limit of 0 or less the in-flight test would always report full and the queue would
  // never drain, so 0 becomes 1.
  core_->max_request = std::max<int32_t>(1, maxRequest);
}

MultiRequestHub::~MultiRequestHub() {
  if (Engine::Scheduler* s = Engine::Scheduler::CurrentOrNull()) s->Stop(core_->runner);
  if (!core_->blocking.empty()) {
    Engine::Log::Warn("net: {} queued background request(s) dropped with their hub", core_->blocking.size());
  }
}

void MultiRequestHub::SendInternal(std::shared_ptr<BaseHttpClient> client, WebRequestPtr request) {
  if (!client || !request) return;
  IdentityWebRequest wrapper{std::move(client), request, core_->genId++};
  ResponsePromise pre = request->promise;
  ResponsePromise mine;
  request->promise = mine;
  // The core lists the request, the request holds this promise and the promise holds the callback,
  // so a strong pointer to the core would close a cycle. With the hub gone, the caller still gets
  // its answer.
  mine.Then([weak = std::weak_ptr<Core>(core_), id = wrapper.id, pre](const WebResponse& response) mutable {
    if (auto core = weak.lock()) {
      // The place is given up before the caller is told, so a request sent from the caller's
      // callback can already use it when nothing is queued.
      core->inFlight.remove_if([id](const IdentityWebRequest& w) { return w.id == id; });
    }
    pre.Resolve(response);
  });
  // Requests start in the order they were handed in: while others wait, a new one waits behind them
  // even if a place came free this frame (the runner fills free places at the end of the frame).
  if (!core_->blocking.empty()) {
    core_->blocking.push_back(std::move(wrapper));
  } else {
    core_->CheckToSend(wrapper);
  }
  CheckStart();
}

void MultiRequestHub::CheckToSend(const IdentityWebRequest& netReq) { core_->CheckToSend(netReq); }

void MultiRequestHub::Core::CheckToSend(const IdentityWebRequest& netReq) {
  if (static_cast<int32_t>(inFlight.size()) >= max_request) {
    blocking.push_back(netReq);
    return;
  }
  // Listed before the send: an answer arriving during Request must find its entry to remove, or
  // the entry would be added afterwards and hold a place for good.
  inFlight.push_back(netReq);
  netReq.client->Request(netReq.webRequest);
}

void MultiRequestHub::CheckStart() {
  if (core_->runStart && core_->runner.IsRunning()) return;
  try {
    core_->runner = BaseHttpClient::Behaviour().StartRoutine(Run(core_));
    core_->runStart = true;
  } catch (const std::exception& e) {
    Engine::Log::Error("net: a background request hub cannot run: {}", e.what());
    core_->runStart = false;
  }
}

Engine::Routine MultiRequestHub::Run(std::weak_ptr<Core> weak) {
  for (;;) {
    co_await Engine::EndOfFrame{};
    // Locked anew each round and released before the next await, so the runner does not keep the
    // core alive between frames and ends once the hub is gone.
    std::shared_ptr<Core> core = weak.lock();
    if (!core) co_return;
    // With max_request 8, 6 in flight and 5 queued, free is 2 and take is min(2, 5) = 2, leaving 3
    // queued. A full hub gives 0 and the loop is skipped.
    const auto free = core->max_request - static_cast<int32_t>(core->inFlight.size());
    const auto take = std::min<int32_t>(free, static_cast<int32_t>(core->blocking.size()));
    for (int32_t i = 0; i < take; ++i) {
      IdentityWebRequest next = std::move(core->blocking.front());
      core->blocking.pop_front();
      core->CheckToSend(next);
    }
  }
}

}  // namespace NetLayer
