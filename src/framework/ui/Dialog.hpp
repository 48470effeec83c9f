#pragma once
// A dialog: a frame that pops in over a backdrop and pops out before it closes. The view manager puts
// the mask (backdrop) before the template's child, the frame, and the blank (touch blocker) after it,
// and hands the dialog its frame and blank when it loads the template (AttachParts): nothing is found
// by child position.
//
// Showing a dialog again while it pops out finishes that close first (OnClose runs), so every OnShow
// is paired with one OnClose.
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
  static constexpr const char* kFrameName = "Frame";
  static constexpr const char* kMaskName = "Mask";
  static constexpr const char* kBlankName = "Blank";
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

  // Given by the view manager when it loads the template.
  void AttachParts(Engine::GameObject* frame, Engine::GameObject* blank);
  Engine::GameObject* Frame() const { return m_Frame.Get(); }
  Engine::GameObject* Blank() const { return m_Blank.Get(); }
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
