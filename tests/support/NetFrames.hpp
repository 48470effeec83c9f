#pragma once
// Frames of a runtime that talks to a real (loopback) server: each frame is followed by a short wait for
// transfer activity, so a loop of frames neither spins nor starves the transfers.

#include <chrono>
#include <functional>
#include <thread>

#include "engine/Runtime.hpp"
#include "engine/http/Http.hpp"

namespace PastureTest {

inline void NetFrame(Engine::Runtime& runtime) {
  runtime.Frame();
  if (Engine::Http::RunningCount() > 0) {
    Engine::Http::WaitForActivity(0.002);
  } else {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Frames until `done` holds; false after `wallSeconds` of wall time.
inline bool NetFramesUntil(Engine::Runtime& runtime, const std::function<bool()>& done, double wallSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    NetFrame(runtime);
  }
  return true;
}

}  // namespace PastureTest
