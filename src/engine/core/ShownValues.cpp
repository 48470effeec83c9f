#include "engine/core/ShownValues.hpp"

#include <utility>

#include "engine/core/World.hpp"

namespace Engine {

void ShownValues::SetDeferred(bool on) {
  if (deferred_ && !on) Flush();
  deferred_ = on;
}

void ShownValues::Enqueue(Component& owner, IShownValues& values, bool& queued) {
  queued = true;
  pending_.push_back({Handle<Component>(&owner), &values, &queued});
}

void ShownValues::Flush() {
  // A look from inside a write (an owner's write that lays out) finds this pass writing already.
  if (pending_.empty() || flushingNow_) return;
  flushingNow_ = true;
  // An owner writing its values may hold back others (or itself) again: those wait for the next look.
  flushing_.clear();
  std::swap(flushing_, pending_);
  for (Entry& e : flushing_) {
    // The flag lives in the owner: touch it only while the owner does.
    Component* owner = e.owner.Get();
    if (!owner) continue;
    *e.queued = false;
    World::Guard(owner, "shown values", [&e] { e.values->WriteShownValues(); });
  }
  flushing_.clear();
  flushingNow_ = false;
}

}  // namespace Engine
