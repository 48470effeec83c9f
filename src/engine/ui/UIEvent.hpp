#pragma once
// A list of listeners a control calls (a button's onClick, an input field's onEndEdit...). Listeners
// may add or remove listeners, or destroy the control, while it is being invoked: Invoke works on a
// snapshot and skips listeners removed meanwhile.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

template <typename... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = uint64_t;

  UIEvent() = default;
  UIEvent(const UIEvent&) = delete;
  UIEvent& operator=(const UIEvent&) = delete;

  Id AddListener(Listener listener) {
    Id id = ++lastId_;
    entries_->push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
  }
  void RemoveListener(Id id) {
    auto& e = *entries_;
    e.erase(std::remove_if(e.begin(), e.end(), [id](const Entry& x) { return x.id == id; }), e.end());
  }
  void RemoveAllListeners() { entries_->clear(); }
  size_t listenerCount() const { return entries_->size(); }

  void Invoke(Args... args) const {
    // Copies keep the listeners alive even if the owner of this event goes away mid-call.
    std::shared_ptr<std::vector<Entry>> live = entries_;
    std::vector<Entry> snapshot = *live;
    for (const Entry& x : snapshot) {
      bool stillThere = std::any_of(live->begin(), live->end(), [&](const Entry& y) { return y.id == x.id; });
      if (stillThere && *x.fn) (*x.fn)(args...);
    }
  }

 private:
  struct Entry {
    Id id;
    std::shared_ptr<Listener> fn;
  };
  std::shared_ptr<std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
  Id lastId_ = 0;
};

}  // namespace Engine
