#pragma once
// The notice center: integer-keyed publish and subscribe, and the multi-value payload Notice.

#include <any>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Singleton.hpp"
#include "framework/core/Subscription.hpp"

namespace Common::GameCore {

struct Notice {
  bool m_bool = false;
  int32_t m_int = 0;
  float m_float = 0;
  Engine::Vec3 m_Vector3{};
  Engine::Quat m_Quaternion = Engine::Quat::Identity();

  Notice() = default;
  Notice(bool b, int32_t i, float f, Engine::Vec3 v, Engine::Quat q)
      : m_bool(b), m_int(i), m_float(f), m_Vector3(v), m_Quaternion(q) {}
  explicit Notice(bool b) : m_bool(b) {}
  explicit Notice(int32_t i) : m_int(i) {}
  explicit Notice(float f) : m_float(f) {}
  explicit Notice(Engine::Vec3 v) : m_Vector3(v) {}
  explicit Notice(Engine::Quat q) : m_Quaternion(q) {}

  bool GetBool() const { return m_bool; }
  int32_t GetInt() const { return m_int; }
  float GetFloat() const { return m_float; }
  Engine::Vec3 GetVector3() const { return m_Vector3; }
  Engine::Quat GetQuaternion() const { return m_Quaternion; }

  static const Notice TRUE;
  static const Notice FALSE;
};

// A listener and its identity. Listeners made from (object, member function) compare equal when both
// match, so Remove finds them again; a free function or lambda is identified by the owner pointer and
// a tag the caller chooses.
class NoticeListener {
 public:
  using Action = std::function<void(int32_t id, const std::any& payload)>;

  template <typename C>
  static NoticeListener Of(C* target, void (C::*method)(int32_t, const std::any&)) {
    NoticeListener l;
    l.target_ = target;
    static_assert(sizeof(method) <= sizeof(l.method_));
    std::memcpy(l.method_, &method, sizeof(method));
    l.action_ = [target, method](int32_t id, const std::any& p) { (target->*method)(id, p); };
    return l;
  }
  static NoticeListener Make(const void* owner, std::string tag, Action action) {
    NoticeListener l;
    l.target_ = owner;
    l.tag_ = std::move(tag);
    l.action_ = std::move(action);
    return l;
  }

  bool SameAs(const NoticeListener& o) const {
    return target_ == o.target_ && tag_ == o.tag_ && std::memcmp(method_, o.method_, sizeof(method_)) == 0;
  }
  void operator()(int32_t id, const std::any& payload) const { action_(id, payload); }

 private:
  const void* target_ = nullptr;
  unsigned char method_[2 * sizeof(void*)] = {};
  std::string tag_;
  Action action_;
};

class NoticeCenter : public Engine::Singleton<NoticeCenter> {
 public:
  NoticeCenter();
  // Keep the receipt as long as the listener may run; ending it removes this registration (and only
  // this one). Owners that live for the whole run may Detach it.
  Subscription Register(int32_t type, NoticeListener action);
  // Removes the last registered occurrence of an equal listener; the id goes with its last listener.
  void Remove(int32_t type, const NoticeListener& action);
  // Calls the id's listeners in registration order with the list as it was when the call began.
  // Registrations whose receipt ended meanwhile are skipped: their owner may be gone.
  // An exception from a listener ends the dispatch and reaches the caller.
  void SentNotification(int32_t type, const std::any& notice = {});

  bool HasListeners(int32_t type) const { return m_NoticeDict.count(type) != 0; }
  size_t ListenerCount(int32_t type) const;

  // The receipts' way back in.
  void Unsubscribe(uint64_t id);

 private:
  struct Entry {
    uint64_t id;
    NoticeListener listener;
    bool cancelled = false;
  };
  std::map<int32_t, std::vector<std::shared_ptr<Entry>>> m_NoticeDict;
  std::map<uint64_t, int32_t> typeOfId_;
  uint64_t nextId_ = 1;
  std::shared_ptr<SubscriptionForwarder<NoticeCenter>> source_;
};

}  // namespace Common::GameCore
