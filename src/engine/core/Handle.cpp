/*
 * Hands out slots for objects and recycles them through a free list. Invalidate empties a slot and
 * raises its generation, so a slot and generation pair noted earlier no longer matches, even after
 * reuse.
 */
#include "engine/core/Handle.hpp"

#include <cstdio>
#include <cstdlib>

namespace Engine::detail {
namespace {
std::vector<uint32_t>& FreeList() {
  static std::vector<uint32_t> free;
  return free;
}
size_t& Live() {
  static size_t live = 0;
  return live;
}
}  // namespace

uint32_t HandleTable::Acquire(Object* object) {
  auto& slots = Slots();
  auto& free = FreeList();
  ++Live();
  if (!free.empty()) {
    uint32_t s = free.back();
    free.pop_back();
    // The generation stays as the last Invalidate left it; resetting it would let old pairs match
    // again.
    slots[s].object = object;
    return s;
  }
  slots.push_back({object, 1});
  return static_cast<uint32_t>(slots.size() - 1);
}

void HandleTable::Invalidate(uint32_t slot) {
  auto& s = Slots()[slot];
  s.object = nullptr;
  ++s.generation;
  ++invalidations_;
}

void HandleTable::Release(uint32_t slot) {
  auto& s = Slots()[slot];
  // Skipped when the slot was already invalidated.
  if (s.object) Invalidate(slot);
  --Live();
  FreeList().push_back(slot);
}

size_t HandleTable::LiveCount() { return Live(); }

void EmptyHandleDereferenced(const char* where) {
  std::fprintf(stderr, "empty handle dereferenced in %s\n", where);
  std::fflush(stderr);
  std::abort();
}

}  // namespace Engine::detail
