/*
 * Builds a timeline of child tweens and callbacks, kept sorted by start time, and plays it in
 * either direction. The building calls take tweens over from the manager and work only until the
 * sequence starts or is nested. Render turns a position into a target time and walks cursor_ there
 * with Forward or Backward. The walk halts at every item start and tween end on the way, so a long
 * frame runs things in the same order as many short ones.
 */
#include "engine/tween/Sequence.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.hpp"
#include "engine/tween/TweenManager.hpp"

namespace Engine {

namespace {
// NaN, infinite and negative times become 0, which keeps the sort order and duration_ meaningful.
double CleanTime(double t) { return std::isfinite(t) && t > 0 ? t : 0.0; }
}  // namespace

SequenceTween::SequenceTween(TweenManager& manager) : Tween(manager, 0, true) {}

SequenceTween::~SequenceTween() = default;

// --- building -------------------------------------------------------------------------------------

bool SequenceTween::Editable(const char* what) {
  if (IsKilled()) return false;
  if (!SetupFrozen()) return true;
  Log::Error("{}: {} refused, the sequence has started or is nested", Describe(), what);
  return false;
}

// All checks come before Detach, so a refused tween stays with its manager.
bool SequenceTween::Adopt(Tween* tween, const char* what, std::unique_ptr<Tween>& owned) {
  if (!Editable(what)) return false;
  const char* why = nullptr;
  if (!tween || tween->IsKilled()) {
    why = "the tween is not active";
  } else if (tween == this) {
    why = "a sequence cannot contain itself";
  } else if (tween->parent_) {
    why = "the tween already belongs to a sequence";
  } else if (tween->manager_ != &manager()) {
    why = "the tween belongs to another manager";
  } else if (tween->locked_ || tween->started_) {
    why = "the tween has already started";
  }
  if (why) {
    Log::Error("{}: {} refused, {}", Describe(), what, why);
    return false;
  }
  // The item's end is computed from the child's full duration, so that has to be finite.
  if (tween->loops_ < 0) {
    Log::Error("{}: {} of a tween with infinite loops; it is played once", Describe(), what);
    tween->loops_ = 1;
  }
  owned = manager().Detach(*tween);
  owned->parent_ = this;
  return true;
}

// Among equal starts a new item goes after the existing ones, or ahead of them with `first`.
// Inserting shifts indices, so the settled_ prefix is reset.
void SequenceTween::Place(Item item, bool first) {
  auto byStart = [](const Item& a, const Item& b) { return a.start < b.start; };
  auto at = first ? std::lower_bound(items_.begin(), items_.end(), item, byStart)
                  : std::upper_bound(items_.begin(), items_.end(), item, byStart);
  duration_ = std::max(duration_, item.tween ? item.end : item.start);
  items_.insert(at, std::move(item));
  settled_ = 0;
}

void SequenceTween::Shift(double by) {
  for (Item& it : items_) {
    it.start += by;
    it.end += by;
  }
  duration_ += by;
}

bool SequenceTween::Insert(double at, Tween* tween) { return InsertAs(at, tween, "Insert"); }

bool SequenceTween::InsertAs(double at, Tween* tween, const char* what) {
  std::unique_ptr<Tween> owned;
  if (!Adopt(tween, what, owned)) return false;
  Item item;
  item.start = CleanTime(at);
  // A tween of length 3 inserted at 2 ends at 5 and stretches a sequence of 4 to 5. The length is
  // read before ownership moves into the item.
  item.end = item.start + owned->FullDuration();
  item.tween = std::move(owned);
  lastInsert_ = item.start;
  Place(std::move(item), false);
  return true;
}

bool SequenceTween::Append(Tween* tween) { return InsertAs(duration_, tween, "Append"); }

// Starts with the latest addition: after appending lengths 1 and 2, a joined tween starts at 1,
// not at 3.
bool SequenceTween::Join(Tween* tween) { return InsertAs(lastInsert_, tween, "Join"); }

bool SequenceTween::Prepend(Tween* tween) {
  std::unique_ptr<Tween> owned;
  if (!Adopt(tween, "Prepend", owned)) return false;
  const double length = owned->FullDuration();
  Shift(length);
  Item item;
  item.start = 0;
  item.end = length;
  item.tween = std::move(owned);
  lastInsert_ = 0;
  Place(std::move(item), true);
  return true;
}

bool SequenceTween::AppendInterval(double seconds) {
  if (!Editable("AppendInterval")) return false;
  // Taken before the duration grows: after an interval of 2 on a length of 3, Join starts at 3 and
  // Append at 5.
  lastInsert_ = duration_;
  duration_ += CleanTime(seconds);
  return true;
}

bool SequenceTween::PrependInterval(double seconds) {
  if (!Editable("PrependInterval")) return false;
  Shift(CleanTime(seconds));
  lastInsert_ = 0;
  return true;
}

bool SequenceTween::InsertCallback(double at, TweenCallback callback) {
  return InsertCallbackAs(at, std::move(callback), "InsertCallback");
}

bool SequenceTween::InsertCallbackAs(double at, TweenCallback callback, const char* what) {
  if (!Editable(what)) return false;
  Item item;
  item.start = item.end = CleanTime(at);
  item.callback = std::move(callback);
  lastInsert_ = item.start;
  Place(std::move(item), false);
  return true;
}

bool SequenceTween::AppendCallback(TweenCallback callback) {
  return InsertCallbackAs(duration_, std::move(callback), "AppendCallback");
}

// A callback takes no time, so nothing is shifted; it only goes ahead of other items with the same
// start.
bool SequenceTween::PrependCallback(TweenCallback callback) {
  if (!Editable("PrependCallback")) return false;
  Item item;
  item.callback = std::move(callback);
  lastInsert_ = 0;
  Place(std::move(item), true);
  return true;
}

// --- playing --------------------------------------------------------------------------------------

void SequenceTween::Startup() {
  // Incremental loops are played as Restart.
  if (loopType_ == LoopType::Incremental) loopType_ = LoopType::Restart;
  cursor_ = 0;
  fresh_ = true;
  NewSweep();
}

void SequenceTween::KillChildren() {
  for (Item& it : items_) {
    if (it.tween && !it.tween->IsKilled()) it.tween->KillNow();
  }
}

void SequenceTween::RewindPass() {
  // Latest first, so where several items drive one value the earliest start value wins.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (it->tween && !it->tween->IsKilled() && it->local > 0) it->tween->MoveTo(0, false);
    // -1 means not entered yet. Being below 0, it lets Forward count arriving at the child's very
    // start as progress.
    it->local = -1;
  }
  cursor_ = 0;
  fresh_ = true;
  lastDirection_ = 0;
  NewSweep();
}

