#pragma once
// The main screen's pooled overlays: the like pop-ups and the level badges (see MainUIPools.cpp).

#include <cstdint>
#include <string>

#include "engine/core/Object.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Math.hpp"
#include "engine/ui/Text.hpp"
#include "framework/ui/ViewHandle.hpp"

namespace Engine {
class GroupFader;
class RectTransform;
class Transform;
}  // namespace Engine

namespace Pasture::Game {
class GroundItem;
}  // namespace Pasture::Game

namespace Pasture::UI {

class MainUI;

// Where a like pop-up starts: over an animal (the world point it was paid at) or over the release
// button.
struct LikeItemSource {
  bool overRelease = false;
  Engine::Vec3 world{};
  // The paying animal's own ground, asked first for the tile under `world` (a pop-up is paid dozens
  // of times a second on a full board; scanning every tile's bounds for each was most of its cost).
  Engine::Handle<Game::GroundItem> ground;
};

// A like pop-up: "+amount" rising over a producing animal (or the release button), then back to the
// idle queue.
class PoolLikeItem {
 public:
  using Source = LikeItemSource;
  void Init(MainUI& mainUI, Engine::GameObject& game);
  // `pos`: anchored position in the pop-up parent; `num`: the amount, already formatted; `scale`: the
  // pop-up's size for the board's column count.
  void ShowAnim(Engine::Vec2 pos, const std::string& num, Source source = {}, float scale = 1);
  void Hide();
  // Moves the start of a pop-up in flight (after a resize); its rise goes on from there.
  void MoveStart(Engine::Vec2 pos, float scale);
  // Plays `dt` more seconds of game time: the pop-up fades in while it rises, then fades out and goes
  // back to the idle queue. False once it has landed (or its object is gone).
  bool Advance(double dt);
  // Writes the place and fade held back while frames went unseen (Engine::ShownValues).
  void WriteShown();
  Engine::GameObject* game() const { return game_.Get(); }
  bool inFlight() const { return inFlight_; }
  const Source& source() const { return source_; }
  Engine::Vec2 start() const { return start_; }

 private:
  void Apply();
  void ShowAlpha(float alpha);
  // The pop-up's rect transform, cast once: its rise sets the position every frame.
  Engine::RectTransform* Rect();
  Source source_;
  Engine::Vec2 start_{};
  float rise_ = 0;
  bool inFlight_ = false;
  // One clock per pop-up instead of three tweens: seconds since it was shown, then, once risen,
  // seconds into its fade out.
  double age_ = 0;
  bool fading_ = false;
  // Held back for the next look: the fade's alpha, and the place (start_ and the rise at riseAge_).
  float alpha_ = 0;
  double riseAge_ = 0;
  bool alphaHeld_ = false;
  bool placeHeld_ = false;
  const Engine::Transform* castFrom_ = nullptr;
  Engine::RectTransform* rect_ = nullptr;

  Common::GameCore::MVC::ViewHandleOf<MainUI> mainUI_;
  Engine::Handle<Engine::GameObject> game_;
  Engine::Handle<Engine::Text> text_;
  Engine::Handle<Engine::GroupFader> groupFader_;
  // The flight component on the parent that plays the pop-ups in flight.
  Engine::Handle<Engine::Component> flight_;
};

// A level badge ("Lv.7") under an animal.
class PoolLevelItem {
 public:
  void Init(MainUI& mainUI, Engine::GameObject& game);
  void ShowAnim(Engine::Vec2 pos, int32_t level);
  void Hide();
  Engine::GameObject* game() const { return game_.Get(); }
  std::string Text() const;

 private:
  Common::GameCore::MVC::ViewHandleOf<MainUI> mainUI_;
  Engine::Handle<Engine::GameObject> game_;
  Engine::Handle<Engine::Text> text_;
};

}  // namespace Pasture::UI
