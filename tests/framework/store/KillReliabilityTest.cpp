// A writer process is killed with SIGKILL at random moments while it stores preferences through the
// real SQLite store; every write it acknowledged before dying must be found afterwards.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cstring>
#include <random>

#include "PrefsFixture.hpp"
#include "engine/core/Random.hpp"
#include "engine/log/Log.hpp"

using Common::GameCore::CommonPrefsMgr;

namespace {

constexpr int kKeys = 4;
constexpr int kRounds = 60;

// One acknowledged write, sent whole through the pipe (well below PIPE_BUF, so never interleaved).
struct Ack {
  int32_t key;
  int32_t unused;
  int64_t seq;
};

std::string KeyName(int k) { return "crash_key_" + std::to_string(k); }

// The string key carries a payload of several blocks, so a torn value would show.
std::string Payload(int k, int64_t seq) { return "seq:" + std::to_string(seq) + ":" + std::string(40, 'a' + k); }

// Runs in the forked child until it is killed: each key in turn gets the next sequence number.
[[noreturn]] void WriteForever(int ackFd, int round) {
  auto& prefs = CommonPrefsMgr::Instance();
  for (int64_t i = 0;; ++i) {
    int k = static_cast<int>(i % kKeys);
    int64_t seq = static_cast<int64_t>(round) * 1'000'000 + i;
    bool ok = false;
    switch (k) {
      case 0: ok = prefs.SetLong(KeyName(k), seq); break;
      case 1: ok = prefs.SetInt(KeyName(k), static_cast<int32_t>(seq)); break;
      case 2: ok = prefs.SetString(KeyName(k), Payload(k, seq)); break;
      default: ok = prefs.SetDouble(KeyName(k), static_cast<double>(seq)); break;
    }
    if (!ok) _exit(3);
    Ack ack{k, 0, seq};
    if (write(ackFd, &ack, sizeof ack) != static_cast<ssize_t>(sizeof ack)) _exit(4);
  }
}

// The sequence number stored under key k, or -1 when the key is absent; -2 for a malformed value.
int64_t StoredSeq(CommonPrefsMgr& prefs, int k) {
  switch (k) {
    case 0: return prefs.GetLong(KeyName(k), -1);
    case 1: return prefs.GetInt(KeyName(k), -1);
    case 2: {
      std::string text = prefs.GetString(KeyName(k), "");
      if (text.empty()) return -1;
      int64_t seq = -2;
      size_t colon = text.find(':', 4);
      if (text.rfind("seq:", 0) != 0 || colon == std::string::npos) return -2;
      std::from_chars(text.data() + 4, text.data() + colon, seq);
      return Payload(k, seq) == text ? seq : -2;
    }
    default: {
      double d = prefs.GetDouble(KeyName(k), -1.0);
      return d == static_cast<double>(static_cast<int64_t>(d)) ? static_cast<int64_t>(d) : -2;
    }
  }
}

class KillReliability : public PastureTest::PrefsTest {};

TEST_F(KillReliability, AcknowledgedWritesSurviveSigkill) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  auto lifeMs = [](std::mt19937& gen) { return Engine::Random::IntIn(gen, 5, 41); };

  std::array<int64_t, kKeys> floor;  // the value seen after the previous kill: it may only grow
  floor.fill(-1);
  int64_t totalAcks = 0;

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Nothing of the store may be open across fork: the child opens its own connection.
    Restart();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteForever(fds[1], round);
    }
    close(fds[1]);

    std::array<int64_t, kKeys> acked;
    acked.fill(-1);
    std::string pending;
    auto takeAcks = [&](int timeoutMs) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, timeoutMs) <= 0) return false;
      char buf[4096];
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) return false;
      pending.append(buf, static_cast<size_t>(n));
      size_t whole = pending.size() / sizeof(Ack) * sizeof(Ack);
      for (size_t off = 0; off < whole; off += sizeof(Ack)) {
        Ack a;
        std::memcpy(&a, pending.data() + off, sizeof a);
        acked[a.key] = a.seq;
        ++totalAcks;
      }
      pending.erase(0, whole);
      return true;
    };

    // The life counts from the child's first acknowledged write: on a busy machine starting the child
    // and opening its store can take longer than a whole life, and the round would test nothing.
    const auto firstBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (const int64_t before = totalAcks; totalAcks == before && std::chrono::steady_clock::now() < firstBy;) {
      takeAcks(100);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lifeMs(rng));
    while (true) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      takeAcks(static_cast<int>(left.count()));
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Whatever the child acknowledged before it died is still in the pipe.
    while (takeAcks(0)) {
    }
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended by itself (exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";

    Restart();
    Engine::LogCapture log;
    auto& prefs = CommonPrefsMgr::Instance();
    for (int k = 0; k < kKeys; ++k) {
      int64_t seq = StoredSeq(prefs, k);
      ASSERT_NE(seq, -2) << KeyName(k) << " holds a value that was never written";
      EXPECT_GE(seq, acked[k]) << KeyName(k) << " lost an acknowledged write";
      EXPECT_GE(seq, floor[k]) << KeyName(k) << " went back to an older value";
      if (seq >= 0) EXPECT_LT(seq, static_cast<int64_t>(round + 1) * 1'000'000) << KeyName(k);
      floor[k] = std::max(floor[k], seq);
    }
    EXPECT_FALSE(log.Contains("", Engine::LogLevel::Warn)) << log.Joined();
    EXPECT_TRUE(Engine::PlayerStore::Instance().Set("probe", "1")) << "the store did not open after the kill";
  }
  Restart();
  // The children had time to write: otherwise the test proved nothing.
  EXPECT_GT(totalAcks, kRounds);
  for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) {
    EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
  }
}

}  // namespace
