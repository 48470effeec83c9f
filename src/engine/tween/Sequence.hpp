#pragma once
// A sequence is a timeline of nested tweens and callbacks. It is built before its first update and
// locked from then on. Nested tweens belong to the sequence: the manager no longer sees them, their
// delays and loops are part of the timeline, and they capture their start values when the timeline
// reaches them.
//
// However far one update jumps, the timeline is walked in order, stopping at every point where an
// item starts or ends: every callback fires exactly once per pass, every nested tween runs to its end
// (OnComplete included) before a later one starts, and each ends at its end value.

#include <memory>
#include <vector>

#include "engine/tween/Tween.hpp"

namespace Engine {

class SequenceTween final : public Tween {
 public:
  explicit SequenceTween(TweenManager& manager);
  ~SequenceTween() override;

  // Each returns false (and logs) when the sequence has started or is nested, or the tween cannot be
  // nested (inactive, started, already nested, another manager's, the sequence itself).
  bool Append(Tween* tween);
  bool Join(Tween* tween);  // at the start of the item added last
  bool Insert(double at, Tween* tween);
  bool Prepend(Tween* tween);
  bool AppendInterval(double seconds);
  bool PrependInterval(double seconds);
  bool AppendCallback(TweenCallback callback);
  bool InsertCallback(double at, TweenCallback callback);
  bool PrependCallback(TweenCallback callback);

  size_t ItemCount() const { return items_.size(); }

 protected:
  void Startup() override;
  void Render(int64_t loop, double pos, int direction, uint64_t epoch) override;
  void RewindPass() override;

 private:
  friend class Tween;

  struct Item {
    double start = 0;
    double end = 0;
    std::unique_ptr<Tween> tween;  // null for a callback
    TweenCallback callback;
    double local = -1;   // where the nested tween was last put; -1: not reached in this pass
    uint64_t fired = 0;  // sweep in which the callback last fired
  };

  bool Editable(const char* what);
  bool InsertAs(double at, Tween* tween, const char* what);
  bool InsertCallbackAs(double at, TweenCallback callback, const char* what);
  bool Adopt(Tween* tween, const char* what, std::unique_ptr<Tween>& owned);
  void Place(Item item, bool first);
  void Shift(double by);
  void KillChildren();
  void Forward(double from, double to, bool fire, uint64_t epoch);
  void Backward(double from, double to, bool fire, uint64_t epoch);
  void NewSweep() {
    ++sweep_;
    settled_ = 0;
  }
  bool Settled(const Item& it) const;

  std::vector<Item> items_;  // by start time; equal starts keep the order they were added in
  double lastInsert_ = 0;
  double cursor_ = 0;   // timeline position the items reflect
  bool fresh_ = true;   // at the start of a pass that has not been played: items at 0 are due
  int lastDirection_ = 0;
  uint64_t sweep_ = 1;
  std::vector<double> stops_;  // scratch
  // Items before this index are done for the sweep going forward (callbacks fired, tweens at their
  // end or killed), so a forward step need not look at them again; anything that can undo that (a
  // new sweep, a step backward, a new item) sets it back to 0.
  size_t settled_ = 0;
};

}  // namespace Engine
