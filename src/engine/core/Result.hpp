#pragma once
// How load and parse paths say that something could not be had: a Result<T> holds the value or the
// reason, in words fit for the log ("sprite 'x' not found in atlas UI/Main"). Status is the same
// without a value. Where a path built on these meets one that reports by exception (a template's
// component factories, whose failures the template loader logs per component), OrThrow is the one
// crossing, so no caller turns an out-parameter into an exception by hand.
//
//   Result<SpritePtr> s = ReadSprite(j);
//   if (!s) return Fail("Image: " + s.error());
//   Status loaded = animator.Load(j);
//   loaded.OrThrow("Animator: ");

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace Engine {

// The reason a Result holds instead of a value.
struct Failure {
  std::string reason;
};

inline Failure Fail(std::string reason) { return Failure{std::move(reason)}; }

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only when ok() (checked: a failed Result throws its reason rather than hand out junk).
  T& value() & {
    if (!ok()) Throw("");
    return std::get<0>(state_);
  }
  const T& value() const& {
    if (!ok()) Throw("");
    return std::get<0>(state_);
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  T value_or(T fallback) const& { return ok() ? std::get<0>(state_) : std::move(fallback); }
  // Empty when ok().
  const std::string& error() const { return ok() ? Empty() : std::get<1>(state_).reason; }

  // The value, or std::runtime_error with `context` put before the reason.
  T OrThrow(const std::string& context = {}) && {
    if (!ok()) Throw(context);
    return std::get<0>(std::move(state_));
  }

 private:
  [[noreturn]] void Throw(const std::string& context) const { throw std::runtime_error(context + error()); }
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  std::variant<T, Failure> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), reason_(std::move(failure.reason)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // Empty when ok().
  const std::string& error() const { return reason_; }
  // Nothing when ok(), else std::runtime_error with `context` put before the reason.
  void OrThrow(const std::string& context = {}) const {
    if (failed_) throw std::runtime_error(context + reason_);
  }

 private:
  bool failed_ = false;
  std::string reason_;
};

using Status = Result<void>;

}  // namespace Engine
