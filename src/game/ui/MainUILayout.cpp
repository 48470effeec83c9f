// Where the main screen's gift entries stand so that no ground lies under them, and the board's
// ground rectangles that toasts keep clear of.

#include <algorithm>

#include "engine/ui/RectTransform.hpp"
#include "engine/world/Camera.hpp"
#include "engine/world/SpriteRenderer.hpp"
#include "game/board/GameControl.hpp"
#include "game/board/GroundItem.hpp"
#include "game/ui/MainUI.hpp"

namespace Pasture::UI {
namespace {

bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

Engine::RectTransform* RectOf(Engine::GameObject* go) {
  return go ? dynamic_cast<Engine::RectTransform*>(&go->transform()) : nullptr;
}

// What a control draws: its own rectangle and those of its descendants, hidden ones too (a label
// that shows later must find the room it needs).
void Parts(Engine::GameObject* go, std::vector<Engine::Rect>& out) {
  if (!go) return;
  if (Engine::RectTransform* own = RectOf(go)) out.push_back(own->screenRect());
  for (size_t i = 0; i < go->childCount(); ++i) Parts(go->child(i), out);
}

std::vector<Engine::Rect> Parts(Engine::GameObject* go) {
  std::vector<Engine::Rect> out;
  Parts(go, out);
  return out;
}

constexpr float kGap = 8;  // screen pixels between an entry and its neighbours

// Moves `entry` (by its anchored position) from the top row's middle until none of its parts
// overlaps a part of `others`: each step takes the shortest way out sideways or down, never up
// into the counters.
void Settle(Engine::RectTransform& entry, Engine::Vec2 anchored, Engine::Vec2 screenCentre,
            const std::vector<Engine::Rect>& others) {
  const Engine::Rect now = entry.screenRect();
  const float k = now.width > 0 ? entry.size().x / now.width : 1;  // canvas units per pixel
  Engine::Vec2 centre = screenCentre;
  auto moveTo = [&](Engine::Vec2 c) {
    entry.SetAnchoredPosition({anchored.x + (c.x - (now.x + now.width / 2)) * k, anchored.y + (c.y - (now.y + now.height / 2)) * k});
  };
  for (int step = 0; step < 16; ++step) {
    moveTo(centre);
    float best = 0;
    Engine::Vec2 push{};
    for (const Engine::Rect& a : Parts(&entry.gameObject())) {
      for (const Engine::Rect& b : others) {
        if (!Overlap(a, b)) continue;
        const float left = (a.x + a.width) - b.x + kGap, right = (b.x + b.width) - a.x + kGap, down = (a.y + a.height) - b.y + kGap;
        const float m = std::min({left, right, down});
        if (m > best) {
          best = m;
          push = m == left ? Engine::Vec2{-left, 0} : m == right ? Engine::Vec2{right, 0} : Engine::Vec2{0, -down};
        }
      }
    }
    if (best == 0) return;
    centre = {centre.x + push.x, centre.y + push.y};
  }
}

}  // namespace

std::vector<Engine::Rect> MainUI::GroundScreenRects() {
  std::vector<Engine::Rect> out;
  const Game::GameControl* board = Game::GameControl::Instance();
  const Engine::Camera* cam = board ? board->objCam.Get() : nullptr;
  if (!cam) return out;
  for (const auto& entry : board->groundDic) {
    const Game::GroundItem* ground = entry.ground.Get();
    const Engine::SpriteRenderer* sprite = ground ? ground->sprite.Get() : nullptr;
    if (!sprite || !ground->gameObject().activeInHierarchy()) continue;
    const Engine::Camera::ScreenExtent e = cam->WorldToScreenExtent(sprite->bounds());
    out.push_back({e.min.x, e.min.y, e.max.x - e.min.x, e.max.y - e.min.y});
  }
  return out;
}

void MainUI::PlaceSideEntries() {
  Engine::GameObject* redeem = Find(kRedeemBt);
  Engine::GameObject* withdrawal = Find(kWithdrawalBt);
  Engine::RectTransform* r = RectOf(redeem);
  Engine::RectTransform* w = RectOf(withdrawal);
  if (!r || !w) return;
  if (!redeemHome_) redeemHome_ = r->anchoredPosition();
  if (!withdrawalHome_) withdrawalHome_ = w->anchoredPosition();
  const Game::GameControl* board = Game::GameControl::Instance();
  sideGrounds_ = board ? board->GroundCount() : -1;
  r->SetAnchoredPosition(*redeemHome_);
  w->SetAnchoredPosition(*withdrawalHome_);
  sideInTopRow_ = false;
  const std::vector<Engine::Rect> grounds = GroundScreenRects();
  auto covers = [&](Engine::GameObject* go) {
    for (const Engine::Rect& part : Parts(go)) {
      if (std::any_of(grounds.begin(), grounds.end(), [&](const Engine::Rect& g) { return Overlap(part, g); })) return true;
    }
    return false;
  };
  if (!covers(redeem) && !covers(withdrawal)) return;

  // The top row: the settings button on the left, the production speed in the middle and the online
  // gift on the right; one entry in each gap, as high as the settings button where the like counter
  // above leaves room.
  Engine::RectTransform* setting = RectOf(Find(kSettingBt));
  Engine::RectTransform* speed = RectOf(Find("Panel/Like/SpeedBg"));
  Engine::RectTransform* online = RectOf(Find(kOnLineBt));
  if (!setting || !speed || !online) return;
  const Engine::Rect st = setting->screenRect(), sp = speed->screenRect(), on = online->screenRect();
  std::vector<Engine::Rect> others = Parts(&setting->gameObject());
  for (const char* path : {"Panel/Like", kOnLineBt, "Panel/Coin", "Panel/Diamond"}) {
    for (const Engine::Rect& part : Parts(Find(path))) others.push_back(part);
  }
  const float rowY = st.y + st.height / 2;
  Settle(*r, *redeemHome_, {((st.x + st.width) + sp.x) / 2, rowY}, others);
  for (const Engine::Rect& part : Parts(redeem)) others.push_back(part);
  Settle(*w, *withdrawalHome_, {((sp.x + sp.width) + on.x) / 2, rowY}, others);
  sideInTopRow_ = true;
}

}  // namespace Pasture::UI
