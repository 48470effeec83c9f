#include "framework/ui/Dialog.hpp"

#include "engine/tween/Shortcuts.hpp"
#include "framework/ui/UIMgr.hpp"

namespace Common::GameCore::MVC {
namespace {

void SetScale(Engine::GameObject* go, float s) {
  if (go) go->transform().SetLocalScale({s, s, s});
}

}  // namespace

// The animation's callbacks point at this instance.
Dialog::~Dialog() { StopAnimation(); }

void Dialog::AttachParts(Engine::GameObject* frame, Engine::GameObject* blank) {
  m_Frame = Engine::Handle<Engine::GameObject>(frame);
  m_Blank = Engine::Handle<Engine::GameObject>(blank);
}

void Dialog::StopAnimation() {
  // Without completing: a pop-out cut short must not close the dialog that is being shown again.
  m_Sequence.Kill(false);
  m_Sequence.Reset();
}

void Dialog::Show() {
  if (closing_) {
    // Shown again while it pops out (perhaps after another dialog took its place): the close it
    // started ends here, with its OnClose, before this show begins.
    StopAnimation();
    closing_ = false;
    BaseView::Close();
  }
  Engine::GameObject* go = ActivateForShow();
  if (!go) return;
  IView* previous = UIMgr::Instance().ShowView(*this);

  StopAnimation();
  closing_ = false;
  Engine::GameObject* frame = Frame();
  SetScale(frame, 0.001f);
  SetScale(Blank(), 0);

  float delay = 0;
  if (previous && previous != this) {
    delay = OpenDelay() + kReplaceDelay;
  } else if (OpenDelay() > 0) {
    delay = OpenDelay();
  }
  if (frame) {
    // The steps are linear; the ease belongs to the whole 0.25 s timeline.
    m_Sequence = Engine::Tweens::Sequence()
                     .Append(Engine::DOScale(frame->transform(), 1.1f, 0.2f).SetEase(Engine::Ease::Linear))
                     .Append(Engine::DOScale(frame->transform(), 1.0f, 0.05f).SetEase(Engine::Ease::Linear))
                     .SetEase(Engine::Ease::OutQuad)
                     .SetDelay(delay)
                     .SetTarget(go)
                     .OnComplete([this] {
                       m_Sequence.Reset();
                       AfterOpenAnimation();
                     });
  }
  // Re-showing the current dialog closes it first: ShowHooks pairs each OnShow with one OnClose.
  ShowHooks();
}

void Dialog::Close() {
  Engine::GameObject* go = m_ViewObject.Get();
  if (!go || !go->activeSelf() || closing_) return;
  Engine::GameObject* frame = Frame();
  StopAnimation();
  closing_ = true;
  SetScale(Blank(), 1);
  if (!frame) {
    AfterClose();
    return;
  }
  m_Sequence = Engine::Tweens::Sequence()
                   .Append(Engine::DOScale(frame->transform(), 1.1f, 0.05f).SetEase(Engine::Ease::Linear))
                   .Append(Engine::DOScale(frame->transform(), 0.0f, 0.2f).SetEase(Engine::Ease::Linear))
                   .SetEase(Engine::Ease::InQuart)
                   .SetTarget(go)
                   .OnKill([this] { closing_ = false; })
                   .OnComplete([this] {
                     m_Sequence.Reset();
                     closing_ = false;
                     AfterClose();
                   });
}

void Dialog::CloseImmediately() {
  StopAnimation();
  closing_ = false;
  BaseView::Close();
}

void Dialog::Back() {
  Engine::GameObject* blank = Blank();
  if (blank && blank->transform().localScale().x != 0) return;
  OnBack();
}

void Dialog::Destroy() {
  StopAnimation();
  closing_ = false;
  BaseView::Destroy();
  m_Frame.Reset();
  m_Blank.Reset();
}

}  // namespace Common::GameCore::MVC
