/*
 * Keeps one view manager alive across scenes, creates views by class on demand, and routes show,
 * close and back calls to one canvas layer per view type. Awake has to run first: it claims the
 * global handle, binds the canvases and builds the layers that the other methods look up by type.
 * GetView only constructs and caches an instance, LoadView instantiates its template, and ShowView
 * passes the view to its layer. m_AllViewDict owns the views under their simple class names.
 * Deletion takes two steps: DeleteView moves the instance to retired_, and the next Update frees
 * it.
 */
#include "framework/ui/UIMgr.hpp"

#include <algorithm>

#include "engine/input/Input.hpp"
#include "engine/log/Log.hpp"
#include "engine/ui/UI.hpp"
#include "engine/world/Camera.hpp"
#include "framework/core/AppFace.hpp"
#include "framework/core/RoutineHost.hpp"
#include "framework/resources/ResMgr.hpp"
#include "framework/ui/Dialog.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIBlank.hpp"

namespace Common::GameCore {
namespace {

Engine::Handle<UIMgr> g_instance;

// A value outside the canvas range falls back to Main, index 2, so an unexpected type still finds
// a canvas and a layer.
size_t Index(EViewType type) {
  int i = static_cast<int>(type);
  return i >= 0 && i < UIMgr::kCanvasCount ? static_cast<size_t>(i) : static_cast<size_t>(EViewType::Main);
}

// The back key goes to the topmost layer that has a view; Ground and Toast never take it.
constexpr EViewType kBackOrder[] = {EViewType::Other,  EViewType::Transition, EViewType::Guide,
                                    EViewType::Dialog, EViewType::Middle,     EViewType::SubDialog,
                                    EViewType::Main,   EViewType::InGame};

// typeid on a reference gives the view's dynamic class, so this name matches the key GetView
// stored it under.
std::string ClassOf(const IView& view) { return MVC::SimpleClassName(typeid(view)); }

// A stand-in for a missing mask or blank, so a dialog's frame stays child 1 and its blank child 2.
Engine::GameObject* Placeholder(const char* name, Engine::GameObject* parent, bool blocksTouches) {
  Engine::GameObject* go = Engine::CreateGameObject(name, parent);
  Engine::EnsureRectTransform(*go).Stretch();
  if (blocksTouches) go->AddComponent<MVC::UIBlank>();
  return go;
}

}  // namespace

const std::array<const char*, UIMgr::kCanvasCount> UIMgr::kCanvasNames = {
    "GroundCanvas", "InGameCanvas", "MainCanvas",       "SubDialogCanvas", "MiddleCanvas",
    "DialogCanvas", "GuideCanvas",  "TransitionCanvas", "OtherCanvas",     "ToastCanvas"};

UIMgr* UIMgr::Get() { return g_instance.Get(); }

// Three ways in turn: the existing manager, the root template, then a bare object. g_instance is
// set only in Awake, so this relies on Awake having run by the time Instantiate and AddComponent
// return; the last line dereferences Get() without a check.
UIMgr& UIMgr::Instance() {
  if (UIMgr* m = Get()) return *m;
  if (auto tmpl = Engine::Resources::LoadTemplate(kRootTemplate)) {
    Engine::GameObject* go = Engine::Instantiate(*tmpl);
    if (UIMgr* m = Get()) return *m;
    Engine::Log::Error("template {} has no UIMgr component; building a bare view manager", kRootTemplate);
    Engine::Destroy(go);
  }
  Engine::CreateGameObject("UIRoot")->AddComponent<UIMgr>();
  return *Get();
}

// ---------------------------------------------------------------- lifecycle

void UIMgr::Awake() {
  if (UIMgr* other = Get(); other && other != this) {
    // Tells OnDestroy to skip its cleanup, since this copy returns before it binds canvases or
    // builds layers.
    duplicate_ = true;
    Engine::Log::Info("a view manager exists already; the new one on {} removes itself", gameObject().Path());
    Engine::Destroy(gameObject());
    return;
  }
  g_instance = Engine::Handle<UIMgr>(this);
  Engine::DontDestroyOnLoad(&gameObject());
  Engine::Input::SetMultiTouchEnabled(false);
  // Has to come before the layers are built, because each layer is constructed with the canvas
  // that GetCanvasTrans reads from canvases_.
  BindCanvases();
  if (Engine::Canvas* c = UICanvas()) m_scaleFactor = c->scaleFactor();

  using namespace MVC;
  // The layer class travels as an empty std::type_identity argument whose type names it, so one
  // lambda can build layers of different classes.
  auto layer = [this](EViewType t, auto kind, int limit) {
    using L = typename decltype(kind)::type;
    m_CurrentViewDict[t] = std::make_unique<L>(GetCanvasTrans(t), limit);
  };
  layer(EViewType::Ground, std::type_identity<OrderCanvasLayer>{}, 0);
  layer(EViewType::InGame, std::type_identity<OrderCanvasLayer>{}, 0);
  layer(EViewType::Main, std::type_identity<RecordCanvasLayer>{}, 1);
  layer(EViewType::SubDialog, std::type_identity<CanvasLayer>{}, 1);
  layer(EViewType::Middle, std::type_identity<OrderCanvasLayer>{}, 0);
  layer(EViewType::Dialog, std::type_identity<CanvasLayer>{}, 1);
  layer(EViewType::Guide, std::type_identity<CanvasLayer>{}, 1);
  layer(EViewType::Transition, std::type_identity<CanvasLayer>{}, 1);
  layer(EViewType::Other, std::type_identity<OrderCanvasLayer>{}, 0);
  layer(EViewType::Toast, std::type_identity<CanvasLayer>{}, 1);
  // Every frame visits every layer: in the map's order, from a list rather than the tree.
  updateOrder_.clear();
  // These are raw pointers to layers the map owns, so a change to m_CurrentViewDict has to be
  // matched here.
  for (auto& [type, l] : m_CurrentViewDict) updateOrder_.push_back(l.get());

  RoutineHost::Install(this);
}

// Canvases already present in the hierarchy are used as they are, and only missing ones are built,
// so the manager works from a full template, a partial one or a bare object.
void UIMgr::BindCanvases() {
  Engine::GameObject* ui = gameObject().Find("UICanvas");
  if (!ui) {
    ui = Engine::CreateGameObject("UICanvas", &gameObject());
    Engine::EnsureRectTransform(*ui);
    ui->AddComponent<Engine::Canvas>();
    ui->AddComponent<Engine::CanvasScaler>();  // 1080 x 1920, matching the width
  }
  uiCanvas_ = Engine::Handle<Engine::GameObject>(ui);
  for (size_t i = 0; i < kCanvasNames.size(); ++i) {
    Engine::GameObject* c = ui->Find(kCanvasNames[i]);
    if (!c) {
      c = Engine::CreateGameObject(kCanvasNames[i], ui);
      Engine::EnsureRectTransform(*c).Stretch();
      auto& canvas = c->AddComponent<Engine::Canvas>();
      canvas.SetOverrideSorting(true);
      // The array follows the EViewType values, so the order follows the type: Dialog (5) sorts at
      // 50, above Middle at 40, and Toast (9) at 90 is on top.
      canvas.SetSortingOrder(static_cast<int>(i) * 10);
      c->AddComponent<Engine::GraphicRaycaster>();
    }
    canvases_[i] = Engine::Handle<Engine::GameObject>(c);
  }
  if (!Engine::EventSystem::current()) {
    Engine::CreateGameObject("EventSystem", &gameObject())->AddComponent<Engine::EventSystem>();
  }
}

void UIMgr::Update() {
  // Frees the views deleted since the last update. It runs before the back key and the layers'
  // updates, so a view deleted during either of them lives until the next frame.
  retired_.clear();
  BackKey();
  // Most layers hold no view most of the time: those cost no call.
  for (MVC::CanvasLayer* layer : updateOrder_) {
    if (!layer->viewList.empty()) layer->FrameUpdate();
  }
}

void UIMgr::BackKey() {
  if (!Engine::Input::GetKeyDown(Engine::Keys::Escape)) return;
  for (EViewType t : kBackOrder) {
    MVC::CanvasLayer* layer = Layer(t);
    IView* last = layer ? layer->GetLast() : nullptr;
    if (!last) continue;
    // A throwing back handler is logged and the rest of the update still runs. Naming the view in
    // the handler works even if it deleted itself through DeleteView, because retired_ holds the
    // instance until the next update.
    try {
      layer->Back();
    } catch (const std::exception& e) {
      Engine::Log::Error("back key on view {} threw: {}", ClassOf(*last), e.what());
    }
    // Only one layer gets each key press: with views in both Dialog and Main, the Dialog layer
    // handles it and Main is not asked, even if the dialog ignores the key.
    return;
  }
}

void UIMgr::OnDestroy() {
  if (duplicate_) return;
  if (Get() == this || !g_instance) g_instance.Reset();
  // The raw pointer list goes first, then the layers it points to, then the views.
  updateOrder_.clear();
  m_CurrentViewDict.clear();
  m_AllViewDict.clear();
  retired_.clear();
}

// ---------------------------------------------------------------- views

IView* UIMgr::GetView(MVC::ViewClass type) {
  UIMgr& mgr = Instance();
  std::string name = MVC::SimpleClassName(type);
  if (auto it = mgr.m_AllViewDict.find(name); it != mgr.m_AllViewDict.end()) {
    IView& found = *it->second;
    // The map key is only the simple name, which two classes can share, so the dynamic type is
    // compared as well. On a mismatch the caller gets null instead of an object of the wrong
    // class.
    if (MVC::ViewClass(typeid(found)) == type) return &found;
    Engine::Log::Error("view name {} belongs to another class", name);
    return nullptr;
  }
  const MVC::ViewClasses::Factory* factory = MVC::ViewClasses::FindFactory(type);
  if (!factory) {
    Engine::Log::Error("view class {} is not registered", name);
    return nullptr;
  }
  std::unique_ptr<IView> view = (*factory)();
  // Taken before the move below empties the unique_ptr. The map keeps ownership, so callers must
  // not delete the result.
  IView* raw = view.get();
  mgr.m_AllViewDict.emplace(name, std::move(view));
  return raw;
}

// Asking for a state creates neither a manager nor a view. None covers a missing manager, a
// missing instance, another class under the same name, and a view without a root.
EViewState UIMgr::GetState(MVC::ViewClass type) {
  UIMgr* mgr = Get();
  if (!mgr) return EViewState::None;
  auto it = mgr->m_AllViewDict.find(MVC::SimpleClassName(type));
  if (it == mgr->m_AllViewDict.end()) return EViewState::None;
  IView& view = *it->second;
  if (MVC::ViewClass(typeid(view)) != type) return EViewState::None;
  Engine::GameObject* go = view.root();
  if (!go) return EViewState::None;
  // activeSelf ignores the parents, so a view under an inactive canvas still counts as Open.
  return go->activeSelf() ? EViewState::Open : EViewState::Close;
}

void UIMgr::DelView(MVC::ViewClass type) {
  UIMgr* mgr = Get();
  EViewState state = GetState(type);
  // Past this check the map lookup succeeds and root() is not null, because GetState answers None
  // in both of those cases; the lines below rely on it. A view that has no root yet is left in the
  // map.
  if (!mgr || state == EViewState::None) return;
  auto it = mgr->m_AllViewDict.find(MVC::SimpleClassName(type));
  IView& view = *it->second;
  // An open view is hidden and its close hooks run directly. Going through Close() would make a
  // dialog start its pop-out on objects that are about to be destroyed.
  if (state == EViewState::Open) {
    view.root()->SetActive(false);
    if (auto* base = dynamic_cast<MVC::BaseView*>(&view)) {
      base->CloseHooks();
    } else {
      view.OnClose();
    }
  }
  mgr->DeleteView(view);
}

void UIMgr::DeleteView(IView& view) {
  if (MVC::CanvasLayer* layer = Layer(view.ViewType())) layer->Clear(view);
  view.Destroy();
  // Handles turn empty now; the instance itself is freed at the next update, so a view may delete
  // itself from its own hooks.
  view.EndLife();
  auto it = m_AllViewDict.find(ClassOf(view));
  // Only the entry that owns this very instance is retired, not another one stored under the same
  // name.
  if (it != m_AllViewDict.end() && it->second.get() == &view) {
    // Moved out before the erase, because erasing an entry that still owns the view would free it
    // at once.
    retired_.push_back(std::move(it->second));
    m_AllViewDict.erase(it);
  }
}

IView* UIMgr::GetLast(EViewType type) const {
  MVC::CanvasLayer* layer = Layer(type);
  return layer ? layer->GetLast() : nullptr;
}

// Null until Awake has built the layers, which is why callers test the result.
MVC::CanvasLayer* UIMgr::Layer(EViewType type) const {
  auto it = m_CurrentViewDict.find(static_cast<EViewType>(Index(type)));
  return it == m_CurrentViewDict.end() ? nullptr : it->second.get();
}

Engine::GameObject* UIMgr::LoadView(IView& view) {
  std::string path = view.Path();
  Engine::TemplatePtr tmpl = ResMgr::Instance().LoadUI(path);
  if (!tmpl) {
    Engine::Log::Error("view {} does not open: its template {} is missing", ClassOf(view), path);
    return nullptr;
  }
  Engine::GameObject* go = CreateInstantiate(*tmpl, GetCanvasTrans(view.ViewType()));
  go->SetName(getTemplateName(path));
  if (auto* dialog = dynamic_cast<MVC::Dialog*>(&view)) {
    // The frame is the template's own child named "Frame", or its first child when none has that
    // name; the dialog is told which objects are which, so no part is ever found by position.
    Engine::GameObject* frame = go->Find(MVC::Dialog::kFrameName);
    // Only a direct child is accepted as the frame. The choice and the child count below come
    // before the mask is inserted at index 0, after which child(0) would be the mask and the count
    // would be off.
    if (!frame || frame->parent() != go) frame = go->child(0);
    if (go->childCount() != 1)
      Engine::Log::Warn("dialog template {} should have exactly one child (the frame), it has {}", path,
                        go->childCount());
    // Mask first (the backdrop behind the frame), blank last (the blocker above it).
    Engine::GameObject* mask = LoadTemplate(kMaskTemplate, go);
    if (!mask) mask = Placeholder(MVC::Dialog::kMaskName, go, false);
    mask->SetName(MVC::Dialog::kMaskName);
    mask->SetSiblingIndex(0);
    Engine::GameObject* blank = LoadTemplate(kBlankTemplate, go);
    if (!blank) blank = Placeholder(MVC::Dialog::kBlankName, go, true);
    blank->SetName(MVC::Dialog::kBlankName);
    // An index far beyond the real child count asks for the last place. A template with one child
    // ends up as mask 0, frame 1, blank 2.
    blank->SetSiblingIndex(1 << 30);
    dialog->AttachParts(frame, blank);
  }
  return go;
}

void UIMgr::UploadShow(IView& view) { Common::AppFace::Instance().Upload("all_interface_show", ClassOf(view), "", "", ""); }

void UIMgr::OnViewShow(IView& view) {
  UploadShow(view);
  if (ShowHandler) ShowHandler(view);
}

IView* UIMgr::ShowView(IView& view) {
  // The upload and ShowHandler come before the layer acts, so the handler sees the view as it was
  // before this show.
  OnViewShow(view);
  MVC::CanvasLayer* layer = Layer(view.ViewType());
  return layer ? layer->ShowView(view) : nullptr;
}

void UIMgr::ShowHome(IView& view) {
  // Awake builds a record layer only for Main, so a home view of another type is shown the
  // ordinary way. ShowView makes its own OnViewShow call, so either branch reports the show once.
  if (auto* record = dynamic_cast<MVC::RecordCanvasLayer*>(Layer(view.ViewType()))) {
    OnViewShow(view);
    record->ShowHome(view);
  } else {
    ShowView(view);
  }
}

void UIMgr::CloseView(IView& view) {
  if (MVC::CanvasLayer* layer = Layer(view.ViewType())) layer->Remove(view);
  // Called after the layer has removed the view, the reverse of ShowHandler's order.
  if (CloseHandler) CloseHandler(view);
}

// ---------------------------------------------------------------- templates

Engine::GameObject* UIMgr::LoadTemplate(const std::string& path, Engine::GameObject* parent) {
  Engine::TemplatePtr tmpl = ResMgr::Instance().LoadUI(path);
  return tmpl ? CreateInstantiate(*tmpl, parent) : nullptr;
}

Engine::GameObject* UIMgr::CreateInstantiate(const Engine::Template& go, Engine::GameObject* parent) {
  if (CreateHandler) CreateHandler(go);
  return Engine::Instantiate(go, parent);
}

std::string UIMgr::getTemplateName(const std::string& path) {
  // "Common/UI/Toast" has its last slash at index 9 and gives "Toast"; a path without a slash is
  // returned whole.
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ---------------------------------------------------------------- canvases

Engine::GameObject* UIMgr::GetCanvasTrans(EViewType viewType) const { return canvases_[Index(viewType)].Get(); }

Engine::Canvas* UIMgr::GetCanvas(EViewType viewType) const {
  Engine::GameObject* go = GetCanvasTrans(viewType);
  return go ? go->GetComponent<Engine::Canvas>() : nullptr;
}

void UIMgr::SetCanvas(EViewType viewType, Engine::GameObject* canvas) {
  size_t i = Index(viewType);
  canvases_[i] = Engine::Handle<Engine::GameObject>(canvas);
  // The layer keeps its own handle to the canvas, so both have to change together.
  if (MVC::CanvasLayer* layer = Layer(static_cast<EViewType>(i))) layer->m_canvas = canvases_[i];
}

Engine::Canvas* UIMgr::UICanvas() const {
  Engine::GameObject* go = uiCanvas_.Get();
  return go ? go->GetComponent<Engine::Canvas>() : nullptr;
}

void UIMgr::SetCamera(Engine::Camera* cam, float distance) {
  if (Engine::Canvas* c = UICanvas()) {
    c->worldCamera = Engine::Handle<Engine::Component>(cam);
    c->planeDistance = distance;
  }
}

Engine::Camera* UIMgr::GetCamera() const {
  Engine::Canvas* c = UICanvas();
  // The canvas holds the camera as a plain component handle, hence the cast. The result is null
  // when no camera is set, so callers need a fallback.
  return c ? dynamic_cast<Engine::Camera*>(c->worldCamera.Get()) : nullptr;
}

// ---------------------------------------------------------------- helpers

void UIMgr::SetEnable(bool enable) {
  if (!enable) {
    Engine::EventSystem* current = Engine::EventSystem::current();
    if (!current) return;
    // Remembered because current() may not return a disabled event system later. Disabling again
    // with no current system returns above and keeps the remembered one, so enabling still works.
    lastEventSystem = Engine::Handle<Engine::EventSystem>(current);
    current->SetEnabled(false);
  } else if (Engine::EventSystem* last = lastEventSystem.Get()) {
    last->SetEnabled(true);
  }
}

void UIMgr::SetActive(Engine::GameObject* obj, bool isActive) {
  // Skips objects already in the wanted state, so repeated calls do not set the active flag again.
  if (obj && !obj->IsDestroyed() && obj->activeSelf() != isActive) obj->SetActive(isActive);
}

void UIMgr::SetCanvasTouchFilter() {
  // Reverses the single-touch setting made in Awake. It takes effect even if the filter below
  // cannot be added.
  Engine::Input::SetMultiTouchEnabled(true);
  Engine::GameObject* toast = ToastCanvas();
  if (!toast) return;
  if (!toast->GetComponent<MVC::UIBlank>()) toast->AddComponent<MVC::UIBlank>();
  // Makes repeated calls harmless: one filter is enough, and a new one is made only when the
  // handle is empty.
  if (m_UIEventFilter) return;
  const Engine::ComponentRegistry::Factory* factory = Engine::ComponentRegistry::Find("UIEventFilter");
  if (!factory) {
    Engine::Log::Error("SetCanvasTouchFilter: the component UIEventFilter is not registered");
    return;
  }
  m_UIEventFilter = Engine::Handle<Engine::Component>((*factory)(*toast, nlohmann::json::object()));
}

Engine::RoutineHandle UIMgr::Clear(std::vector<MVC::ViewClass> exclude) { return StartRoutine(ClearRoutine(std::move(exclude))); }

// exclude is taken by value so that it lives in the coroutine's frame; a reference to the caller's
// vector could dangle after a suspension.
Engine::Routine UIMgr::ClearRoutine(std::vector<MVC::ViewClass> exclude) {
  // The classes are collected first because DelView erases from m_AllViewDict, which would
  // invalidate the iterator of a loop over it.
  std::vector<MVC::ViewClass> classes;
  for (const auto& [name, view] : m_AllViewDict) {
    const IView& v = *view;
    classes.emplace_back(typeid(v));
  }
  for (MVC::ViewClass c : classes) {
    if (std::find(exclude.begin(), exclude.end(), c) == exclude.end()) DelView(c);
  }
  if (Engine::EventSystem* es = Engine::EventSystem::current()) Engine::Destroy(es->gameObject());
  for (Engine::GraphicRaycaster* r : gameObject().GetComponentsInChildren<Engine::GraphicRaycaster>(true))
    Engine::Destroy(r);
  // New raycasters are added only after this wait, once the frame that destroyed the old ones has
  // ended.
  co_await Engine::EndOfFrame{};
  for (auto& c : canvases_) {
    if (Engine::GameObject* go = c.Get()) go->AddComponent<Engine::GraphicRaycaster>();
  }
  // The next scene usually brings its own event system; without one the interface would be deaf.
  if (!Engine::EventSystem::current())
    Engine::CreateGameObject("EventSystem", &gameObject())->AddComponent<Engine::EventSystem>();
}

// ---------------------------------------------------------------- registration

void RegisterFrameworkViews() {
  // GetView returns null for a class without a registered factory, so this has to run before the
  // first toast or waiting view is requested. Repeated calls stop at the flag.
  static bool done = false;
  if (done) return;
  done = true;
  Engine::ComponentRegistry::Register<UIMgr>("UIMgr");
  Engine::ComponentRegistry::Register<MVC::UIBlank>("UIBlank", [](MVC::UIBlank& b, const nlohmann::json& j) {
    // The type is checked first because get<bool>() throws on other JSON types; a missing or
    // non-boolean value leaves the component's default in place.
    if (auto it = j.find("raycastTarget"); it != j.end() && it->is_boolean()) b.SetRaycastTarget(it->get<bool>());
  });
  MVC::ViewClasses::Register<MVC::WaitingView>();
  MVC::ViewClasses::Register<MVC::Toast>();
  MVC::ViewClasses::Register<MVC::Banner>();
  MVC::ViewClasses::Register<MVC::FlowBanner>();
}

}  // namespace Common::GameCore
