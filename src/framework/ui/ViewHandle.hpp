#pragma once
// Weak, checked references to views. Layers, models and the history reach views through these, never
// through raw pointers kept across calls: a handle turns empty the moment the view manager deletes
// its view, and a later view at the same address never satisfies it.
//
//   ViewHandle h(*UIMgr::GetView<ShopUI>());
//   ...
//   if (IView* v = h.Get()) v->Open();   // nullptr once ShopUI was deleted

#include <memory>

#include "framework/ui/IView.hpp"

namespace Common::GameCore::MVC {

class ViewHandle {
 public:
  ViewHandle() = default;
  explicit ViewHandle(const IView& view) : life_(view.Life()) {}

  IView* Get() const { return life_ && life_->alive ? life_->view : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  // The same view (also once it is gone: identity is the record, not the address).
  bool Is(const IView& view) const { return life_ == view.Life(); }
  bool operator==(const ViewHandle& other) const { return life_ == other.life_; }
  void Reset() { life_.reset(); }

 private:
  std::shared_ptr<ViewLife> life_;
};

// A handle that gives back the view's own class.
template <typename T>
class ViewHandleOf {
 public:
  ViewHandleOf() = default;
  explicit ViewHandleOf(const T& view) : handle_(view) {}
  T* Get() const { return static_cast<T*>(handle_.Get()); }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return static_cast<bool>(handle_); }
  const ViewHandle& Untyped() const { return handle_; }
  void Reset() { handle_.Reset(); }

 private:
  ViewHandle handle_;
};

}  // namespace Common::GameCore::MVC
