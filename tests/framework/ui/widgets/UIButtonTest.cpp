/*
 * Presses a button inside a headless dialog and reads the result from outside: the recorded
 * statistics, the started sounds, the toast view and the grey flag of each graphic. A press comes
 * either from a tap sent through the input path or from a direct call to Press. Tests that check
 * sounds create the audio manager before pressing. Re-enabling after a delay is checked by running
 * the runtime's clock forward, so the order of presses and RunFor calls matters. The tag test
 * needs no interface, and the template test builds its buttons from JSON instead of the shared
 * dialog.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.hpp"
#include "engine/resources/Template.hpp"
#include "framework/ui/widgets/WidgetFixture.hpp"

using Common::GameCore::UIButton;
using Common::GameCore::UIMgr;
using Common::GameCore::MVC::EViewState;
using Common::GameCore::MVC::Toast;

namespace {

class UIButtonTest : public WidgetTest::WidgetWorld {
 protected:
  // UIRoot/UICanvas/DialogCanvas/SettingUI/Panel/Bt: a 200 x 100 button in the middle of the screen,
  // with a label child, laid out as the view manager lays out a dialog.
  UIButton& MakeButton() {
    Engine::GameObject* root = Engine::CreateGameObject("UIRoot");
    Engine::GameObject* canvas = Engine::CreateGameObject("UICanvas", root);
    Engine::EnsureRectTransform(*canvas);
    canvas->AddComponent<Engine::Canvas>();
    canvas->AddComponent<Engine::CanvasScaler>();
    canvas->AddComponent<Engine::GraphicRaycaster>();
    Engine::GameObject* dialogs = Node(canvas, "DialogCanvas", {0, 0}, {1080, 1920});
    view_ = Node(dialogs, "SettingUI", {0, 0}, {1080, 1920});
    Engine::GameObject* panel = Node(view_, "Panel", {0, 0}, {1080, 1920});
    Engine::GameObject* bt = Node(panel, "Bt", {0, 0}, {200, 100});
    bt->AddComponent<Engine::Image>();
    Engine::GameObject* label = Node(bt, "Label", {0, 0}, {180, 80});
    // The label covers most of the button. With its ray casting off, a tap in the middle lands on
    // the button's own image.
    label->AddComponent<Engine::Text>().SetRaycastTarget(false);
    return bt->AddComponent<UIButton>();
  }
  // The button's image comes first and the label second, which the expected pairs rely on. Passing
  // true takes in inactive children, needed where the flags are read while the dialog is switched
  // off.
  static std::vector<bool> Greys(const UIButton& b) {
    std::vector<bool> out;
    for (auto* g : b.gameObject().GetComponentsInChildren<Engine::Graphic>(true)) out.push_back(g->grey());
    return out;
  }
  // The entrance field of a click event carries the button's tag, so this lists which buttons
  // reported, in order.
  std::vector<std::string> Clicks() const { return face.Entrances("all_button_click"); }

  // Null until MakeButton runs. It is the dialog above the button, so switching it off deactivates
  // the button with it.
  Engine::GameObject* view_ = nullptr;
};

}  // namespace

TEST(UIButtonTag, KeepsTheNamesBelowTheCanvasJoinedByDashes) {
  struct Case {
    const char* path;
    const char* tag;
  };
  // A full path loses its first three names and the remaining slashes become dashes: UIRoot,
  // UICanvas and MainCanvas go, and MainUI/Shop becomes MainUI-Shop. Paths too short for that give
  // an empty tag.
  const Case cases[] = {
      {"UIRoot/UICanvas/DialogCanvas/SettingUI/Panel/Bg/CloseBt", "SettingUI-Panel-Bg-CloseBt"},
      {"UIRoot/UICanvas/MainCanvas/MainUI/Shop", "MainUI-Shop"},
      {"UIRoot/UICanvas/MainCanvas", "MainCanvas"},  // nothing after the next name: the rest stays
      {"UIRoot/UICanvas/", ""},
      {"Short/Path", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UIButton::TagFromPath(c.path), c.tag) << c.path;
}

TEST_F(UIButtonTest, APressPlaysTheClickRunsTheCallbackAndReportsTheButton) {
  UIButton& button = MakeButton();
  Audio();  // the manager exists, as in the game
  std::vector<std::string> order;
  // The toolkit's listener list and the OnClick callback are separate, and one press must run
  // both, the listener first.
  button.Engine::Button::onClick.AddListener([&] { order.push_back("toolkit listener"); });
  button.OnClick([&](Engine::GameObject* go) {
    EXPECT_EQ(go, &button.gameObject());
    order.push_back("callback");
  });
  // The tag is there before the first press, taken from the object's place in the hierarchy.
  EXPECT_EQ(button.tag, "SettingUI-Panel-Bt");

  Tap({540, 960});
  EXPECT_EQ(order, (std::vector<std::string>{"toolkit listener", "callback"}));
  EXPECT_EQ(Clicks(), std::vector<std::string>{"SettingUI-Panel-Bt"});
  ASSERT_EQ(face.events.size(), 1u);
  // Joining the three fields checks at once that each is empty.
  EXPECT_EQ(face.events[0].tab + face.events[0].remark + face.events[0].object, "");
  EXPECT_EQ(Started(), std::vector<std::string>{"Audio/click"}) << "sound id 0 plays clip 1";

  Tap({100, 100});
  EXPECT_EQ(order.size(), 2u) << "a tap beside the button does nothing";
}

TEST_F(UIButtonTest, TheClickSoundFollowsSoundIdAndTheSoundSwitch) {
  UIButton& button = MakeButton();
  Audio();  // the manager exists, as in the game
  button.SetSoundId(2).Press();
  EXPECT_EQ(Started(), std::vector<std::string>{"Audio/dialog"});
  Audio().SetSoundOn(false);
  button.Press();
  // The list still holds the sound of the first press, so a size of 1 means the muted press
  // started nothing.
  EXPECT_EQ(Started().size(), 1u);
  EXPECT_TRUE(Clicks().empty()) << "a button whose callback was never set reports nothing";
}

TEST_F(UIButtonTest, ADisabledButtonShowsItsMessageGreyAndEnablesItselfAfterItsTime) {
  UIButton& button = MakeButton();
  int calls = 0;
  button.SetCDTime(3).OnClick([&](Engine::GameObject*) { ++calls; });
  // The arguments are the message key, whether to re-enable after CDTime, and whether to turn
  // grey. The fixture's message table maps "k" to "Not yet!", the text the toast must show.
  button.SetDisabled("k", true, true);
  EXPECT_FALSE(button.GetEnabled());
  EXPECT_EQ(Greys(button), (std::vector<bool>{true, true})) << "the button and its label are grey";

  Tap({540, 960});
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(UIMgr::GetState<Toast>(), EViewState::Open);
  EXPECT_EQ(UIMgr::GetView<Toast>()->message(), "Not yet!");
  EXPECT_EQ(Clicks(), std::vector<std::string>{"SettingUI-Panel-Bt"}) << "disabled presses are reported too";

  // The tap has already used four frames of the three seconds. Another 2.9 s stays just short of
  // the limit, and the 0.2 s further down goes past it.
  runtime().RunFor(2.9);
  EXPECT_FALSE(button.GetEnabled());
  // The countdown must run out even while the button is inactive in the hierarchy.
  view_->SetActive(false);  // the dialog closed meanwhile
  runtime().RunFor(0.2);
  EXPECT_TRUE(button.GetEnabled());
  EXPECT_EQ(Greys(button), (std::vector<bool>{false, false}));
  view_->SetActive(true);
  Tap({540, 960});
  EXPECT_EQ(calls, 1);
}

TEST_F(UIButtonTest, DisablingWithoutAutoEnableCancelsAPendingReEnable) {
  UIButton& button = MakeButton();
  button.SetCDTime(3);
  button.SetDisabled("k", true, false);
  EXPECT_TRUE(button.reEnablePending());
  EXPECT_EQ(Greys(button), (std::vector<bool>{false, false})) << "grey only when asked";
  runtime().RunFor(1);
  // One second into the three, this call drops the pending re-enable. If it survived, it would
  // fire within the 5 s run below and GetEnabled would return true.
  button.SetDisabled("k", false, false);
  EXPECT_FALSE(button.reEnablePending());
  runtime().RunFor(5);
  EXPECT_FALSE(button.GetEnabled());

  button.SetCDTime(0);
  button.SetDisabled("k", true, false);
  EXPECT_FALSE(button.reEnablePending()) << "no time, no re-enable";
}

TEST_F(UIButtonTest, AnUninteractableButtonHoldsItsCallbackBack) {
  UIButton& button = MakeButton();
  int calls = 0;
  button.OnClick([&](Engine::GameObject*) { ++calls; });
  // Unlike SetDisabled, this stores no message key. The press is still reported, but neither the
  // callback nor a toast follows.
  button.SetInteractable(false);
  button.Press();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(UIMgr::GetState<Toast>(), EViewState::None) << "no disable key, no toast";
  EXPECT_EQ(Clicks().size(), 1u);
}

TEST_F(UIButtonTest, EnablingWithAMaterialColoursOnlyTheTargetGraphic) {
  UIButton& button = MakeButton();
  // Both graphics start out grey, so the next check shows that the label is reset while the image
  // takes the given material.
  button.SetDisabled("", false, true);
  button.SetEnabled(Engine::Material::Grey());
  EXPECT_TRUE(button.GetEnabled());
  EXPECT_EQ(Greys(button), (std::vector<bool>{true, false}));
  button.SetEnabled();
  EXPECT_EQ(Greys(button), (std::vector<bool>{false, false}));
}

TEST_F(UIButtonTest, TemplatesSetTheButtonsValues) {
  auto tmpl = Engine::Template::Parse("test/button", R"({"name": "Bt", "rect": {"size": [100, 100]},
      "components": [{"type": "Image"}, {"type": "UIButton", "SoundId": 4, "Key": 7, "CDTime": 2.5,
                      "transition": "Scale", "interactable": false}]})");
  ASSERT_TRUE(tmpl);
  Engine::GameObject* go = Engine::Instantiate(*tmpl);
  UIButton* b = go->GetComponent<UIButton>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->SoundId, 4);
  EXPECT_EQ(b->Key, 7);
  EXPECT_FLOAT_EQ(b->CDTime, 2.5f);
  EXPECT_EQ(b->transition, Engine::Selectable::Transition::Scale);
  EXPECT_FALSE(b->interactable());

  // The capture starts before the template is parsed and instantiated, so an error from either
  // step is caught. The wrong value type must not make parsing fail, only log an error naming the
  // field.
  Engine::LogCapture log;
  auto bad =
      Engine::Template::Parse("test/bad", R"({"name": "Bt", "components": [{"type": "UIButton", "SoundId": "two"}]})");
  ASSERT_TRUE(bad);
  Engine::Instantiate(*bad);
  EXPECT_TRUE(log.Contains("SoundId", Engine::LogLevel::Error)) << log.Joined();
}
