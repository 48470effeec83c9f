#pragma once
// The view contract the view manager and the models work through. The base classes that implement it
// come with the view layer.

#include <memory>
#include <optional>
#include <string>
#include <typeindex>

namespace Engine {
class GameObject;
}

namespace Common::GameCore::MVC {

enum class EViewType { Ground = 0, InGame = 1, Main = 2, SubDialog = 3, Middle = 4, Dialog = 5, Guide = 6,
                       Transition = 7, Other = 8, Toast = 9 };

enum class EViewState { None = 0, Open = 1, Close = 2 };

class IView;

// Shared by a view and every handle to it. It outlives the view, so a handle can always ask whether
// its view is still there: a new view at the same address has a record of its own.
struct ViewLife {
  IView* view = nullptr;
  bool alive = true;
};

class IView {
 public:
  IView() : life_(std::make_shared<ViewLife>(ViewLife{this, true})) {}
  virtual ~IView() { life_->alive = false; }
  IView(const IView&) = delete;
  IView& operator=(const IView&) = delete;

  // The record handles share (see ViewHandle.hpp).
  const std::shared_ptr<ViewLife>& Life() const { return life_; }
  // Turns every handle to this view empty at once; the view manager calls it when it deletes the
  // view, a frame before the instance itself is freed.
  void EndLife() { life_->alive = false; }
  bool Alive() const { return life_->alive; }

  virtual std::string Path() const = 0;
  virtual EViewType ViewType() const = 0;
  virtual bool NeedUpdate() const = 0;
  virtual bool ShowBanner() const = 0;
  virtual int order() const = 0;
  virtual Engine::GameObject* root() const = 0;
  virtual std::optional<std::type_index> BackFromView() const = 0;
  virtual void SetBackFromView(std::optional<std::type_index> view) = 0;
  virtual std::optional<std::type_index> OpenFromView() const = 0;
  virtual void SetOpenFromView(std::optional<std::type_index> view) = 0;
  virtual void Init() = 0;
  virtual void OnShow() = 0;
  virtual void OnLanguage() = 0;
  virtual void UpdateData(int code) = 0;
  virtual void FrameUpdate() = 0;
  virtual void OnBack() = 0;
  virtual void OnClose() = 0;
  virtual void OnDispose() = 0;
  virtual void Open() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Close() = 0;
  virtual void Back() = 0;
  virtual void Destroy() = 0;

 private:
  std::shared_ptr<ViewLife> life_;
};

}  // namespace Common::GameCore::MVC
