#pragma once
// Generation-checked weak references. Every engine Object owns one slot in a process-wide table; a
// Handle stores (slot, generation). Destroying an object bumps the generation at once, so every handle
// to it turns empty before the memory is freed, and a later object reusing the slot never satisfies an
// old handle.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Engine {

class Object;

namespace detail {
struct HandleSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
// Debug builds stop on `->` or `*` through an empty handle, naming the type, instead of handing out a
// null pointer that fails somewhere later (or not at all, when only a member's address is taken).
[[noreturn]] void EmptyHandleDereferenced(const char* typeName);
class HandleTable {
 public:
  static uint32_t Acquire(Object* object);
  static void Invalidate(uint32_t slot);  // handles turn empty; the slot stays reserved
  static void Release(uint32_t slot);     // the slot may be reused
  static const HandleSlot& Get(uint32_t slot) { return slots_[slot]; }
  static size_t LiveCount();
  // How many times any handle has turned empty: unchanged means every handle alive before still is.
  static uint64_t Invalidations() { return invalidations_; }

 private:
  static inline uint64_t invalidations_ = 0;
  // Slot 0 is the null handle. A plain static (no function-local guard): handles are read in every
  // frame loop pass, and no object exists before main().
  static inline std::vector<HandleSlot> slots_ = std::vector<HandleSlot>(1);
  static std::vector<HandleSlot>& Slots() { return slots_; }
};
}  // namespace detail

template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  explicit Handle(T* object);
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : slot_(other.slot_), generation_(other.generation_) {}

  T* Get() const {
    if (slot_ == 0) return nullptr;
    const auto& s = detail::HandleTable::Get(slot_);
    return s.generation == generation_ ? static_cast<T*>(s.object) : nullptr;
  }
  // Liveness without touching T, so a handle to an incomplete type can still be tested.
  bool IsAlive() const {
    if (slot_ == 0) return false;
    const auto& s = detail::HandleTable::Get(slot_);
    return s.generation == generation_ && s.object != nullptr;
  }
  // Reach through a handle only where it cannot be empty; test it (or Get()) everywhere else.
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return IsAlive(); }
  bool operator!() const { return !IsAlive(); }
  bool operator==(const Handle& o) const { return slot_ == o.slot_ && generation_ == o.generation_; }
  void Reset() { slot_ = 0, generation_ = 0; }

 private:
  template <typename U>
  friend class Handle;
  T* Checked() const {
    T* object = Get();
#ifndef NDEBUG
    if (!object) detail::EmptyHandleDereferenced(__PRETTY_FUNCTION__);
#endif
    return object;
  }
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace Engine
