// A bounded attack on the local server over loopback: idle connections beyond every connection limit,
// connections that drip a header line every 100 ms, and connections that flood 1 KB header lines,
// while a normal client asks for the time again and again. The attack stops once the normal client
// has made its requests (a fixed count), so the whole test takes a few seconds.
//
// The check is that every normal request was answered; its answer times are printed, never asserted
// (they depend on the machine).

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "RawClient.hpp"
#include "server/LocalServer.hpp"
#include "support/TempDir.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  size_t asked = 0;
  size_t answered = 0;
  std::vector<double> ms;

  void Print(const char* what) const {
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    auto at = [&](double q) { return s.empty() ? 0.0 : s[std::min(s.size() - 1, static_cast<size_t>(q * s.size()))]; };
    std::printf("[ load ] %-28s asked %zu answered %zu  min %.2f  median %.2f  p95 %.2f  max %.2f ms\n", what, asked,
                answered, at(0), at(0.5), at(0.95), s.empty() ? 0.0 : s.back());
  }
};

Figures AskForTheTime(int port, size_t count) {
  Figures f;
  for (size_t i = 0; i < count; ++i) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    client.set_connection_timeout(10, 0);
    const auto start = Clock::now();
    auto r = client.Get("/adv_time/time/getCurrentTime");
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ++f.asked;
    if (r && r->status == 200) {
      ++f.answered;
      f.ms.push_back(ms);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return f;
}

TEST(ServerUnderAttack, NormalRequestsAreAnsweredWhileSlowIdleAndFloodingClientsRun) {
  PastureTest::TempDir content;
  Pasture::Server::ServerOptions options;
  options.contentDir = content.Path().string();
  options.onLog = [](const std::string&) {};
  Pasture::Server::LocalServer server(options);
  ASSERT_TRUE(server.Start());
  const int port = server.Port();

  const Figures quiet = AskForTheTime(port, 50);

  std::atomic<bool> stop{false};
  std::atomic<size_t> floods{0}, drips{0}, refusedFloods{0};
  // More idle connections than the server holds in total: the oldest make room for newer ones.
  std::vector<std::unique_ptr<PastureTest::RawConnection>> idle;
  for (int i = 0; i < 1500; ++i) idle.push_back(std::make_unique<PastureTest::RawConnection>(port, 2000));
  std::vector<std::thread> attackers;
  attackers.emplace_back([&] {
    std::vector<std::unique_ptr<PastureTest::RawConnection>> slow;
    for (int i = 0; i < 64; ++i) {
      slow.push_back(std::make_unique<PastureTest::RawConnection>(port, 2000));
      slow.back()->Send("GET /adv_time/time/getCurrentTime HTTP/1.1\r\n");
    }
    for (int round = 0; !stop && round < 600; ++round) {
      for (auto& c : slow) {
        if (!c->Send("X-Drip: " + std::to_string(round) + "\r\n")) {
          c = std::make_unique<PastureTest::RawConnection>(port, 2000);  // closed by the server: again
          c->Send("GET /adv_time/time/getCurrentTime HTTP/1.1\r\n");
        }
        ++drips;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  for (int t = 0; t < 2; ++t) {
    attackers.emplace_back([&] {
      const std::string line = "X-Flood: " + std::string(1000, 'f') + "\r\n";
      std::string block;
      for (int i = 0; i < 64; ++i) block += line;
      for (int n = 0; !stop && n < 20000; ++n) {
        PastureTest::RawConnection c(port, 2000);
        c.Send("GET /adv_time/time/getCurrentTime HTTP/1.1\r\n");
        // Up to 2 MB of header lines, as long as the server takes them.
        for (int b = 0; b < 32 && c.Send(block); ++b) {
        }
        if (PastureTest::StatusOf(c.ReadAll()) == 431) ++refusedFloods;
        ++floods;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the attack is under way
  const size_t heldDuringAttack = server.OpenConnections();
  const Figures attacked = AskForTheTime(port, 200);
  stop = true;
  for (std::thread& t : attackers) t.join();

  quiet.Print("quiet server:");
  attacked.Print("under attack:");
  std::printf("[ load ] attack: %zu idle connections opened, %zu drip lines, %zu header floods (%zu answered 431); "
              "server held %zu connections\n",
              idle.size(), drips.load(), floods.load(), refusedFloods.load(), heldDuringAttack);
  EXPECT_EQ(quiet.answered, quiet.asked);
  EXPECT_EQ(attacked.answered, attacked.asked) << "normal requests went unanswered during the attack";
  EXPECT_GT(floods.load(), 0u);
  EXPECT_LE(heldDuringAttack, Pasture::Server::FrontLimits{}.maxConnections);
}

}  // namespace
