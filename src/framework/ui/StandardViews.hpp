#pragma once
// The framework's own views: the waiting indicator, the short message (toast), the banner placeholder
// and the frame placed over a screen rectangle; and the banner advert switch.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Text.hpp"
#include "framework/ui/BaseView.hpp"

namespace Common::GameCore::MVC {

class Dialog;

// Shown over everything while the game waits for the host or the network.
class WaitingView : public BaseView {
 public:
  std::string Path() const override { return "UI/WaitingView"; }
  EViewType ViewType() const override { return EViewType::Other; }
  int order() const override { return 10; }
  void Init() override {}
  void OnShow() override;
  void UpdateData(int code) override {}
  void OnClose() override;
  void OnDispose() override {}
  // Stays while a host answer is awaited: the answer closes it, the back key does not.
  void OnBack() override {}
};

// A short message that shrinks away after 2 s. The view stays open (at scale 0) and the next message
// reuses it, restarting the hold. It shows at its template's place unless that covers a button of
// another open view (a dialog's Claim, the settings' links) or a place the game keeps clear (the
// board): then at the nearest height, up or down the screen, that covers none. What lies under a
// screen that hides everything below it (a full-screen view with an opaque backdrop) is not kept clear.
class Toast : public BaseView {
 public:
  static constexpr float kHoldSeconds = 2.0f;
  static constexpr float kFadeSeconds = 0.1f;
  // Steps of the search for a clear height, in canvas units.
  static constexpr float kSearchStep = 16.0f;

  // Screen rectangles the game keeps clear of toasts besides the buttons (nullptr: none).
  using KeepClearFn = std::function<std::vector<Engine::Rect>()>;
  static void SetKeepClear(KeepClearFn fn);
  // The screen rectangles a toast shown now must leave free.
  static std::vector<Engine::Rect> KeepClearRects();

  std::string Path() const override { return "Common/UI/Toast"; }
  EViewType ViewType() const override { return EViewType::Toast; }

  using BaseView::Open;
  // The message table's text of `key`; an empty key shows nothing.
  void Open(const std::string& key);
  // The same with "{0}", "{1}" ... filled from `args`.
  void Open(const std::string& key, const std::vector<std::string>& args);
  void OpenMsg(const std::string& msg);

  void Init() override;
  void OnShow() override;
  void UpdateData(int code) override {}
  void OnClose() override {}
  void OnDispose() override {}

  const std::string& message() const { return m_message; }

 private:
  void PlaceClear();
  std::optional<Engine::Vec2> home_;

 public:
  Engine::GameObject* Content = nullptr;
  Engine::Text* lb_message = nullptr;
  std::string m_message;
  Engine::TweenHandle tweener;
};

// Stands where the host's banner advert goes.
class Banner : public BaseView {
 public:
  std::string Path() const override { return "Common/UI/Banner"; }
  EViewType ViewType() const override { return EViewType::Other; }
  void Init() override {}
  void OnShow() override {}
  void UpdateData(int code) override {}
  void OnClose() override {}
  void OnDispose() override {}
};

// A frame ("Image") laid over a rectangle of the screen, given in pixels.
class FlowBanner : public BaseView {
 public:
  std::string Path() const override { return "UI/FlowBanner"; }
  EViewType ViewType() const override { return EViewType::Toast; }

  struct IntRect {
    int x = 0, y = 0, width = 0, height = 0;
  };
  using BaseView::Open;
  // `rect`: x, y, width, height in screen pixels (origin bottom-left, y up, as the engine's screen).
  void Open(IntRect rect);

  void Init() override;
  void OnShow() override;
  void UpdateData(int code) override {}
  void OnClose() override {}
  void OnDispose() override {}

  // The reference canvas for a screen of w x h pixels: 1080 wide on screens taller than 16:9, else
  // 1920 high.
  static Engine::Vec2 ReferenceSize(float w, float h);

  Engine::Vec2 m_min;
  Engine::Vec2 m_max;
  Engine::RectTransform* banner = nullptr;
};

struct RetryDialogContext {
  Dialog* dialog = nullptr;
  int32_t btn = 0;
  std::function<void()> backAction;
};

}  // namespace Common::GameCore::MVC

namespace Common::GameCore::Banner {

// The banner advert state last asked of the host; only changes go out.
class BannerMgr : public Engine::Singleton<BannerMgr> {
 public:
  void ShowBanner(bool bShow);
  bool m_bShow = false;
};

}  // namespace Common::GameCore::Banner
