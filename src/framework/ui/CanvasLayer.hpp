#pragma once
// What happens to the views already on a canvas when another one is shown there.
//
//   CanvasLayer        at most `count` views (0 or less: no limit); showing a view hides the current one
//   OrderCanvasLayer   any number, listed and drawn by their `order` (ties: the last shown on top)
//   RecordCanvasLayer  full-screen views with a history: closing the top screen re-opens the one below
//
// The last entry of viewList is the layer's current view. Layers hold views, never own them: the view
// manager's registry does.

#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/core/Object.hpp"
#include "framework/ui/IView.hpp"
#include "framework/ui/ViewClass.hpp"

namespace Common::GameCore::MVC {

class CanvasLayer {
 public:
  CanvasLayer(Engine::GameObject* canvas, int count);
  virtual ~CanvasLayer() = default;
  CanvasLayer(const CanvasLayer&) = delete;
  CanvasLayer& operator=(const CanvasLayer&) = delete;

  // Makes `view` the current one; returns the view that was current before (or nullptr).
  virtual IView* ShowView(IView& view);
  // Lists `view`; nullptr (and nothing listed) when the layer is full.
  virtual IView* Add(IView& view);
  // Both remove the first occurrence; Clear never touches a history.
  virtual bool Remove(IView& view);
  virtual bool Clear(IView& view);
  virtual IView* GetLast() const;
  // The back key: to the current view.
  virtual void Back();
  // FrameUpdate of every listed view that wants it. Views may open and close views meanwhile.
  virtual void FrameUpdate();

  bool Contains(const IView& view) const;

  std::vector<IView*> viewList;
  int m_limit;
  Engine::Handle<Engine::GameObject> m_canvas;

 protected:
  bool Erase(IView& view);
};

class OrderCanvasLayer : public CanvasLayer {
 public:
  using CanvasLayer::CanvasLayer;
  // Nothing is hidden. A view listed somewhere below the top is listed again: views are expected to be
  // closed before they are shown again on an ordered layer.
  IView* ShowView(IView& view) override;
  IView* Add(IView& view) override;
};

class RecordCanvasLayer : public CanvasLayer {
 public:
  using CanvasLayer::CanvasLayer;
  IView* ShowView(IView& view) override;
  bool Remove(IView& view) override;
  // `view` becomes the only screen in the history.
  void ShowHome(IView& view);

  // Classes of the screens shown, the current one on top (last).
  std::vector<ViewClass> m_recordStack;
};

}  // namespace Common::GameCore::MVC
