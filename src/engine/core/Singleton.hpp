#pragma once
// Process-wide single instances that can be torn down and made again in one process: every instance
// registers itself when first created, and ResetAll destroys them newest first (tests, relaunch).

#include <functional>
#include <typeinfo>

namespace Engine {

class SingletonRegistry {
 public:
  static void Register(std::function<void()> destroy);
  // Destroys every registered instance, newest first. Instances created while this runs are kept.
  static void ResetAll();
  // Instance() of `type` was reached again while its constructor ran: logs it, naming the type,
  // and throws std::logic_error, which ends the outer construction too (nothing half-built is kept).
  [[noreturn]] static void ReportReentry(const std::type_info& type);
};

// CRTP base: `class ConfigMgr : public Engine::Singleton<ConfigMgr>`; T needs a default constructor
// (it may be private when T befriends Singleton<T>).
template <typename T>
class Singleton {
 public:
  static T& Instance() {
    if (instance_) return *instance_;
    // A constructor that reaches Instance() again (directly or through another singleton) would
    // otherwise be handed an object whose constructor has not finished, or recurse without end.
    if (constructing_) SingletonRegistry::ReportReentry(typeid(T));
    constructing_ = true;
    T* made = nullptr;
    try {
      made = new T();
    } catch (...) {
      constructing_ = false;
      throw;
    }
    constructing_ = false;
    instance_ = made;
    SingletonRegistry::Register([] {
      T* p = instance_;
      instance_ = nullptr;
      delete p;
    });
    return *instance_;
  }
  static bool Exists() { return instance_ != nullptr; }

 protected:
  Singleton() = default;
  ~Singleton() = default;

 private:
  static inline T* instance_ = nullptr;
  static inline bool constructing_ = false;
};

}  // namespace Engine
