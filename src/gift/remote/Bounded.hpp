#pragma once
// A promise that settles within a limit: the source's value when it comes in time, else `fallback`
// after `seconds` of real time (the wait runs on the framework's routine host).

#include <utility>

#include "engine/core/Promise.hpp"
#include "engine/routine/Routine.hpp"
#include "framework/core/RoutineHost.hpp"

namespace GameGift::RemoteData {

template <class T>
Engine::Promise<T> Bounded(const Engine::Promise<T>& source, float seconds, T fallback) {
  Engine::Promise<T> out;
  source.Then([out](const T& value) mutable { out.Resolve(value); });
  if (!out.IsResolved()) {
    Common::GameCore::RoutineHost::Get().StartRoutine(
        [](Engine::Promise<T> target, float s, T value) -> Engine::Routine {
          co_await Engine::WaitForSecondsRealtime(s);
          target.Resolve(std::move(value));  // ignored when the source came first
        }(out, seconds, std::move(fallback)));
  }
  return out;
}

}  // namespace GameGift::RemoteData
