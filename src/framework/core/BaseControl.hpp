#pragma once
// Bases for controllers and models: one lazily created instance each, plus helpers to run routines and
// waits on the framework's long-lived host component.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Singleton.hpp"
#include "engine/core/World.hpp"
#include "engine/log/Log.hpp"
#include "engine/routine/Routine.hpp"
#include "framework/core/RoutineHost.hpp"
#include "framework/core/Subscription.hpp"
#include "framework/ui/IView.hpp"
#include "framework/ui/ViewHandle.hpp"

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

// Views that show a model register for its data updates. The model holds them by handle, so a view
// deleted without unregistering is skipped (and dropped) rather than called; the receipt that
// RegisterDataUpdate returns ends the registration when the view lets it go (a BaseView keeps it
// with Watch and ends it when it is destroyed).
template <typename T>
class BaseModel : public Engine::Singleton<T> {
 public:
  Subscription RegisterDataUpdate(IView* view) {
    if (!view) return {};
    if (std::find_if(m_DataUpdateViews.begin(), m_DataUpdateViews.end(),
                     [view](const Entry& e) { return e.view.Is(*view); }) != m_DataUpdateViews.end())
      return {};
    uint64_t id = nextId_++;
    m_DataUpdateViews.push_back(Entry{ViewHandle(*view), id});
    return Subscription(source_, id);
  }
  void UnRegisterDataUpdate(IView* view) {
    if (!view) return;
    std::erase_if(m_DataUpdateViews, [view](const Entry& e) { return e.view.Is(*view); });
  }
  // A view that throws is logged and skipped; the others still hear of the change. A view that is
  // gone, or that unregistered during the loop, is not called.
  void DataUpdate(int code) {
    std::erase_if(m_DataUpdateViews, [](const Entry& e) { return !e.view; });
    std::vector<Entry> views = m_DataUpdateViews;
    for (const Entry& e : views) {
      IView* v = e.view.Get();
      if (!v || !Registered(e.id)) continue;
      try {
        v->UpdateData(code);
      } catch (const std::exception& ex) {
        Engine::Log::Error("UpdateData({}) of view {} threw: {}", code, v->Path(), ex.what());
      }
    }
  }
  // The registered views that still exist, in registration order.
  std::vector<IView*> DataUpdateViews() const {
    std::vector<IView*> out;
    for (const Entry& e : m_DataUpdateViews)
      if (IView* v = e.view.Get()) out.push_back(v);
    return out;
  }

  void Unsubscribe(uint64_t id) {
    std::erase_if(m_DataUpdateViews, [id](const Entry& e) { return e.id == id; });
  }

 protected:
  BaseModel() = default;

  struct Entry {
    ViewHandle view;
    uint64_t id = 0;
  };
  std::vector<Entry> m_DataUpdateViews;

 private:
  bool Registered(uint64_t id) const {
    return std::any_of(m_DataUpdateViews.begin(), m_DataUpdateViews.end(), [id](const Entry& e) { return e.id == id; });
  }
  uint64_t nextId_ = 1;
  std::shared_ptr<SubscriptionForwarder<BaseModel>> source_ = std::make_shared<SubscriptionForwarder<BaseModel>>(this);
};

}  // namespace Common::GameCore::MVC
