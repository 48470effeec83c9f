/*
 * Fits a toast to its text and moves it off the buttons on screen, lays a banner frame over a
 * pixel rectangle, and passes banner changes on to the host. The toast and the flow banner store
 * their input in members and then call the plain Open(), so OnShow works from those members.
 * Toast::OnShow sizes the box before PlaceClear runs, because the search needs the final height.
 * PlaceClear takes its obstacles from KeepClearRects, which reads the view manager's open views
 * and the game's hook. Obstacles are compared in screen pixels, while the box is moved in canvas
 * units.
 */
#include "framework/ui/StandardViews.hpp"

#include <utility>

#include "engine/device/Device.hpp"
#include "engine/tween/Shortcuts.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/world/Camera.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/core/AppFace.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/widgets/UIButton.hpp"

namespace Common::GameCore::MVC {

// ---------------------------------------------------------------- WaitingView

void WaitingView::OnShow() { Engine::Log::Info("WaitingView Show"); }

void WaitingView::OnClose() { Engine::Log::Info("WaitingView Close"); }

// ---------------------------------------------------------------- Toast

namespace {

// A function-local static is built on first use, so the hook can be set from any other static
// initialiser. Until it is set the function is empty and tests false, which KeepClearRects checks
// before calling it.
Toast::KeepClearFn& KeepClearHook() {
  static Toast::KeepClearFn fn;
  return fn;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one that ends
// at x = 100 leaves room for another that starts at 100.
bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

void Toast::SetKeepClear(KeepClearFn fn) { KeepClearHook() = std::move(fn); }

namespace {

// Where a view's root draws: its canvas's sorting order, then its place among that canvas's children.
std::pair<int, int> DrawOrder(const Engine::GameObject& root) {
  // Stays 0 when no enabled canvas is found above the root. The pairs compare by sorting order
  // first, so (50, 0) lies above (20, 7).
  int order = 0;
  for (const Engine::GameObject* g = root.parent(); g; g = g->parent()) {
    if (auto* c = g->GetComponent<Engine::Canvas>(); c && c->enabled()) {
      order = c->sortingOrder();
      break;
    }
  }
  return {order, root.transform().GetSiblingIndex()};
}

// Whether the view hides everything drawn before it: its root fills the screen with a plain opaque
// colour. A cover with a hole (the tutorial's) or a see-through backdrop does not count.
bool HidesScreen(const Engine::GameObject& root) {
  auto* image = root.GetComponent<Engine::Image>();
  // A sprite may have transparent pixels, so only an image without one can count as opaque.
  if (!image || !image->enabled() || image->sprite()) return false;
  if (image->color().a * image->tint().a < 0.999f) return false;
  auto* rt = dynamic_cast<const Engine::RectTransform*>(&root.transform());
  if (!rt) return false;
  const Engine::Rect r = rt->screenRect();
  const float w = static_cast<float>(Engine::Device::ScreenWidth());
  const float h = static_cast<float>(Engine::Device::ScreenHeight());
  // Half a pixel of slack absorbs rounding from canvas scaling: a root spanning 0.4 to 1079.6
  // still fills a screen 1080 wide.
  return r.x <= 0.5f && r.y <= 0.5f && r.x + r.width >= w - 0.5f && r.y + r.height >= h - 0.5f;
}

}  // namespace

std::vector<Engine::Rect> Toast::KeepClearRects() {
  std::vector<Engine::Rect> out;
  // Get() does not build a manager, so without one the result is just what the game's hook
  // returns.
  UIMgr* mgr = UIMgr::Get();
  // Shown views, with the draw order of the topmost one that hides the screen: what lies under it
  // cannot be seen or pressed, so a toast may pass over it.
  std::vector<std::pair<std::pair<int, int>, Engine::GameObject*>> shown;
  std::optional<std::pair<int, int>> cover;
  if (mgr) {
    for (const auto& [name, view] : mgr->AllViewDict()) {
      if (!view || view->ViewType() == EViewType::Toast) continue;
      Engine::GameObject* root = view->root();
      if (!root || !root->activeInHierarchy()) continue;
      const auto order = DrawOrder(*root);
      shown.emplace_back(order, root);
      if (HidesScreen(*root) && (!cover || order > *cover)) cover = order;
    }
  }
  // The board lies under the whole interface.
  if (!cover && KeepClearHook()) out = KeepClearHook()();
  for (const auto& [order, root] : shown) {
    // Strictly lower only: the covering view has the same order as the cover, so its own buttons
    // are still kept clear.
    if (cover && order < *cover) continue;
    for (UIButton* b : root->GetComponentsInChildren<UIButton>()) {
      if (!b->gameObject().activeInHierarchy()) continue;
      if (auto* rt = dynamic_cast<Engine::RectTransform*>(&b->gameObject().transform())) out.push_back(rt->screenRect());
    }
  }
  return out;
}

void Toast::PlaceClear() {
  auto* box = Content ? dynamic_cast<Engine::RectTransform*>(&Content->transform()) : nullptr;
  if (!box) return;
  // Remembered once, at the first placement. Later calls may find the box where an earlier search
  // left it, and taking that as home would let toasts drift.
  if (!home_) home_ = box->anchoredPosition();
  const std::vector<Engine::Rect> keep = KeepClearRects();
  const float screenH = static_cast<float>(Engine::Device::ScreenHeight());
  const Engine::Rect homeRect = [&] {
    box->SetAnchoredPosition(*home_);
    return box->screenRect();
  }();
  // Screen pixels per canvas unit, from the box itself.
  const float unit = box->size().y > 0 ? homeRect.height / box->size().y : 1;
  // Checks only the top and bottom screen edges, since the search never changes x.
  auto clear = [&](const Engine::Rect& r) {
    if (r.y < 0 || r.y + r.height > screenH) return false;
    for (const Engine::Rect& k : keep) {
      if (Overlap(r, k)) return false;
    }
    return true;
  };
  if (clear(homeRect)) return;
  // The screen height in canvas units: 1920 pixels at 1.5 pixels per unit give 1280 units, or 80
  // steps of 16. The lower bound on unit avoids a division by zero when the box has no height on
  // screen.
  const float limit = screenH / std::max(unit, 0.001f);
  for (float d = kSearchStep; d <= limit; d += kSearchStep) {
    // Both directions are tried at each distance before going further (-16, +16, -32, +32), so the
    // nearest clear height wins and the negative offset wins a tie.
    for (float sign : {-1.0f, 1.0f}) {
      const Engine::Vec2 p{home_->x, home_->y + sign * d};
      box->SetAnchoredPosition(p);
      if (clear(box->screenRect())) return;
    }
  }
  // Nowhere clear (a screen full of buttons): the usual place.
  box->SetAnchoredPosition(*home_);
}

void Toast::Open(const std::string& key) {
  if (key.empty()) return;
  m_message = ConfigMgr::Instance().GetMessage(key);
  Open();
}

void Toast::Open(const std::string& key, const std::vector<std::string>& args) {
  if (key.empty()) return;
  m_message = ConfigMgr::Instance().GetMessageFormat(key, args);
  Open();
}

void Toast::OpenMsg(const std::string& msg) {
  // The text is taken as it is, with no table lookup, and unlike the key overloads an empty one
  // still opens the toast.
  m_message = msg;
  Open();
}

void Toast::Init() {
  Content = Find("Content");
  lb_message = Find<Engine::Text>("Content/lb_message");
  if (lb_message) lb_message->SetText("");
}

void Toast::OnShow() {
  Common::AppFace::Instance().Upload("all_toast_show", m_message, "", "", "");
  auto* box = Content ? dynamic_cast<Engine::RectTransform*>(&Content->transform()) : nullptr;
  if (lb_message) {
    lb_message->SetText(m_message);
    if (box) {
      // The box keeps its width and grows or shrinks to the text, keeping the label's margins.
      auto* label = dynamic_cast<Engine::RectTransform*>(&lb_message->transform());
      // Measured before the resize: a box 100 high around a label 60 high gives 40, so text that
      // needs 90 makes the box 130.
      float margins = label ? box->size().y - label->size().y : 0;
      box->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, lb_message->preferredHeight() + margins);
    }
  }
  // The previous message's tween may still be waiting or shrinking, and would go on to scale the
  // new message away early.
  tweener.Kill(false);
  if (!Content) return;
  // The last toast ended at scale 0, so the scale is restored before PlaceClear measures the box
  // on screen.
  Content->transform().SetLocalScale({1, 1, 1});
  PlaceClear();
  tweener = Engine::DOScale(Content->transform(), 0.0f, kFadeSeconds).SetDelay(kHoldSeconds).SetEase(Engine::Ease::InQuart);
}

// ---------------------------------------------------------------- FlowBanner

Engine::Vec2 FlowBanner::ReferenceSize(float w, float h) {
  // A size that is not positive gets the 1080 x 1920 default, which also avoids dividing by zero.
  // A 1440 x 3200 screen (ratio 2.22) gives 1080 x 2400, and 1536 x 2048 (ratio 1.33) gives 1440 x
  // 1920.
  if (w <= 0 || h <= 0) return {1080, 1920};
  if (h / w > 1.7777778f) return {1080, h * 1080 / w};
  return {w * 1920 / h, 1920};
}

void FlowBanner::Open(IntRect rect) {
  float w = static_cast<float>(Engine::Device::ScreenWidth());
  float h = static_cast<float>(Engine::Device::ScreenHeight());
  Engine::Vec2 ref = ReferenceSize(w, h);
  Engine::Camera* cam = UIMgr::Instance().GetCamera();
  auto toReference = [&](float x, float y) -> Engine::Vec2 {
    // Without a camera the fraction of the screen is computed directly: on 1440 x 3200, pixel
    // (720, 320) becomes (0.5, 0.1) and then (540, 240) in reference units.
    Engine::Vec3 vp = cam ? cam->ScreenToViewportPoint({x, y, 0}) : Engine::Vec3{w > 0 ? x / w : 0, h > 0 ? y / h : 0, 0};
    return {vp.x * ref.x, vp.y * ref.y};
  };
  m_min = toReference(static_cast<float>(rect.x), static_cast<float>(rect.y));
  m_max = toReference(static_cast<float>(rect.x + rect.width), static_cast<float>(rect.y + rect.height));
  Open();
}

void FlowBanner::Init() {
  Engine::GameObject* image = Find("Image");
  banner = image ? dynamic_cast<Engine::RectTransform*>(&image->transform()) : nullptr;
}

void FlowBanner::OnShow() {
  if (!banner) return;
  banner->SetAnchoredPosition(m_min);
  banner->SetSizeDelta({m_max.x - m_min.x, m_max.y - m_min.y});
}

}  // namespace Common::GameCore::MVC

namespace Common::GameCore::Banner {

void BannerMgr::ShowBanner(bool bShow) {
  // The stored state starts as false, so a first call with false sends nothing to the host.
  if (bShow == m_bShow) return;
  m_bShow = bShow;
  Common::AppFace::Instance().ShowBanner(bShow);
}

}  // namespace Common::GameCore::Banner
