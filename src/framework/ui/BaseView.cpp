/*
 * Takes a view from loading its template through repeated shows and closes to its destruction.
 * Open loads on first use and then goes through Show, which activates the object, tells UIMgr and
 * runs the hooks; Close deactivates, tells UIMgr and runs its hook in the same order. The flag
 * shown_ pairs the hooks whichever path reaches them. Routines and receipts collect in two lists
 * that both Destroy and the destructor empty.
 */
#include "framework/ui/BaseView.hpp"

#include <algorithm>

#include "engine/device/Device.hpp"
#include "engine/time/Time.hpp"
#include "framework/core/RoutineHost.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/ViewClass.hpp"
#include "framework/ui/widgets/UIButton.hpp"

namespace Common::GameCore::MVC {

std::string BaseView::ClassName() const { return SimpleClassName(typeid(*this)); }

std::string BaseView::TypeNameOf(const std::type_info& type) { return SimpleClassName(type); }

void BaseView::Open() {
  if (!m_ViewObject) {
    Engine::GameObject* go = UIMgr::Instance().LoadView(*this);
    // The handle stays empty, so the next Open tries to load again.
    if (!go) return;
    // Stored before the calls below, because AdjustSafeArea and the member Find look things up
    // through this handle.
    m_ViewObject = Engine::Handle<Engine::GameObject>(go);
    AdjustSafeArea();
    Init();
    OnLanguage();
  }
  Show();
}

Engine::GameObject* BaseView::ActivateForShow() {
  Engine::GameObject* go = m_ViewObject.Get();
  if (!go) {
    Engine::Log::Error("请使用Open()");
    return nullptr;
  }
  go->SetActive(true);
  go->transform().SetAsLastSibling();
  return go;
}

void BaseView::ShowHooks() {
  if (shown_) CloseHooks();
  // Set before the hook, so a view that closes itself inside OnShow still gets its OnClose.
  shown_ = true;
  OnShow();
}

void BaseView::CloseHooks() {
  if (!shown_) return;
  // Cleared first, so a close reached again from inside OnClose returns at once.
  shown_ = false;
  OnClose();
}

void BaseView::Show() {
  Engine::GameObject* go = ActivateForShow();
  if (!go) return;
  UIMgr::Instance().ShowView(*this);
  ShowHooks();
}

void BaseView::Close() {
  Engine::GameObject* go = m_ViewObject.Get();
  if (!go) return;
  // Deactivated before UIMgr hears of it: a canvas layer judges openness by activeSelf and so no
  // longer takes this view for its current one.
  go->SetActive(false);
  UIMgr::Instance().CloseView(*this);
  CloseHooks();
}

// OnDispose runs while the object, routines and receipts still exist, so it can use them. OnClose
// is not called from here; a caller that wants it runs CloseHooks first. A view that was never
// loaded returns early, and its routines and receipts wait for the destructor.
void BaseView::Destroy() {
  Engine::GameObject* go = m_ViewObject.Get();
  if (!go) return;
  OnDispose();
  StopTracked();
  EndReceipts();
  shown_ = false;
  Engine::Destroy(*go);
  m_ViewObject.Reset();
}

// ---------------------------------------------------------------- registrations

void BaseView::Keep(Subscription receipt) {
  // Ended receipts are swept out on each addition, so the list does not grow with registrations
  // that are long over.
  std::erase_if(receipts_, [](const Subscription& r) { return !r.Active(); });
  if (receipt.Active()) receipts_.push_back(std::move(receipt));
}

void BaseView::ListenNotice(int32_t type, std::function<void(int32_t, const std::any&)> action) {
  Keep(NoticeCenter::Instance().Register(type, NoticeListener::Make(this, ClassName(), std::move(action))));
}

void BaseView::EndReceipts() {
  // Moved out first: a registry may call back into the view while a receipt ends.
  std::vector<Subscription> ending = std::move(receipts_);
  receipts_.clear();
  for (Subscription& r : ending) r.Cancel();
}

// ---------------------------------------------------------------- safe area

void BaseView::AdjustSafeArea() {
  EViewType t = ViewType();
  if (t != EViewType::Main && t != EViewType::Middle) return;
  Engine::GameObject* go = m_ViewObject.Get();
  Engine::GameObject* first = go ? go->child(0) : nullptr;
  if (!first) return;
  if (auto* rt = dynamic_cast<Engine::RectTransform*>(&first->transform())) AdjustSafeArea(*rt);
}

// Offsets are in canvas units, hence the division by the scale factor. On a 1000 x 2000 screen
// with insets of 100 at the top and 50 at the bottom and a factor of 2, the minimum becomes (0,
// 25) and the maximum (0, -50).
void BaseView::AdjustSafeArea(Engine::RectTransform& rectT) {
  const Engine::SafeArea& safe = Engine::Device::GetSafeArea();
  float w = static_cast<float>(Engine::Device::ScreenWidth());
  float h = static_cast<float>(Engine::Device::ScreenHeight());
  UIMgr* mgr = UIMgr::Get();
  float s = mgr && mgr->CanvasScaleFactor() > 0 ? mgr->CanvasScaleFactor() : 1;
  // Screen space is y-up: the safe rectangle runs from (left, bottom) to (w - right, h - top).
  Engine::Vec2 safeMin{safe.left, safe.bottom};
  Engine::Vec2 safeMax{w - safe.right, h - safe.top};
  rectT.SetOffsetMin({safeMin.x / s, safeMin.y / s});
  rectT.SetOffsetMax({(safeMax.x - w) / s, (safeMax.y - h) / s});
}

// ---------------------------------------------------------------- controls

bool BaseView::PressBack(std::string_view url) {
  Engine::GameObject* root = m_ViewObject.Get();
  if (!root || !root->activeInHierarchy()) return false;
  // Errors are ignored: a view without a button at `url` just gets false.
  UIButton* button = Find<UIButton>(root, url, true);
  if (!button || !button->gameObject().activeInHierarchy() || !button->IsInteractable() || !button->GetEnabled()) {
    return false;
  }
  button->Press();
  return true;
}

Engine::GameObject* BaseView::Find(Engine::GameObject* go, std::string_view url, bool ignoreError) {
  Engine::GameObject* child = go ? go->Find(url) : nullptr;
  if (!child && !ignoreError) Engine::Log::Error("找不到该控件! {}", url);
  return child;
}

// ---------------------------------------------------------------- routines

BaseView::~BaseView() {
  // Covers a view that goes without Destroy. No hooks run here, since the derived part is already
  // gone.
  StopTracked();
  EndReceipts();
}

void BaseView::StopTracked() {
  // Without a current scheduler there is nothing to stop, and the handles are simply dropped.
  if (Engine::Scheduler* s = Engine::Scheduler::CurrentOrNull()) {
    for (const auto& h : routines_) s->Stop(h);
  }
  routines_.clear();
}

Engine::RoutineHandle BaseView::Track(Engine::RoutineHandle handle) {
  std::erase_if(routines_, [](const Engine::RoutineHandle& h) { return !h.IsRunning(); });
  // A routine that finished during its start is not kept, but the caller still gets its handle.
  if (handle.IsRunning()) routines_.push_back(handle);
  return handle;
}

Engine::RoutineHandle BaseView::StartRoutine(Engine::Routine&& routine) {
  return Track(RoutineHost::Get().StartRoutine(std::move(routine)));
}

Engine::RoutineHandle BaseView::StartRoutine(Engine::Routine& routine) { return Track(RoutineHost::Get().StartRoutine(routine)); }

void BaseView::StopRoutine(const Engine::Routine& routine) { RoutineHost::Get().StopRoutine(routine); }

void BaseView::StopRoutine(const Engine::RoutineHandle& handle) { RoutineHost::Get().StopRoutine(handle); }

Engine::RoutineHandle BaseView::WaitForFrame(std::function<void()> cb) {
  // The callback is passed as a parameter, not captured: parameters live in the coroutine's frame,
  // while captures would die with the temporary lambda at the end of this statement.
  return StartRoutine([](std::function<void()> f) -> Engine::Routine {
    co_await Engine::EndOfFrame{};
    if (f) f();
  }(std::move(cb)));
}

Engine::RoutineHandle BaseView::WaitForSeconds(float sec, std::function<void()> action) {
  return StartRoutine([](float s, std::function<void()> f) -> Engine::Routine {
    co_await Engine::WaitForSeconds(s);
    if (f) f();
  }(sec, std::move(action)));
}

Engine::RoutineHandle BaseView::WaitForRealSeconds(float sec, std::function<void()> action) {
  return StartRoutine([](float s, std::function<void()> f) -> Engine::Routine {
    float t = 0;
    for (;;) {
      if (t == s || s <= 0) {
        if (f) f();
        co_return;
      }
      // Capping the sum at s makes the test t == s come out exactly. With s = 1 and steps of 0.4,
      // t goes 0.4, 0.8, 1, and the action runs on the next pass.
      t = std::min(t + Engine::Time::unscaledDeltaTime(), s);
      co_await Engine::NextFrame{};
    }
  }(sec, std::move(action)));
}

}  // namespace Common::GameCore::MVC
