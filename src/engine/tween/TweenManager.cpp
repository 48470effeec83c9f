/*
 * Keeps the root tweens in one vector and moves them along by each frame's delta. Update and the
 * bulk Kill and Complete calls hold a Busy guard while callbacks may run, so entries keep their
 * index and dead ones are skipped until the outermost guard ends and Compact drops them. Each root
 * stores its own index, which Adopt assigns, Detach relies on and Compact rewrites.
 */
#include "engine/tween/TweenManager.hpp"

#include <algorithm>

#include <cmath>
#include <exception>

#include "engine/core/Object.hpp"
#include "engine/log/Log.hpp"

namespace Engine {

namespace {
TweenManager* g_current = nullptr;

// Zero, negative, NaN and infinite steps all become 0, which Update skips, so a bad frame time
// cannot move a tween.
float CleanDelta(float dt) { return std::isfinite(dt) && dt > 0 ? dt : 0.0f; }
}  // namespace

TweenManager::TweenManager() = default;

// Clears the pointer only if it is this manager, so destroying an old one after a switch leaves
// the new one current.
TweenManager::~TweenManager() {
  if (g_current == this) g_current = nullptr;
  // Teardown: the objects the callbacks would reach may already be gone.
  tweens_.clear();
}

void TweenManager::SetCurrent(TweenManager* manager) { g_current = manager; }

TweenManager* TweenManager::CurrentOrNull() { return g_current; }

TweenManager& TweenManager::Current() {
  if (g_current) return *g_current;
  // The static initialiser runs once, hence the single log line; the manager is never deleted, so
  // references to it stay valid.
  static TweenManager* inert = [] {
    Log::Error("TweenManager::Current() without a current manager; tweens created now never run");
    return new TweenManager;
  }();
  return *inert;
}

void TweenManager::Adopt(std::unique_ptr<Tween> tween) {
  tween->rootIndex_ = tweens_.size();
  tweens_.push_back(std::move(tween));
  ++alive_;
}

// Leaves a null entry instead of erasing, so later indices hold even in the middle of a pass.
std::unique_ptr<Tween> TweenManager::Detach(Tween& tween) {
  std::unique_ptr<Tween> owned = std::move(tweens_[tween.rootIndex_]);
  --alive_;
  needsCompact_ = true;
  return owned;
}

// Must not run while a tween's code is on the stack, since it destroys killed tweens. For [A,
// null, B], B moves from 2 to 1 and its rootIndex_ becomes 1.
void TweenManager::Compact() {
  size_t w = 0;
  for (size_t r = 0; r < tweens_.size(); ++r) {
    if (!tweens_[r] || tweens_[r]->killed_) continue;
    tweens_[r]->rootIndex_ = w;
    if (w != r) tweens_[w] = std::move(tweens_[r]);
    ++w;
  }
  tweens_.resize(w);
  needsCompact_ = false;
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
  if (busy_ > 0) {
    Log::Error("TweenManager::Update called from inside tween code; ignored");
    return;
  }
  Busy busy(*this);
  const double scaled = CleanDelta(scaledDelta);
  const double unscaled = CleanDelta(unscaledDelta);
  // Tweens created by callbacks during this pass land behind `count` and first move next frame.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween* t = tweens_[i].get();
    if (!t || t->killed_) continue;
    t->locked_ = true;  // a sequence takes no more items once it has seen an update
    if (!t->playing_ || t->complete_) continue;
    // Checked before Step, so the getter and setter do not run for a destroyed target.
    if (t->TargetLost()) {
      t->KillNow();
      continue;
    }
    const double dt = t->unscaled_ ? unscaled : scaled;
    if (dt <= 0) continue;
    // A throwing callback costs only its own tween; the rest of the pass goes on.
    try {
      t->Step(dt);
    } catch (const std::exception& e) {
      Log::Error("{}: killed after an exception: {}", t->Describe(), e.what());
      t->KillNow();
    } catch (...) {
      Log::Error("{}: killed after an unknown exception", t->Describe());
      t->KillNow();
    }
  }
}

template <typename Match, typename Action>
int TweenManager::ForEachRoot(Match&& match, Action&& action) {
  Busy busy(*this);
  int n = 0;
  // By index, re-reading the size: the actions run callbacks that may add tweens.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count && i < tweens_.size(); ++i) {
    Tween* t = tweens_[i].get();
    if (!t || t->killed_ || !match(*t)) continue;
    action(*t);
    ++n;
  }
  return n;
}

int TweenManager::Kill(const GameObject& target, bool complete) {
  return ForEachRoot([&](Tween& t) { return t.hasTarget_ && t.target_.Get() == &target; },
                     [&](Tween& t) { t.Kill(complete); });
}

int TweenManager::Kill(const TweenId& id, bool complete) {
  // Tweens without SetId carry the empty id, so matching it would hit all of them. Elsewhere the
  // variant compares type too: 1 and "1" differ.
  if (std::holds_alternative<std::monostate>(id)) return 0;
  return ForEachRoot([&](Tween& t) { return t.id_ == id; }, [&](Tween& t) { t.Kill(complete); });
}

int TweenManager::KillAll(bool complete) {
  return ForEachRoot([](Tween&) { return true; }, [&](Tween& t) { t.Kill(complete); });
}

int TweenManager::Complete(const GameObject& target) {
  return ForEachRoot([&](Tween& t) { return t.hasTarget_ && t.target_.Get() == &target && !t.complete_; },
                     [](Tween& t) { t.Complete(); });
}

int TweenManager::Complete(const TweenId& id) {
  if (std::holds_alternative<std::monostate>(id)) return 0;
  return ForEachRoot([&](Tween& t) { return t.id_ == id && !t.complete_; }, [](Tween& t) { t.Complete(); });
}

bool TweenManager::AnyPlaying() const {
  return std::any_of(tweens_.begin(), tweens_.end(), [](const auto& t) { return t && t->IsPlaying(); });
}

// Paused and delayed tweens count as well.
bool TweenManager::IsTweening(const GameObject& target) const {
  for (const auto& t : tweens_) {
    if (t && !t->killed_ && !t->complete_ && t->hasTarget_ && t->target_.Get() == &target) return true;
  }
  return false;
}

}  // namespace Engine
