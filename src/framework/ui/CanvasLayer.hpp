#pragma once
// What happens to the views already on a canvas when another one is shown there.
//
//   CanvasLayer        at most `count` views (0 or less: no limit); showing a view hides the current one
//   OrderCanvasLayer   any number, listed and drawn by their `order` (ties: the last shown on top)
//   RecordCanvasLayer  full-screen views with a history: closing the top screen re-opens the one below
//
// The last open entry of viewList is the layer's current view. Layers hold views by handle, never own
// them (the view manager's registry does), and list each view at most once: showing a listed view
// again moves it. Entries whose view is gone or closed are skipped by the back key and the per-frame
// updates, and dropped whenever the layer changes.

#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/core/Object.hpp"
#include "framework/ui/IView.hpp"
#include "framework/ui/ViewClass.hpp"
#include "framework/ui/ViewHandle.hpp"

namespace Common::GameCore::MVC {

class CanvasLayer {
 public:
  CanvasLayer(Engine::GameObject* canvas, int count);
  virtual ~CanvasLayer() = default;
  CanvasLayer(const CanvasLayer&) = delete;
  CanvasLayer& operator=(const CanvasLayer&) = delete;

  // Makes `view` the current one; returns the view that was current before (or nullptr).
  virtual IView* ShowView(IView& view);
  // Lists `view`; nullptr (and nothing listed) when the layer is full. A listed view stays listed once.
  virtual IView* Add(IView& view);
  // Both take the view off; Remove is a close (a history may re-open the screen below), Clear a
  // deletion (a history forgets the view's class).
  virtual bool Remove(IView& view);
  virtual bool Clear(IView& view);
  // The last listed view that is alive and open, or nullptr.
  virtual IView* GetLast() const;
  // The back key: to the current view.
  virtual void Back();
  // FrameUpdate of every listed view that wants it. Views may open and close views meanwhile.
  virtual void FrameUpdate();

  bool Contains(const IView& view) const;
  // The listed views that are alive, bottom first.
  std::vector<IView*> Views() const;

  std::vector<ViewHandle> viewList;
  int m_limit;
  Engine::Handle<Engine::GameObject> m_canvas;

 protected:
  bool Erase(IView& view);
  // Drops entries whose view is gone or closed.
  void Prune();
  static bool IsOpen(const IView& view);
};

class OrderCanvasLayer : public CanvasLayer {
 public:
  using CanvasLayer::CanvasLayer;
  // Nothing is hidden. A view listed below the top moves to its place by order again (above views of
  // the same order).
  IView* ShowView(IView& view) override;
  IView* Add(IView& view) override;
};

class RecordCanvasLayer : public CanvasLayer {
 public:
  using CanvasLayer::CanvasLayer;
  IView* ShowView(IView& view) override;
  bool Remove(IView& view) override;
  bool Clear(IView& view) override;
  // `view` becomes the only screen in the history.
  void ShowHome(IView& view);

  // Classes of the screens shown, the current one on top (last).
  std::vector<ViewClass> m_recordStack;
};

}  // namespace Common::GameCore::MVC
