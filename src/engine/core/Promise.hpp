#pragma once
// Results of asynchronous steps: resolved once, continuations run synchronously on the main thread
// (at Resolve, or at Then when already resolved). A continuation that throws is logged and leaves the
// promise it returned unresolved, so a broken step stops its chain instead of escaping the frame.
//
//   Promise<int> p;
//   p.Then([](int v) { return v * 2; }).Then([](int v) { use(v); });
//   p.Resolve(21);
//
// A continuation returning a Promise<U> is chained: the outer promise resolves when the inner one does.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/log/Log.hpp"

namespace Engine {

template <typename T>
class Promise;

namespace detail {
template <typename X>
struct IsPromise : std::false_type {};
template <typename U>
struct IsPromise<Promise<U>> : std::true_type {
  using Inner = U;
};

void LogPromiseCallbackError(const char* what);
}  // namespace detail

template <typename T>
class Promise {
  using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;

  struct State {
    std::optional<Stored> value;
    std::vector<std::function<void(const Stored&)>> callbacks;
  };

 public:
  Promise() : state_(std::make_shared<State>()) {}

  // Later calls are ignored: a promise resolves once.
  template <typename U = T, typename = std::enable_if_t<!std::is_void_v<U>>>
  void Resolve(U value) {
    ResolveStored(Stored(std::move(value)));
  }
  template <typename U = T, typename = std::enable_if_t<std::is_void_v<U>>>
  void Resolve() {
    ResolveStored(true);
  }

  bool IsResolved() const { return state_->value.has_value(); }
  // The value once resolved (nullptr before).
  template <typename U = T, typename = std::enable_if_t<!std::is_void_v<U>>>
  const U* Value() const {
    return state_->value ? &*state_->value : nullptr;
  }

  template <typename F>
  auto Then(F&& fn) const {
    using R = decltype(Invoke(fn, std::declval<const Stored&>()));
    if constexpr (detail::IsPromise<R>::value) {
      using U = typename detail::IsPromise<R>::Inner;
      Promise<U> next;
      Subscribe([fn = std::forward<F>(fn), next](const Stored& v) mutable {
        std::optional<R> inner;
        if (!Guard([&] { inner = Invoke(fn, v); })) return;
        Forward(*inner, next);
      });
      return next;
    } else {
      Promise<R> next;
      Subscribe([fn = std::forward<F>(fn), next](const Stored& v) mutable {
        if constexpr (std::is_void_v<R>) {
          if (Guard([&] { Invoke(fn, v); })) next.Resolve();
        } else {
          std::optional<R> out;
          if (Guard([&] { out = Invoke(fn, v); })) next.Resolve(std::move(*out));
        }
      });
      return next;
    }
  }

 private:
  template <typename U>
  friend class Promise;

  template <typename F>
  static auto Invoke(F& fn, const Stored& v) {
    if constexpr (std::is_void_v<T>) {
      return fn();
    } else {
      return fn(v);
    }
  }

  template <typename G>
  static bool Guard(G&& g) {
    try {
      g();
      return true;
    } catch (const std::exception& e) {
      detail::LogPromiseCallbackError(e.what());
    } catch (...) {
      detail::LogPromiseCallbackError("unknown exception");
    }
    return false;
  }

  template <typename U>
  static void Forward(const Promise<U>& inner, Promise<U> next) {
    if constexpr (std::is_void_v<U>) {
      inner.Then([next]() mutable { next.Resolve(); });
    } else {
      inner.Then([next](const U& v) mutable { next.Resolve(v); });
    }
  }

  void Subscribe(std::function<void(const Stored&)> cb) const {
    if (state_->value) {
      cb(*state_->value);
    } else {
      state_->callbacks.push_back(std::move(cb));
    }
  }

  void ResolveStored(Stored v) {
    if (state_->value) return;
    state_->value = std::move(v);
    // Callbacks may add more callbacks to this promise; those run at once since it is resolved.
    auto callbacks = std::move(state_->callbacks);
    state_->callbacks.clear();
    for (auto& cb : callbacks) cb(*state_->value);
  }

  std::shared_ptr<State> state_;
};

}  // namespace Engine
