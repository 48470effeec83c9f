#pragma once
// A registration's receipt. Whoever registers a callback with a registry (the notice center, a model)
// gets one back and keeps it exactly as long as the callback may run: ending the receipt (Cancel, or
// destroying it) takes the registration out. A view keeps its receipts and ends them when it is
// destroyed, so no registration outlives the object it calls into. A receipt that outlives its
// registry does nothing when it ends.

#include <cstdint>
#include <memory>

namespace Common::GameCore {

// What a registry exposes to its receipts.
class SubscriptionSource {
 public:
  virtual ~SubscriptionSource() = default;
  virtual void Unsubscribe(uint64_t id) = 0;
};

class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<SubscriptionSource> source, uint64_t id) : source_(std::move(source)), id_(id) {}
  ~Subscription() { Cancel(); }
  Subscription(Subscription&& other) noexcept : source_(std::move(other.source_)), id_(other.id_) { other.id_ = 0; }
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Cancel();
      source_ = std::move(other.source_);
      id_ = other.id_;
      other.id_ = 0;
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  // Takes the registration out (once; later calls do nothing).
  void Cancel() {
    if (id_ == 0) return;
    uint64_t id = id_;
    id_ = 0;
    if (auto s = source_.lock()) s->Unsubscribe(id);
    source_.reset();
  }
  // Leaves the registration in place for good: for owners that live as long as the registry.
  void Detach() {
    id_ = 0;
    source_.reset();
  }
  // Still registered (as far as this receipt knows: Remove by equality does not tell it).
  bool Active() const { return id_ != 0 && !source_.expired(); }

 private:
  std::weak_ptr<SubscriptionSource> source_;
  uint64_t id_ = 0;
};

// A registry's side: a source that forwards to its owner while the owner lives. The owner keeps the
// only strong reference, so receipts see it expire with the owner.
template <typename Owner>
class SubscriptionForwarder final : public SubscriptionSource {
 public:
  explicit SubscriptionForwarder(Owner* owner) : owner_(owner) {}
  void Unsubscribe(uint64_t id) override { owner_->Unsubscribe(id); }

 private:
  Owner* owner_;
};

}  // namespace Common::GameCore
