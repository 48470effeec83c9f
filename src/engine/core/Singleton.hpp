#pragma once
// Process-wide single instances that can be torn down and made again in one process: every instance
// registers itself when first created, and ResetAll destroys them newest first (tests, relaunch).

#include <functional>

namespace Engine {

class SingletonRegistry {
 public:
  static void Register(std::function<void()> destroy);
  // Destroys every registered instance, newest first. Instances created while this runs are kept.
  static void ResetAll();
};

// CRTP base: `class ConfigMgr : public Engine::Singleton<ConfigMgr>`; T needs a default constructor
// (it may be private when T befriends Singleton<T>).
template <typename T>
class Singleton {
 public:
  static T& Instance() {
    if (!instance_) {
      // Set the slot before the constructor body runs, so a constructor that reaches Instance()
      // again (directly or through another singleton) sees the object instead of recursing.
      instance_ = static_cast<T*>(::operator new(sizeof(T)));
      try {
        new (instance_) T();
      } catch (...) {
        ::operator delete(instance_);
        instance_ = nullptr;
        throw;
      }
      SingletonRegistry::Register([] {
        T* p = instance_;
        instance_ = nullptr;
        p->~T();
        ::operator delete(p);
      });
    }
    return *instance_;
  }
  static bool Exists() { return instance_ != nullptr; }

 protected:
  Singleton() = default;
  ~Singleton() = default;

 private:
  static inline T* instance_ = nullptr;
};

}  // namespace Engine
