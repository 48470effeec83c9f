/*
 * Fills in the framework's small views and decides when the host is told about its banner advert.
 * Toast and FlowBanner work in two steps: an Open overload stores what to display in members, then
 * the plain Open leads to OnShow, which reads those members and lays out the objects that Init
 * looked up. Parts missing from a template leave null pointers, and OnShow skips the work that
 * needs them.
 */
#include "framework/ui/StandardViews.hpp"

#include "engine/device/Device.hpp"
#include "engine/tween/Shortcuts.hpp"
#include "engine/world/Camera.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/core/AppFace.hpp"
#include "framework/ui/UIMgr.hpp"

namespace Common::GameCore::MVC {

// ---------------------------------------------------------------- WaitingView

void WaitingView::OnShow() { Engine::Log::Info("WaitingView Show"); }

void WaitingView::OnClose() { Engine::Log::Info("WaitingView Close"); }

// ---------------------------------------------------------------- Toast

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
      // Box height minus label height is the margin to keep: a 100 high box with a 60 high label
      // has 40, so text needing 90 makes the box 130.
      float margins = label ? box->size().y - label->size().y : 0;
      box->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, lb_message->preferredHeight() + margins);
    }
  }
  // The previous message's shrink may still be waiting or running. It is killed without
  // completing, and the scale goes back to 1 because that shrink may have left it anywhere down to
  // 0.
  tweener.Kill(false);
  if (!Content) return;
  Content->transform().SetLocalScale({1, 1, 1});
  tweener = Engine::DOScale(Content->transform(), 0.0f, kFadeSeconds).SetDelay(kHoldSeconds).SetEase(Engine::Ease::InQuart);
}

// ---------------------------------------------------------------- FlowBanner

Engine::Vec2 FlowBanner::ReferenceSize(float w, float h) {
  if (w <= 0 || h <= 0) return {1080, 1920};
  // A 1440 x 2880 screen has ratio 2, so it gives 1080 x 2160; a 1536 x 2048 screen falls through
  // to the next line and gives 1440 x 1920.
  if (h / w > 1.7777778f) return {1080, h * 1080 / w};
  return {w * 1920 / h, 1920};
}

void FlowBanner::Open(IntRect rect) {
  float w = static_cast<float>(Engine::Device::ScreenWidth());
  float h = static_cast<float>(Engine::Device::ScreenHeight());
  Engine::Vec2 ref = ReferenceSize(w, h);
  Engine::Camera* cam = UIMgr::Instance().GetCamera();
  auto toReference = [&](float x, float y) -> Engine::Vec2 {
    // Without a camera the pixel is divided by the screen size, a zero size giving 0. On 1440 x
    // 2880, pixel (720, 1440) becomes (0.5, 0.5) and then (540, 1080).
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
  // The state starts as false, so a first request to hide the banner sends nothing to the host.
  if (bShow == m_bShow) return;
  m_bShow = bShow;
  Common::AppFace::Instance().ShowBanner(bShow);
}

}  // namespace Common::GameCore::Banner
