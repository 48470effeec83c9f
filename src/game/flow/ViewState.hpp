#pragma once
// What the board asks of the interface: is the touch point over the interface, is it over the release
// button, is a dialog open, which camera draws the interface, which views are open. The pointer
// answers come from the UI toolkit's ray cast of the last laid-out frame, the rest from the view
// manager (nothing open and no camera while there is none). The pointer and dialog answers can be
// replaced (tests, automation).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Singleton.hpp"

namespace Engine {
class Camera;
}

namespace Pasture {

class ViewState : public Engine::Singleton<ViewState> {
 public:
  // Some interface element takes the screen point (the toolkit's ray cast hits at least one graphic).
  static bool IsPointerOverUI(Engine::Vec2 screenPoint);
  // The screen point is over an interface object tagged "Release" (or a child of one).
  static bool IsOverReleaseButton(Engine::Vec2 screenPoint);
  // A view of kind Dialog, SubDialog or Middle other than the idle hint is open.
  static bool IsDialogOpen();
  // The interface camera of the view manager; nullptr while there is none.
  static Engine::Camera* UICamera();
  // Class names of the open views.
  static std::vector<std::string> OpenViews();

  using PointQuery = std::function<bool(Engine::Vec2)>;
  static void SetPointerOverUIQuery(PointQuery query);
  static void SetReleaseButtonQuery(PointQuery query);
  static void SetDialogOpenQuery(std::function<bool()> query);

 private:
  friend class Engine::Singleton<ViewState>;
  ViewState() = default;
  PointQuery overUI_;
  PointQuery overRelease_;
  std::function<bool()> dialogOpen_;
};

}  // namespace Pasture
