#pragma once
// Owns and drives every root tween. The runtime owns one manager, makes it current, and calls Update
// once per frame in the tween phase; tests do the same with explicit steps.
//
// The list survives being changed from inside callbacks: a tween killed during an update is only
// marked (and skipped if its turn has not come yet), tweens created during an update first move on
// the next update, and the list is compacted when no tween code is running.

#include <memory>
#include <utility>
#include <vector>

#include "engine/tween/Tween.hpp"

namespace Engine {

class GameObject;

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();  // drops every tween without callbacks
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The manager the creation functions use. Without one, Current() logs once and hands out an inert
  // manager that nothing updates.
  static void SetCurrent(TweenManager* manager);
  static TweenManager& Current();
  static TweenManager* CurrentOrNull();

  // One frame: tweens in unscaled mode advance by unscaledDelta, the others by scaledDelta.
  void Update(float scaledDelta, float unscaledDelta);

  // Root tweens only (a nested tween belongs to its sequence). Return how many were affected.
  int Kill(const GameObject& target, bool complete = false);
  int Kill(const TweenId& id, bool complete = false);
  int KillAll(bool complete = false);
  int Complete(const GameObject& target);
  int Complete(const TweenId& id);
  // A live root tween bound to `target` that has not completed.
  bool IsTweening(const GameObject& target) const;
  // Live root tweens (a sequence counts once).
  size_t ActiveCount() const { return alive_; }
  // A root tween is playing (not paused, not complete, not killed): the next update moves something.
  bool AnyPlaying() const;

  // Takes a new tween into the list. The tween types' constructors need the manager anyway.
  template <typename T, typename... Args>
  T& Create(Args&&... args) {
    auto tween = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T& ref = *tween;
    Adopt(std::move(tween));
    return ref;
  }

 private:
  friend class Tween;
  friend class SequenceTween;

  // Tween code is running (an update, or a control call that fires callbacks): no compaction, no
  // nested Update.
  struct Busy {
    explicit Busy(TweenManager& m) : manager(m) { ++manager.busy_; }
    ~Busy() {
      if (--manager.busy_ == 0 && manager.needsCompact_) manager.Compact();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    TweenManager& manager;
  };

  void Adopt(std::unique_ptr<Tween> tween);
  std::unique_ptr<Tween> Detach(Tween& tween);  // a root handed to a sequence
  void NoteKilled() {
    --alive_;
    needsCompact_ = true;
  }
  void Compact();
  template <typename Match, typename Action>
  int ForEachRoot(Match&& match, Action&& action);

  std::vector<std::unique_ptr<Tween>> tweens_;
  size_t alive_ = 0;
  int busy_ = 0;
  bool needsCompact_ = false;
};

}  // namespace Engine
