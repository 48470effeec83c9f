#pragma once
// The view manager: one component on a root object that survives scene changes. Under its child
// "UICanvas" (the root canvas with the 1080 x 1920 scaler) sit ten canvases, one per EViewType, each
// run by a canvas layer (see CanvasLayer.hpp). It keeps one instance per view class, loads view
// templates, routes the back key (Escape), calls the per-frame updates of the views that ask for
// them and reports every view shown to statistics ("all_interface_show").
//
// The shipped root is the template "Common/UI/UIRoot"; canvases missing from it are made with the
// default drawing order (Ground lowest, Toast highest), so a bare UIMgr component works as well.
// A second manager destroys its own object when it wakes.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/resources/Template.hpp"
#include "engine/ui/Graphic.hpp"
#include "framework/ui/CanvasLayer.hpp"
#include "framework/ui/IView.hpp"
#include "framework/ui/ViewClass.hpp"

namespace Engine {
class Camera;
class Canvas;
class EventSystem;
}  // namespace Engine

namespace Common::GameCore {

using MVC::EViewState;
using MVC::EViewType;
using MVC::IView;

class UIMgr : public Engine::Behaviour {
 public:
  static constexpr const char* kRootTemplate = "Common/UI/UIRoot";
  static constexpr const char* kMaskTemplate = "Common/UI/Mask";
  static constexpr const char* kBlankTemplate = "Common/UI/Blank";
  static constexpr int kCanvasCount = 10;
  // The canvas objects' names, by EViewType.
  static const std::array<const char*, kCanvasCount> kCanvasNames;

  // The manager, or nullptr when none exists.
  static UIMgr* Get();
  // The manager; made from kRootTemplate (or built bare when that is missing) when none exists.
  static UIMgr& Instance();

  // ---- views
  // The instance registered under T's simple name, made (not loaded) on first request. nullptr only
  // when another class already uses that simple name.
  template <typename T>
  static T* GetView() {
    static_assert(std::is_base_of_v<IView, T>, "views implement IView");
    MVC::ViewClasses::Register<T>();
    return dynamic_cast<T*>(GetView(MVC::ViewClass(typeid(T))));
  }
  // The same by class identity; nullptr (logged) for a class that was never registered.
  static IView* GetView(MVC::ViewClass type);
  template <typename T>
  static EViewState GetState() {
    return GetState(MVC::ViewClass(typeid(T)));
  }
  static EViewState GetState(MVC::ViewClass type);
  template <typename T>
  static void DelView() {
    DelView(MVC::ViewClass(typeid(T)));
  }
  static void DelView(MVC::ViewClass type);
  // The current view of the layer of `type`, or nullptr.
  IView* GetLast(EViewType type) const;
  const std::map<std::string, std::unique_ptr<IView>>& AllViewDict() const { return m_AllViewDict; }
  MVC::CanvasLayer* Layer(EViewType type) const;

  // ---- called by the view bases
  // Instantiates the view's template under its canvas (a dialog also gets the mask and the blank);
  // nullptr with a logged error naming the path when the template is missing.
  Engine::GameObject* LoadView(IView& view);
  // Reports the show, then lets the layer decide; returns the layer's previous current view.
  IView* ShowView(IView& view);
  void ShowHome(IView& view);
  void CloseView(IView& view);

  // ---- templates
  Engine::GameObject* LoadTemplate(const std::string& path, Engine::GameObject* parent);
  Engine::GameObject* CreateInstantiate(const Engine::Template& go, Engine::GameObject* parent);
  static std::string getTemplateName(const std::string& path);

