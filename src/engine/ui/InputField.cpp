/*
 * Edits a string from the keys typed while the field has focus and mirrors it into a text, a
 * placeholder and a blinking caret. Focus normally travels through the event system: activation
 * selects the object, which calls back OnSelect, and losing the selection runs OnDeselect, which
 * ends the edit. Update gathers one frame's input and hands it to SetText, so the character limit,
 * the visuals and onValueChanged share one path. LateUpdate then places the caret against the
 * text.
 */
#include "engine/ui/InputField.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/text/Utf8.hpp"

namespace Engine {

void InputField::Awake() {
  Selectable::Awake();
  if (!textComponent_ && !textComponentPath.empty()) {
    if (GameObject* g = gameObject().Find(textComponentPath)) textComponent_ = Handle<Text>(g->GetComponent<Text>());
  }
  if (!placeholder_ && !placeholderPath.empty()) {
    if (GameObject* g = gameObject().Find(placeholderPath)) placeholder_ = Handle<Graphic>(g->GetComponent<Graphic>());
  }
  Refresh();
}

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  if (characterLimit_ > 0 && Utf8::CodePointCount(text_) > static_cast<size_t>(characterLimit_)) SetText(text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
  if (characterLimit_ > 0) text = Utf8::Truncate(text, static_cast<size_t>(characterLimit_));
  text_ = std::move(text);
  Refresh();
}

void InputField::SetText(std::string text) {
  std::string before = text_;
  SetTextWithoutNotify(std::move(text));
  // Compared after the cut to the limit: with a limit of 3 and "abc" held, setting "abcd" fires
  // nothing.
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  // An object that is already selected, say after DeactivateInputField, which leaves the selection
  // alone, is focused directly below.
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() != &gameObject()) {
    es->SetSelectedGameObject(&gameObject());  // calls OnSelect
    return;
  }
  OnSelect();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that deactivates the field again returns at once and
  // onEndEdit fires once per edit.
  focused_ = false;
  Refresh();
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& data) {
  if (data.button == 0) ActivateInputField();
}

void InputField::OnSelect() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  focusTime_ = Time::unscaledTime();
  Refresh();
}

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnDisable() {
  Selectable::OnDisable();
  // Going away (or hidden with its view) ends the edit quietly: the listeners' owners may be going too.
  focused_ = false;
  Refresh();
}

bool InputField::Accepts(char32_t cp) const {
  // Tested before the content type, so a multi-line number field still takes a line break, while
  // tab and carriage return are dropped.
  if (cp < 0x20 || cp == 0x7F) return cp == '\n' && lineType == LineType::MultiLine;
  switch (contentType) {
    case ContentType::IntegerNumber: return (cp >= '0' && cp <= '9') || cp == '-';
    case ContentType::DecimalNumber: return (cp >= '0' && cp <= '9') || cp == '-' || cp == '.';
    case ContentType::Alphanumeric: return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    case ContentType::Standard:
    default: return true;
  }
}

void InputField::Update() {
  if (!focused_) return;
  std::string next = text_;
  // Backspace comes before the typed text, so it frees room at the limit for a character typed in
  // the same frame.
  if (Input::GetKeyDown(Keys::Backspace) && !next.empty()) next = Utf8::DropLast(next);
  const std::string& typed = Input::inputString();
  for (size_t pos = 0; pos < typed.size();) {
    char32_t cp = Utf8::Next(typed, pos);
    if (!Accepts(cp)) continue;
    if (characterLimit_ > 0 && Utf8::CodePointCount(next) >= static_cast<size_t>(characterLimit_)) break;
    Utf8::Append(next, cp);
  }
  if (lineType == LineType::MultiLine && Input::GetKeyDown(Keys::Return)) {
    if (characterLimit_ == 0 || Utf8::CodePointCount(next) < static_cast<size_t>(characterLimit_)) next += '\n';
  }
  if (next != text_) SetText(next);
  // Runs after SetText, so onEndEdit carries this frame's characters. Clearing the selection ends
  // the edit through OnDeselect.
  if (lineType == LineType::SingleLine && (Input::GetKeyDown(Keys::Return) || Input::GetKeyDown(Keys::KeypadEnter))) {
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject()) {
      es->SetSelectedGameObject(nullptr);
    } else {
      DeactivateInputField();
    }
  }
}

void InputField::Refresh() {
  if (Text* t = textComponent_.Get()) t->SetText(text_);
  if (Graphic* p = placeholder_.Get()) p->SetEnabled(text_.empty() && !focused_);
}

void InputField::LateUpdate() {
  RefreshVisual();
  Text* t = textComponent_.Get();
  if (!t) return;
  Image* caret = caret_.Get();
  if (!caret && focused_) {
    // The caret lives under the text object, so it moves and clips with it.
    GameObject* go = CreateGameObject("Caret", &t->gameObject());
    RectTransform& rt = EnsureRectTransform(*go);
    rt.SetPivot({0, 0});
    caret = &go->AddComponent<Image>();
    caret->SetRaycastTarget(false);
    caret_ = Handle<Image>(caret);
  }
  if (!caret) return;
  // Blink: on for half a second, off for half a second, from the moment of focus.
  bool on = focused_ && std::fmod(Time::unscaledTime() - focusTime_, 1.0) < 0.5;
  // Focused at 10.0 s, the caret shows at 10.3, hides at 10.7 and shows again at 11.2.
  caret->gameObject().SetActive(on);
  if (!on) return;
  Color c = t->color();
  caret->SetColor(c);
  auto* rt = dynamic_cast<RectTransform*>(&caret->transform());
  RectTransform* textRt = t->rectTransform();
  if (!rt || !textRt) return;
  Rect tr = textRt->rect();
  float h = t->caretHeight() > 0 ? t->caretHeight() : t->fontSize() * 1.2f;
  // Empty text puts the caret at the left edge, centred in height: y -20, height 40 and h 24 give
  // -12.
  Vec2 p = t->text().empty() ? Vec2{tr.x, tr.y + (tr.height - h) / 2} : t->caretPosition();
  // Anchored at the text's pivot: its local space is the text's.
  Vec2 pivotFrac{tr.width > 0 ? -tr.x / tr.width : 0.5f, tr.height > 0 ? -tr.y / tr.height : 0.5f};
  // A text rectangle with x -50 and width 200 gives 50 / 200 = 0.25; an axis without size falls
  // back to the middle.
  rt->SetAnchors(pivotFrac, pivotFrac);
  rt->SetSizeDelta({std::max(2.0f, t->fontSize() * 0.08f), h});
  rt->SetAnchoredPosition(p);
}

}  // namespace Engine
