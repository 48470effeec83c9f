// 1 000 background requests through one MultiRequestHub (limit 8) to a loopback server, frames driven as
// fast as the transfers allow. Side by side: the same 1 000 requests on the bare HTTP facility, kept
// 8 at a time by hand, to show what the hub, the routines and the promises cost on top.
//
// Counters: requests_per_s, and the most requests the server ever had at once (it must never see more
// than 8) next to the most the hub had in flight.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/http/Http.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Clock.hpp"
#include "net/transport/Transport.hpp"

namespace {

constexpr int kRequests = 1000;
constexpr int kLimit = 8;

class CountingServer {
 public:
  CountingServer() {
    server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // Without it Nagle and delayed acknowledgements put ~40 ms into every answer written in two parts.
    server_.set_tcp_nodelay(true);
    // Keep connections for the whole run: the server's accept backlog is short, and a burst of
    // reconnects overflowing it costs a one-second SYN retransmission.
    server_.set_keep_alive_max_count(100000);
    server_.Get("/work", [this](const httplib::Request&, httplib::Response& res) {
      int now = ++active_;
      int seen = maxActive_;
      while (now > seen && !maxActive_.compare_exchange_weak(seen, now)) {
      }
      // A little server-side work, so requests overlap and the limit is exercised.
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      --active_;
      res.set_content("ok", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~CountingServer() {
    server_.stop();
    thread_.join();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int MaxActive() const { return maxActive_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> active_{0};
  std::atomic<int> maxActive_{0};
};

struct HubRun {
  int hubMax = 0;
  int64_t frames = 0;
};

// Sends `count` requests through the hub and runs frames until all are answered; returns the 200s.
int HubBatch(Engine::Runtime& runtime, NetLayer::MultiRequestHub& hub,
             const std::shared_ptr<NetLayer::BaseHttpClient>& client, const std::string& base, int count,
             HubRun& run) {
  int done = 0;
  int ok = 0;
  for (int i = 0; i < count; ++i) {
    auto req = NetLayer::RequestBuilder::Create("/work").SetQuery("i", i).CreateWebRequest(base, 10);
    req->promise.Then([&](const NetLayer::WebResponse& r) {
      ++done;
      if (r.action == NetLayer::RespAction::TRUE && r.request->request->responseCode() == 200) ++ok;
    });
    hub.SendInternal(client, req);
  }
  while (done < count) {
    runtime.Frame();
    ++run.frames;
    run.hubMax = std::max(run.hubMax, static_cast<int>(hub.InFlightCount()));
    Engine::Http::WaitForActivity(0.001);
  }
  return ok;
}

// The same on the bare facility: `count` requests, never more than kLimit running.
int BareBatch(Engine::Runtime& runtime, const std::string& base, int count) {
  int started = 0;
  int done = 0;
  int ok = 0;
  while (done < count) {
    while (started < count && started - done < kLimit) {
      auto req = std::make_shared<Engine::HttpRequest>("GET", base + "/work?i=" + std::to_string(started++));
      req->SetOnComplete([&](Engine::HttpRequest& r) {
        ++done;
        if (!r.isNetworkError() && r.responseCode() == 200) ++ok;
      });
      req->Send();
    }
    runtime.Frame();
    Engine::Http::WaitForActivity(0.001);
  }
  return ok;
}

void BM_MultiRequestHub(benchmark::State& state) {
  Engine::Log::SetLevel(Engine::LogLevel::Warn);
  CountingServer server;
  HubRun run;
  int64_t total = 0;
  {
    Engine::Runtime runtime{std::make_unique<Engine::RealClock>()};
    auto client = std::make_shared<NetLayer::BaseHttpClient>();
    NetLayer::MultiRequestHub hub(kLimit);
    HubRun warm;
    HubBatch(runtime, hub, client, server.Base(), 2 * kLimit, warm);  // connections up before timing
    for (auto _ : state) {
      if (HubBatch(runtime, hub, client, server.Base(), kRequests, run) != kRequests) {
        state.SkipWithError("not every request was answered with 200");
      }
      total += kRequests;
    }
  }
  Engine::SingletonRegistry::ResetAll();
  state.counters["requests_per_s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
  state.counters["server_max_in_flight"] = server.MaxActive();
  state.counters["hub_max_in_flight"] = run.hubMax;
  state.counters["frames_per_request"] =
      static_cast<double>(run.frames) / static_cast<double>(std::max<int64_t>(1, total));
  if (server.MaxActive() > kLimit) state.SkipWithError("the server saw more than 8 requests at once");
}
BENCHMARK(BM_MultiRequestHub)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_BareHttpEightAtATime(benchmark::State& state) {
  Engine::Log::SetLevel(Engine::LogLevel::Warn);
  CountingServer server;
  int64_t total = 0;
  {
    Engine::Runtime runtime{std::make_unique<Engine::RealClock>()};
    BareBatch(runtime, server.Base(), 2 * kLimit);
    for (auto _ : state) {
      if (BareBatch(runtime, server.Base(), kRequests) != kRequests) {
        state.SkipWithError("not every request was answered with 200");
      }
      total += kRequests;
    }
  }
  Engine::SingletonRegistry::ResetAll();
  state.counters["requests_per_s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
  state.counters["server_max_in_flight"] = server.MaxActive();
}
BENCHMARK(BM_BareHttpEightAtATime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
