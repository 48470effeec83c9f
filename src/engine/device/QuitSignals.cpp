#include "engine/device/QuitSignals.hpp"

#include <signal.h>

#include <atomic>

namespace Engine::QuitSignals {
namespace {

// Only lock-free atomics may be touched from a signal handler.
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void OnQuitSignal(int signo) {
  int expected = 0;
  if (!g_signal.compare_exchange_strong(expected, signo)) {
    // Asked twice: the quit in progress is not waited for.
    ::signal(signo, SIG_DFL);
    ::raise(signo);
  }
}

}  // namespace

void Install() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int signo : {SIGTERM, SIGINT, SIGHUP}) sigaction(signo, &action, nullptr);
}

bool Requested() { return g_signal.load() != 0; }

int Signal() { return g_signal.load(); }

void Reset() { g_signal.store(0); }

}  // namespace Engine::QuitSignals
