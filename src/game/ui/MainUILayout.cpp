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
    const Engine::Bounds b = sprite->bounds();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int corner = 0; corner < 8; ++corner) {
      const Engine::Vec3 w{b.center.x + ((corner & 1) ? b.extents.x : -b.extents.x),
                           b.center.y + ((corner & 2) ? b.extents.y : -b.extents.y),
                           b.center.z + ((corner & 4) ? b.extents.z : -b.extents.z)};
      const Engine::Vec3 s = cam->WorldToScreenPoint(w);
      x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
    }
    out.push_back({x0, y0, x1 - x0, y1 - y0});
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