void SequenceTween::Render(int64_t, double pos, int direction, uint64_t epoch) {
  double target = pos;
  if (ease_ != Ease::Linear && duration_ > 0) {
    // With duration 4 and OutQuad, position 2 becomes time 3. Curves that overshoot are cut to the
    // timeline by the clamp below.
    target = duration_ * Easing::Evaluate(ease_, static_cast<float>(pos / duration_));
  }
  target = std::clamp(target, 0.0, duration_);
  // A curve that overshoots or bounces would walk the timeline back and forth; while playing, the
  // timeline only moves in the direction of play, so every item still fires once.
  if (direction > 0) target = std::max(target, cursor_);
  if (direction < 0) target = std::min(target, cursor_);
  // Turning round begins a new sweep, so callbacks passed on the way out come due again on the way
  // back. Direction 0 is a silent move: items are positioned but callbacks do not fire.
  if (direction != lastDirection_ || direction == 0) {
    NewSweep();
    lastDirection_ = direction;
  }
  const bool fire = direction != 0;
  // The equal case is a walk of no length at a fresh start; it lets items at time 0 run on a first
  // frame that has not advanced, or in a sequence of zero duration.
  if (target > cursor_ || (target == cursor_ && fresh_)) {
    Forward(cursor_, target, fire, epoch);
  } else if (target < cursor_) {
    Backward(cursor_, target, fire, epoch);
  }
}

bool SequenceTween::Settled(const Item& it) const {
  if (!it.tween) return it.fired == sweep_;
  return it.tween->IsKilled() || it.local >= it.tween->FullDuration();
}

