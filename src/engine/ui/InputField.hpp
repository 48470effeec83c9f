#pragma once
// A one-line (or multi-line) text entry. A click focuses it (it becomes the event system's
// selection); while focused it takes the text typed this frame (Input::inputString: keyboard text
// events or the automation's typing), Backspace removes the last character, Return ends the edit on a
// single line, and a press elsewhere ends it too (deactivating the field ends it without onEndEdit).
// The typed text shows in its Text child, the
// placeholder while empty; a caret blinks after the text while focused.

#include <string>

#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIEvent.hpp"

namespace Engine {

class Image;

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler, public IDeselectHandler {
 public:
  enum class LineType { SingleLine, MultiLine };
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

  const std::string& text() const { return text_; }
  // Sets the text (cut to the character limit) and tells onValueChanged when it changed.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  // Code points; 0: no limit.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  LineType lineType = LineType::SingleLine;
  ContentType contentType = ContentType::Standard;

  Text* textComponent() const { return textComponent_.Get(); }
  void SetTextComponent(Text* t) { textComponent_ = Handle<Text>(t); }
  Graphic* placeholder() const { return placeholder_.Get(); }
  void SetPlaceholder(Graphic* g) { placeholder_ = Handle<Graphic>(g); }

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;

  void OnPointerClick(PointerEventData& data) override;
  void OnSelect() override;
  void OnDeselect() override;

  // Child paths resolved when the field wakes (templates name them).
  std::string textComponentPath = "Text";
  std::string placeholderPath = "Placeholder";

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  bool Accepts(char32_t cp) const;
  void Refresh();

  std::string text_;
  int characterLimit_ = 0;
  bool focused_ = false;
  Handle<Text> textComponent_;
  Handle<Graphic> placeholder_;
  Handle<Image> caret_;
  double focusTime_ = 0;
};

}  // namespace Engine
