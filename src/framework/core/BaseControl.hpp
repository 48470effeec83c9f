#pragma once
// Bases for controllers and models: one lazily created instance each, plus helpers to run routines and
// waits on the framework's long-lived host component.

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/Singleton.hpp"
#include "engine/core/World.hpp"
#include "engine/log/Log.hpp"
#include "engine/routine/Routine.hpp"
#include "framework/core/RoutineHost.hpp"
#include "framework/ui/IView.hpp"

namespace Common::GameCore::MVC {

// T derives from BaseControl<T>; Init() runs once, when the instance is created.
template <typename T>
class BaseControl : public Engine::Singleton<T> {
 public:
  // Creates the instance on first use and runs its Init() once, right after construction.
  static T& Instance() {
    bool fresh = !Engine::Singleton<T>::Exists();
    T& self = Engine::Singleton<T>::Instance();
    if (fresh) static_cast<BaseControl&>(self).Init();
    return self;
  }
  virtual ~BaseControl() = default;

  Engine::RoutineHandle StartRoutine(Engine::Routine&& routine) {
    return RoutineHost::Get().StartRoutine(std::move(routine));
  }
  Engine::RoutineHandle StartRoutine(Engine::Routine& routine) { return RoutineHost::Get().StartRoutine(routine); }
  void StopRoutine(const Engine::RoutineHandle& handle) { RoutineHost::Get().StopRoutine(handle); }
  void StopRoutine(const Engine::Routine& routine) { RoutineHost::Get().StopRoutine(routine); }

  // Calls `cb` once at the end of the current frame.
  Engine::RoutineHandle WaitForFrame(std::function<void()> cb) {
    return StartRoutine([](std::function<void()> f) -> Engine::Routine {
      co_await Engine::EndOfFrame{};
      if (f) f();
    }(std::move(cb)));
  }
  // Calls `action` once after `sec` seconds of game time.
  Engine::RoutineHandle WaitForSeconds(float sec, std::function<void()> action) {
    return StartRoutine([](float s, std::function<void()> f) -> Engine::Routine {
      co_await Engine::WaitForSeconds(s);
      if (f) f();
    }(sec, std::move(action)));
  }

 protected:
  BaseControl() = default;
  virtual void Init() = 0;
};

template <typename T>
class BaseModel : public Engine::Singleton<T> {
 public:
  void RegisterDataUpdate(IView* view) {
    if (!view) return;
    if (std::find(m_DataUpdateViews.begin(), m_DataUpdateViews.end(), view) != m_DataUpdateViews.end()) return;
    m_DataUpdateViews.push_back(view);
  }
  void UnRegisterDataUpdate(IView* view) {
    auto it = std::find(m_DataUpdateViews.begin(), m_DataUpdateViews.end(), view);
    if (it != m_DataUpdateViews.end()) m_DataUpdateViews.erase(it);
  }
  // A view that throws is logged and skipped; the others still hear of the change.
  void DataUpdate(int code) {
    auto views = m_DataUpdateViews;
    for (IView* v : views) {
      try {
        v->UpdateData(code);
      } catch (const std::exception& e) {
        Engine::Log::Error("UpdateData({}) of view {} threw: {}", code, v->Path(), e.what());
      }
    }
  }
  const std::vector<IView*>& DataUpdateViews() const { return m_DataUpdateViews; }

 protected:
  BaseModel() = default;
  std::vector<IView*> m_DataUpdateViews;
};

}  // namespace Common::GameCore::MVC