void SequenceTween::Forward(double from, double to, bool fire, uint64_t epoch) {
  // Kept for the whole walk because the loop clears fresh_.
  const bool inclusive = fresh_;
  stops_.clear();
  // Going from 0 to 5 past a tween at 1 to 3 and a callback at 4 gives the stops 1, 3, 4, 5, so
  // the callback sees the tween finished and nothing later applied.
  for (const Item& it : items_) {
    if (it.start > from && it.start < to) stops_.push_back(it.start);
    if (it.tween && it.end > from && it.end < to) stops_.push_back(it.end);
  }
  std::sort(stops_.begin(), stops_.end());
  stops_.erase(std::unique(stops_.begin(), stops_.end()), stops_.end());
  stops_.push_back(to);

  // By index: a callback that takes control of this sequence reuses the scratch list, but the walk
  // stops right after such a callback (Continues), before reading the list again.
  double prev = from;
  bool first = true;
  for (size_t k = 0; k < stops_.size(); ++k) {
    const double t = stops_[k];
    while (settled_ < items_.size() && Settled(items_[settled_])) ++settled_;
    for (size_t i = settled_; i < items_.size(); ++i) {
      Item& it = items_[i];
      // Items are sorted by start, so none further on has begun.
      if (it.start > t) break;
      if (!it.tween) {
        // Due in the window (prev, t]; the left edge counts only at a fresh start, otherwise an
        // item sitting on the cursor would be taken twice.
        const bool due = (it.start > prev || (first && inclusive && it.start == prev)) && it.fired != sweep_;
        if (!due) continue;
        it.fired = sweep_;
        if (fire && !Fire(it.callback, "sequence callback", epoch)) return;
        continue;
      }
      Tween& child = *it.tween;
      if (child.IsKilled()) continue;
      // Past the end this is exactly the full duration, not a difference that rounding could leave
      // short, so Settled recognises the child as finished.
      const double local = t >= it.end ? child.FullDuration() : t - it.start;
      if (local <= it.local) continue;
      if (child.TargetLost()) {
        child.KillNow();
        if (!Continues(epoch)) return;
        continue;
      }
      child.MoveTo(local, fire);
      // The child's callbacks may have taken control of this sequence, so local and cursor_ are
      // written only if the walk still stands.
      if (!Continues(epoch)) return;
      it.local = local;
    }
    cursor_ = t;
    prev = t;
    first = false;
    // A silent move of no length leaves fresh_ set, so play starting from there still reaches the
    // items at that time.
    if (t > from || fire) fresh_ = false;
  }
}

void SequenceTween::Backward(double from, double to, bool fire, uint64_t epoch) {
  // Finished children become unfinished again going back, so the skipped prefix no longer holds.
  settled_ = 0;
  stops_.clear();
  for (const Item& it : items_) {
    if (it.start > to && it.start < from) stops_.push_back(it.start);
    if (it.tween && it.end > to && it.end < from) stops_.push_back(it.end);
  }
  std::sort(stops_.begin(), stops_.end(), std::greater<>());
  stops_.erase(std::unique(stops_.begin(), stops_.end()), stops_.end());
  stops_.push_back(to);

  double prev = from;
  for (size_t k = 0; k < stops_.size(); ++k) {
    const double t = stops_[k];
    // Latest item first, the reverse of Forward, so the earlier item has the last word on a shared
    // value.
    for (size_t i = items_.size(); i-- > 0;) {
      Item& it = items_[i];
      if (!it.tween) {
        // The window is [t, prev), the mirror of Forward's: turning back at 4 does not fire a
        // callback at 4 again.
        const bool due = it.start >= t && it.start < prev && it.fired != sweep_;
        if (!due) continue;
        it.fired = sweep_;
        if (fire && !Fire(it.callback, "sequence callback", epoch)) return;
        continue;
      }
      Tween& child = *it.tween;
      if (child.IsKilled() || it.local < 0) continue;
      // A child left behind its start returns to -1 and can be entered anew.
      const double local = t < it.start ? -1 : (t >= it.end ? child.FullDuration() : t - it.start);
      if (local >= it.local) continue;
      if (child.TargetLost()) {
        child.KillNow();
        if (!Continues(epoch)) return;
        continue;
      }
      // From 0.5 to -1 the child is moved to 0; from 0 to -1 it already stands at its start, so
      // only the mark changes.
      if (local > 0 || it.local > 0) child.MoveTo(std::max(local, 0.0), fire);
      if (!Continues(epoch)) return;
      it.local = local;
    }
    cursor_ = t;
    prev = t;
  }
}

}  // namespace Engine
