#pragma once
// A dialog: a frame that pops in over a backdrop and pops out before it closes. The view manager puts
// the mask (backdrop) before the template's only child, the frame, and the blank (touch blocker) after
// it: child 0 mask, child 1 frame, child 2 blank.
//
//   pop-in:  frame scale 0.001 -> 1.1 in 0.2 s -> 1.0 in 0.05 s, the whole 0.25 s eased OutQuad, after
//            OpenDelay (plus 0.5 s when it replaces another dialog, which pops out meanwhile)
//   pop-out: frame scale -> 1.1 in 0.05 s -> 0 in 0.2 s, the whole eased InQuart, then the real close
//
// The blank is scaled to 0 (touches pass) while the dialog is usable and to 1 while it pops out, so
// nothing in it can be pressed again and the back key is ignored while it goes.

#include "engine/tween/Tweens.hpp"
#include "framework/ui/BaseView.hpp"

namespace Common::GameCore::MVC {

class Dialog : public BaseView {
 public:
  static constexpr float kReplaceDelay = 0.5f;
  ~Dialog() override;

  EViewType ViewType() const override { return EViewType::Dialog; }
  void UpdateData(int code) override {}
  void OnBack() override {}

  void Show() override;
  void Close() override;
  void Back() override;
  void Destroy() override;

  // Seconds before the pop-in starts.
  virtual float OpenDelay() const { return 0; }
  virtual void AfterOpenAnimation() {}
  // The end of the pop-out: the real close.
  virtual void AfterClose() { BaseView::Close(); }
  // Closes without the pop-out.
  virtual void CloseImmediately();

  Engine::GameObject* Frame();
  Engine::GameObject* Blank();
  // The pop-in or pop-out running now (empty handle when none).
  const Engine::SequenceHandle& Animation() const { return m_Sequence; }
  bool IsClosing() const { return closing_; }

 protected:
  Engine::Handle<Engine::GameObject> m_Frame;
  Engine::Handle<Engine::GameObject> m_Blank;
  Engine::SequenceHandle m_Sequence;

 private:
  void StopAnimation();
  bool closing_ = false;
};

}  // namespace Common::GameCore::MVC
