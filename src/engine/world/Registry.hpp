#pragma once
// Internal: the components of one kind that have woken, so queries need not walk the whole tree.
// Entries are weak; destroyed components drop out on the next query. Each entry remembers the world
// it woke in, so a nested runtime never sees the objects of another.

#include <algorithm>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"

namespace Engine::detail {

template <typename T>
class WokenRegistry {
 public:
  void Add(T* c) { entries_.push_back({Handle<T>(c), World::CurrentOrNull()}); }

  // The live components of the current world that are active and enabled, in wake order.
  std::vector<T*> ActiveInCurrentWorld() {
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
    std::vector<T*> out;
    World* world = World::CurrentOrNull();
    for (const Entry& e : entries_) {
      T* c = e.handle.Get();
      if (e.world == world && c->isActiveAndEnabled()) out.push_back(c);
    }
    return out;
  }

 private:
  struct Entry {
    Handle<T> handle;
    World* world;
  };
  std::vector<Entry> entries_;
};

}  // namespace Engine::detail

namespace Engine {
class Collider;
}

namespace Engine::detail {
// Every collider that woke, for the ray casts (defined with them).
WokenRegistry<Collider>& Colliders();
}  // namespace Engine::detail
