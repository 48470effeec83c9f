#pragma once
// Pools of template instances that hide returned members instead of destroying them, and two small
// generic helpers: a stack-based pool of plain values and a two-level dictionary.

#include <cstdint>
#include <functional>
#include <map>
#include <stack>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GroupFader.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Template.hpp"

namespace Common::GameCore {

class ObjectPool;

// Marks an instance as a pool member.
class PoolObject : public Engine::Behaviour {
 public:
  bool isInPool = false;
  ObjectPool* pool = nullptr;
  Engine::Handle<Engine::GroupFader> groupFader;
  // Counts the times the member was handed out, so that a timed recycle meant for one use never
  // returns a later use.
  uint32_t handouts = 0;
};

class ObjectPool {
 public:
  enum class PoolBehaviour { Deactivate = 0, GroupFade = 1 };

  ObjectPool(Engine::TemplatePtr objectTemplate, int initialSize, Engine::GameObject* parent,
             PoolBehaviour poolBehaviour = PoolBehaviour::Deactivate);
  ~ObjectPool();
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  static Engine::GameObject* CreatePoolContainer(Engine::GameObject* containerParent, const std::string& name);

  struct Taken {
    Engine::GameObject* object = nullptr;
    bool instantiated = false;
  };
  // A free member (the first in creation order), or a new one; under `parent` when given.
  Taken GetObject(Engine::GameObject* parent);
  Taken GetObject();
  Engine::GameObject* GetObjectOnly(Engine::GameObject* parent) { return GetObject(parent).object; }

  void ReturnObjectToPool(PoolObject& poolObject);
  // Returns an object through its PoolObject; an object without one is logged and left alone.
  static void ReturnObjectToPool(Engine::GameObject* obj);
  static void ReturnChildObjectsToPool(Engine::GameObject* parent);
  void ReturnAllObjectsToPool();

  // Members that still exist (one destroyed with the object it was handed out under is forgotten).
  size_t size() const;
  size_t freeCount() const;
  Engine::GameObject* parentObject() const { return parent.Get(); }
  PoolBehaviour behaviour() const { return poolBehaviour; }

 private:
  PoolObject* CreateObject();
  void Show(PoolObject& member);
  void ForgetDestroyed();

  Engine::TemplatePtr objectTemplate;
  std::vector<Engine::Handle<PoolObject>> poolObjects;
  Engine::Handle<Engine::GameObject> parent;
  PoolBehaviour poolBehaviour;
};

// A stack of reusable plain values.
template <typename T>
class ValuePool {
 public:
  using Action = std::function<void(T&)>;
  ValuePool(Action actionOnGet = {}, Action actionOnRelease = {})
      : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}
  ~ValuePool() {
    while (!m_Stack.empty()) {
      delete m_Stack.top();
      m_Stack.pop();
    }
  }
  ValuePool(const ValuePool&) = delete;
  ValuePool& operator=(const ValuePool&) = delete;

  // The pool keeps no reference to elements that are out; whoever took one releases it.
  T* Get() {
    T* element;
    if (m_Stack.empty()) {
      element = new T();
      ++countAll;
    } else {
      element = m_Stack.top();
      m_Stack.pop();
    }
    if (m_ActionOnGet) m_ActionOnGet(*element);
    return element;
  }
  void Release(T* element) {
    if (!m_Stack.empty() && m_Stack.top() == element) {
      Engine::Log::Error("Internal error. Trying to destroy object that is already released to pool.");
    }
    if (m_ActionOnRelease) m_ActionOnRelease(*element);
    m_Stack.push(element);
  }
  int countInactive() const { return static_cast<int>(m_Stack.size()); }
  int countActive() const { return countAll - countInactive(); }
  int countAll = 0;

 private:
  std::stack<T*> m_Stack;
  Action m_ActionOnGet;
  Action m_ActionOnRelease;
};

// Reusable lists: Get gives an empty one, Release clears it.
template <typename T>
class ListPool {
 public:
  static std::vector<T>* Get() { return Pool().Get(); }
  static void Release(std::vector<T>* list) { Pool().Release(list); }
  static ValuePool<std::vector<T>>& Pool() {
    static ValuePool<std::vector<T>> s_ListPool({}, [](std::vector<T>& l) { l.clear(); });
    return s_ListPool;
  }
};

template <typename K1, typename K2, typename V>
class MultiKeyDictionary : public std::map<K1, std::map<K2, V>> {
 public:
  std::map<K2, V>& operator[](const K1& key) { return std::map<K1, std::map<K2, V>>::operator[](key); }
  bool ContainsKey(const K1& key1, const K2& key2) const {
    auto it = this->find(key1);
    return it != this->end() && it->second.count(key2) != 0;
  }
};

}  // namespace Common::GameCore
