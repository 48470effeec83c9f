/*
 * Types into an InputField through injected text and keys and checks its text, focus and
 * callbacks. The fixture builds a field with a text child and a placeholder, and records both
 * callbacks in lists, so their order and number can be compared. Text counts while the field has
 * the focus, gained by a tap or by ActivateInputField.
 */
#include "UiFixture.hpp"

using namespace UiTestSupport;

namespace {

struct InputFields : UiTest {
  GameObject* canvas = MakeCanvas("C");
  GameObject* field = Node(canvas, "Field", {0, 0}, {500, 100});
  InputField* input = nullptr;
  std::vector<std::string> changes, ends;
  InputFields() {
    Img(field);
    Node(field, "Text", {0, 0}, {0, 0}, {0, 0}, {1, 1})->AddComponent<Text>();
    Node(field, "Placeholder", {0, 0}, {0, 0}, {0, 0}, {1, 1})->AddComponent<Text>().SetText("Name...");
    input = &field->AddComponent<InputField>();
    input->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    input->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
    Frames();
  }
  void Type(const std::string& s) {
    Input::InjectText(s);
    Frames();
  }
  void Key(const char* name) {
    Input::InjectKey(name);
    Frames(2);
  }
  Text* Shown() { return field->Find("Text")->GetComponent<Text>(); }
  Graphic* Placeholder() { return field->Find("Placeholder")->GetComponent<Text>(); }
};

TEST_F(InputFields, TypingNeedsFocusAndEndsOnReturn) {
  Type("ignored");
  EXPECT_EQ(input->text(), "");
  EXPECT_TRUE(Placeholder()->enabled());

  Tap({540, 960});
  ASSERT_TRUE(input->isFocused());
  EXPECT_FALSE(Placeholder()->enabled()) << "the placeholder hides while editing";
  Type("Mo");
  Type("o");
  EXPECT_EQ(Shown()->text(), "Moo");
  Key("Backspace");
  EXPECT_EQ(input->text(), "Mo");
  Key("Return");
  EXPECT_FALSE(input->isFocused());
  // One entry for each injection that altered the text, not one per letter. Text typed without
  // focus and the Return key add none.
  EXPECT_EQ(changes, (std::vector<std::string>{"Mo", "Moo", "Mo"}));
  EXPECT_EQ(ends, (std::vector<std::string>{"Mo"}));
  Type("x");
  EXPECT_EQ(input->text(), "Mo") << "no typing after the edit ended";
}

TEST_F(InputFields, LimitAndContentTypeCountCharactersNotBytes) {
  struct Case {
    int limit;
    InputField::ContentType type;
    std::string typed;
    std::string expected;
  };
  // A limit of 0 means no limit. Refused characters do not use up the limit: "a b!c1d" loses the
  // space and the mark, then stops at four with "abc1".
  const Case cases[] = {
      {5, InputField::ContentType::Standard, "Meadow", "Meado"},
      {3, InputField::ContentType::Standard, "牧場へようこそ", "牧場へ"},
      {0, InputField::ContentType::IntegerNumber, "12ab-3", "12-3"},
      {4, InputField::ContentType::Alphanumeric, "a b!c1d", "abc1"},
      {0, InputField::ContentType::Standard, "tab\tand\nnewline", "tabandnewline"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    input->SetText("");
    input->SetCharacterLimit(c.limit);
    input->contentType = c.type;
    input->ActivateInputField();
    Type(c.typed);
    EXPECT_EQ(input->text(), c.expected);
    input->DeactivateInputField();
  }
  // Backspace takes a whole character off, even a multi-byte one.
  input->SetText("ยินดี");
  input->ActivateInputField();
  // The last code point is a vowel mark of three bytes; it goes and the consonant under it stays.
  // The table's last case left no limit and the Standard type.
  Key("Backspace");
  EXPECT_EQ(input->text(), "ยินด");
}

}  // namespace