  // ---- canvases and camera (a type outside 0..9 selects MainCanvas)
  Engine::Canvas* GetCanvas(EViewType viewType) const;
  Engine::GameObject* GetCanvasTrans(EViewType viewType) const;
  void SetCanvas(EViewType viewType, Engine::GameObject* canvas);
  Engine::GameObject* GroundCanvas() const { return GetCanvasTrans(EViewType::Ground); }
  Engine::GameObject* InGameCanvas() const { return GetCanvasTrans(EViewType::InGame); }
  Engine::GameObject* MainCanvas() const { return GetCanvasTrans(EViewType::Main); }
  Engine::GameObject* SubDialogCanvas() const { return GetCanvasTrans(EViewType::SubDialog); }
  Engine::GameObject* MiddleCanvas() const { return GetCanvasTrans(EViewType::Middle); }
  Engine::GameObject* DialogCanvas() const { return GetCanvasTrans(EViewType::Dialog); }
  Engine::GameObject* GuideCanvas() const { return GetCanvasTrans(EViewType::Guide); }
  Engine::GameObject* TransitionCanvas() const { return GetCanvasTrans(EViewType::Transition); }
  Engine::GameObject* OtherCanvas() const { return GetCanvasTrans(EViewType::Other); }
  Engine::GameObject* ToastCanvas() const { return GetCanvasTrans(EViewType::Toast); }
  // The root canvas "UICanvas".
  Engine::Canvas* UICanvas() const;
  void SetCamera(Engine::Camera* cam, float distance);
  Engine::Camera* GetCamera() const;
  float CanvasScaleFactor() const { return m_scaleFactor; }

  // ---- helpers
  void SetToGrey(Engine::Graphic& graphic) const { graphic.SetMaterial(mat_Grey); }
  void ResetGraphic(Engine::Graphic& graphic) const { graphic.SetMaterial(Engine::Material::Default()); }
  void ResetGraphic(Engine::Graphic& graphic, Engine::MaterialPtr material) const { graphic.SetMaterial(std::move(material)); }
  // false: remembers the current event system and disables it; true: enables the remembered one.
  void SetEnable(bool enable);
  static void SetActive(Engine::GameObject* obj, bool isActive);
  // Multi-touch on, and a full-screen blank with the framework's event filter ("UIEventFilter", a
  // registered component) on the toast canvas, which then sees every touch first.
  void SetCanvasTouchFilter();
  Engine::Component* EventFilter() const { return m_UIEventFilter.Get(); }
  // Deletes every view whose class is not in `exclude`, drops the event system and the ray casters
  // and gives each canvas a new ray caster at the end of the frame (a routine on this component).
  Engine::RoutineHandle Clear(std::vector<MVC::ViewClass> exclude = {});

  // ---- set in the scene
  Engine::MaterialPtr mat_Shadow = Engine::Material::Default();  // no shadow effect in the renderer
  Engine::MaterialPtr mat_Grey = Engine::Material::Grey();
  Engine::MaterialPtr mat_Default = Engine::Material::Default();

  std::function<void(const Engine::Template&)> CreateHandler;
  std::function<void(IView&)> ShowHandler;
  std::function<void(IView&)> CloseHandler;

  std::map<EViewType, std::unique_ptr<MVC::CanvasLayer>> m_CurrentViewDict;
  // The layers of m_CurrentViewDict in its order (Update's pass).
  std::vector<MVC::CanvasLayer*> updateOrder_;
  float m_scaleFactor = 1;
  Engine::Handle<Engine::Component> m_UIEventFilter;
  Engine::Handle<Engine::EventSystem> lastEventSystem;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void BindCanvases();
  void UploadShow(IView& view);
  void OnViewShow(IView& view);
  void DeleteView(IView& view);
  void BackKey();
  Engine::Routine ClearRoutine(std::vector<MVC::ViewClass> exclude);

  std::array<Engine::Handle<Engine::GameObject>, kCanvasCount> canvases_;
  Engine::Handle<Engine::GameObject> uiCanvas_;
  std::map<std::string, std::unique_ptr<IView>> m_AllViewDict;
  // Deleted views wait here until the next update, so a view may delete itself from its own hooks.
  std::vector<std::unique_ptr<IView>> retired_;
  bool duplicate_ = false;
};

// Registers the view layer's components ("UIMgr", "UIBlank") for templates and the framework's
// standard views (WaitingView, Toast, Banner, FlowBanner) by class name. Idempotent.
void RegisterFrameworkViews();

}  // namespace Common::GameCore
