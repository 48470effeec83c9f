#pragma once
// The base of every view. A view instance exists before its template is loaded (UIMgr::GetView makes
// it); the first Open() instantiates the template and runs AdjustSafeArea, Init and OnLanguage, then
// every Open() or Show() runs OnShow and every Close() runs OnClose. Showing and closing only
// (de)activate the view object; UIMgr::DelView finally runs OnDispose and destroys it.
//
// Each OnShow is paired with exactly one OnClose: showing a view that is already shown runs OnClose
// first, and deleting an open view runs it once more. A view keeps its registrations with the notice
// center and with models as receipts (ListenNotice, Watch, Keep); they end when the view is
// destroyed, so nothing calls into a deleted view. Other code keeps a view by ViewHandle, never by
// pointer. docs/views.md has the whole model.
//
// A view declares where its template is and which canvas it goes on, and fills the hooks:
//
//   class ShopUI : public Common::GameCore::MVC::BaseView {
//    public:
//     std::string Path() const override { return "UI/ShopUI"; }
//     EViewType ViewType() const override { return EViewType::Middle; }
//     void Init() override { title = Find<Engine::Text>("Frame/lb_title"); }
//     void OnShow() override {}
//     void UpdateData(int code) override {}
//     void OnClose() override {}
//     void OnDispose() override {}
//    private:
//     Engine::Text* title = nullptr;
//   };
//   Common::GameCore::UIMgr::GetView<ShopUI>()->Open();

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/log/Log.hpp"
#include "engine/routine/Routine.hpp"
#include "engine/ui/RectTransform.hpp"
#include "framework/core/Notice.hpp"
#include "framework/core/Subscription.hpp"
#include "framework/ui/IView.hpp"

namespace Common::GameCore::MVC {

class BaseView : public IView {
 public:
  // So that views declared in other namespaces can name these plainly.
  using EViewType = Common::GameCore::MVC::EViewType;
  using EViewState = Common::GameCore::MVC::EViewState;

  BaseView() = default;
  // Stops the routines started through the view (they may point at it); so does Destroy.
  ~BaseView() override;
  BaseView(const BaseView&) = delete;
  BaseView& operator=(const BaseView&) = delete;

  // ---- the contract
  Engine::GameObject* root() const override { return m_ViewObject.Get(); }
  std::optional<std::type_index> BackFromView() const override { return backFromView_; }
  void SetBackFromView(std::optional<std::type_index> view) override { backFromView_ = view; }
  std::optional<std::type_index> OpenFromView() const override { return openFromView_; }
  void SetOpenFromView(std::optional<std::type_index> view) override { openFromView_ = view; }

  bool NeedUpdate() const override { return false; }
  bool ShowBanner() const override { return false; }
  int order() const override { return 0; }
  void OnLanguage() override {}
  void FrameUpdate() override {}
  void OnBack() override {}

  // Loads on the first call (a missing template is logged and the view stays unopened), then shows.
  void Open() override;
  void Show() override;
  void Hide() override { Close(); }
  void Close() override;
  // For binding to a control's event: the argument is ignored.
  void Close(Engine::GameObject* obj) { Close(); }
  void Back() override { OnBack(); }
  void Destroy() override;

  // Main and Middle views inset their first child (a stretched rectangle) to the device's safe area.
  virtual void AdjustSafeArea();
  void AdjustSafeArea(Engine::RectTransform& rectT);

  bool IsLoaded() const { return static_cast<bool>(m_ViewObject); }
  // Between an OnShow and its OnClose.
  bool IsShown() const { return shown_; }
  // OnClose, unless the last OnShow was already paired with one. The view manager's deletion of an
  // open view calls it; views call Close().
  void CloseHooks();

  // ---- registrations that end with the view (when it is destroyed)
  void Keep(Subscription receipt);
  // `action` on every notice `type` until the view is destroyed.
  void ListenNotice(int32_t type, std::function<void(int32_t, const std::any&)> action);
  // UpdateData on the model's changes until the view is destroyed.
  template <typename Model>
  void Watch(Model& model) {
    Keep(model.RegisterDataUpdate(this));
  }
  size_t KeptReceipts() const { return receipts_.size(); }
  // The simple class name ("Toast"): the statistics' entrance and the automation's view name.
  std::string ClassName() const;

  // ---- controls
  Engine::GameObject* Find(std::string_view url) const { return Find(m_ViewObject.Get(), url, false); }
  static Engine::GameObject* Find(Engine::GameObject* go, std::string_view url, bool ignoreError);
  template <typename T>
  T* Find(std::string_view url) const {
    return Find<T>(m_ViewObject.Get(), url, false);
  }
  template <typename T>
  static T* Find(Engine::GameObject* go, std::string_view url, bool ignoreError) {
    Engine::GameObject* child = Find(go, url, true);
    if (!child) {
      if (!ignoreError) Engine::Log::Error("找不到改控件! {}", url);
      return nullptr;
    }
    T* c = child->GetComponent<T>();
    if (!c && !ignoreError) Engine::Log::Error("没有组件! <{}>", TypeNameOf(typeid(T)));
    return c;
  }

  // The back key as a press of the close button at `url` (sound, statistics and all), but only while
  // that button is shown and usable: a view whose close button is hidden or disabled at the moment is
  // not to be left that way. Whether the button was pressed. Views call it from OnBack.
  bool PressBack(std::string_view url);

  // ---- routines, on the view manager's component: they go on while the view is closed, and end when
  // it is destroyed
  Engine::RoutineHandle StartRoutine(Engine::Routine&& routine);
  Engine::RoutineHandle StartRoutine(Engine::Routine& routine);
  void StopRoutine(const Engine::Routine& routine);
  void StopRoutine(const Engine::RoutineHandle& handle);
  // `cb` at the end of the current frame.
  Engine::RoutineHandle WaitForFrame(std::function<void()> cb);
  // `action` after `sec` seconds of game time.
  Engine::RoutineHandle WaitForSeconds(float sec, std::function<void()> action);
  // `action` once the summed unscaled frame steps reach `sec`, in the frame after; at once for 0.
  Engine::RoutineHandle WaitForRealSeconds(float sec, std::function<void()> action);

 protected:
  // The template's instance: none until the first Open and after Destroy.
  Engine::Handle<Engine::GameObject> m_ViewObject;

  static std::string TypeNameOf(const std::type_info& type);
  // The first steps of every Show: the view's object activated and moved on top of its canvas, or
  // nullptr (logged) when the view was never opened.
  Engine::GameObject* ActivateForShow();
  // OnShow, after the OnClose of a show that was not closed yet.
  void ShowHooks();
  void EndReceipts();

 private:
  Engine::RoutineHandle Track(Engine::RoutineHandle handle);
  void StopTracked();
  std::vector<Engine::RoutineHandle> routines_;
  std::vector<Subscription> receipts_;
  bool shown_ = false;
  std::optional<std::type_index> backFromView_;
  std::optional<std::type_index> openFromView_;
};

}  // namespace Common::GameCore::MVC
