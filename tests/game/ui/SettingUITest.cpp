/*
 * Runs the settings dialog without drawing: a virtual clock drives the frames, and taps are
 * injected as pointer input at a button's place on the screen. Launch() builds the engine,
 * registers the components and views the dialog needs, and connects the recording host face;
 * Shutdown() takes it all down again. A test gets the dialog from Open(), presses buttons with
 * Tap(), and reads the outcome from the dialog's objects, from AudioMgr, from the recorded
 * addresses or from the face's events. Settings and data folder are put in place before the first
 * Launch(), and Relaunch() keeps the folder, which is how the saving of the switches is tested.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineComponents.hpp"
#include "engine/Runtime.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/device/Device.hpp"
#include "engine/device/OpenUrl.hpp"
#include "engine/input/Input.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/store/PlayerStore.hpp"
#include "engine/ui/UI.hpp"
#include "engine/window/FrontEnd.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "framework/store/CommonPrefsMgr.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/widgets/WidgetFixture.hpp"
#include "game/ui/SettingUI.hpp"
#include "game/ui/language/LanguageText.hpp"
#include "support/TempDir.hpp"

using Common::GameCore::AudioMgr;
using Common::GameCore::UIMgr;
using Common::GameCore::MVC::EViewState;
using Pasture::UI::SettingUI;

namespace {

// The shipped dialog on the shipped assets (templates, atlases, clips, tables and settings), with a
// fresh data folder for the switches.
class SettingDialog : public ::testing::Test {
 protected:
  // Singletons and the player store are cleared first, so nothing an earlier test left behind
  // reaches this one. The data path must be set before Launch(), which creates the managers.
  // Record mode lets tests read the pages back through OpenedUrls().
  void SetUp() override {
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    ASSERT_TRUE(Engine::Settings::Instance().Load(Engine::Assets::Root() + "/settings.json"));
    Engine::Device::SetDataPath(data_.Path().string());
    Engine::Device::SetOpenUrlMode(Engine::Device::OpenUrlMode::Record);
    Engine::Device::ClearOpenedUrls();
    Launch();
  }
  // The settings and the device are undone here and not in Shutdown(), because Relaunch() also
  // runs Shutdown() and sets neither of them again.
  void TearDown() override {
    Shutdown();
    Engine::Device::ClearOpenedUrls();
    Engine::Device::Reset();
    Engine::Settings::Instance().Reset();
  }
  // The runtime comes first, as the front end is built on a reference to it. The registrations
  // must precede the first Open(), and the bare Instance() calls at the end bring the managers up
  // before a test acts.
  void Launch() {
    runtime_ = std::make_unique<Engine::Runtime>(std::make_unique<Engine::VirtualClock>());
    Engine::FrontEndOptions o;
    o.draw = false;
    front_ = std::make_unique<Engine::FrontEnd>(*runtime_, o);
    Engine::Input::Reset();
    Engine::RegisterEngineComponents();
    Engine::RegisterUIComponents();
    Common::GameCore::RegisterFrameworkViews();
    Common::GameCore::RegisterFrameworkWidgets();
    Pasture::RegisterLanguageComponents();
    Pasture::UI::RegisterSettingUI();
    Common::AppFace::AssembleAppFace(&face);
    UIMgr::Instance();
    AudioMgr::Instance();
  }
  void Shutdown() {
    // The front end goes before the runtime it refers to. Closing the store at the end means a
    // relaunch has to take the switches from the data folder.
    front_.reset();
    runtime_.reset();
    Engine::Input::Reset();
    Engine::LayoutRebuilder::Clear();
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
  }
  // A relaunch on the same data folder.
  void Relaunch() {
    Shutdown();
    // The face outlives the relaunch, so events of the first run would otherwise count for the
    // second.
    face.events.clear();
    Launch();
  }

  // The dialog, open and popped in; nullptr (a failure) when it did not open.
  SettingUI* Open() {
    SettingUI* view = UIMgr::GetView<SettingUI>();
    view->Open();
    runtime_->RunFor(0.4);  // the pop-in
    // A gtest ASSERT cannot stand in a function that returns a value, hence ADD_FAILURE and a null
    // return; callers stop on it with ASSERT_NE.
    if (UIMgr::GetState<SettingUI>() != EViewState::Open) {
      ADD_FAILURE() << "the settings dialog did not open";
      return nullptr;
    }
    return view;
  }
  void Tap(SettingUI& view, const std::string& path) {
    Engine::GameObject* go = view.Find(path);
    ASSERT_NE(go, nullptr) << path;
    // The place is worked out anew on each tap, so it follows the current layout: a button at x
    // 100 with width 80 is pressed at x 140. The reference cast throws if the object has no
    // RectTransform.
    Engine::Rect r = dynamic_cast<Engine::RectTransform&>(go->transform()).screenRect();
    Engine::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    Engine::Input::InjectPointerDown(centre);
    Engine::Input::InjectPointerUp(centre);
    runtime_->RunFor(0.05);
  }
  // A child that is not found also gives false, so the tests pair a false for one picture with a
  // true for the other. A hidden parent hides the child as well.
  static bool Shows(SettingUI& view, const std::string& button, const char* child) {
    Engine::GameObject* go = view.Find(button + "/" + child);
    return go && go->activeInHierarchy();
  }
  std::vector<std::string> Clicks() const { return face.Entrances("all_button_click"); }

  // AssembleAppFace() receives its address, so it must stay the same object while the game runs.
  WidgetTest::RecordingFace face;
  std::unique_ptr<Engine::Runtime> runtime_;

 private:
  // gtest makes a new fixture for each test, and with it a new folder, so the switches begin at
  // their defaults.
  PastureTest::TempDir data_;
  std::unique_ptr<Engine::FrontEnd> front_;
};

// isOn asks AudioMgr and not the dialog, so the setting and its picture are checked separately.
struct SwitchCase {
  const char* button;
  const char* entrance;
  std::function<bool()> isOn;
};

const std::vector<SwitchCase>& Switches() {
  static const std::vector<SwitchCase> cases = {
      {SettingUI::kMusicBt, "Setting_Music", [] { return AudioMgr::MusicOn(); }},
      {SettingUI::kSoundBt, "Setting_Sound", [] { return AudioMgr::SoundOn(); }},
      {SettingUI::kVibrateBt, "Setting_Vibrate", [] { return AudioMgr::VibrationOn(); }},
  };
  return cases;
}

}  // namespace

TEST_F(SettingDialog, ShowingReportsPlaysItsSoundAndShowsTheSwitches) {
  SettingUI* opened = Open();
  ASSERT_NE(opened, nullptr);
  SettingUI& view = *opened;
  // Whole lists are compared: a repeated report, or a second clip starting beside the dialog's
  // sound, fails the test too.
  EXPECT_EQ(face.Entrances("all_interface_show"), (std::vector<std::string>{"SettingUI", "Setting"}));
  std::vector<std::string> started;
  for (const auto& s : Engine::AudioSystem::Instance().silentDevice()->started()) started.push_back(s.path);
  EXPECT_EQ(started, std::vector<std::string>{"Audio/dialog"});
  for (const SwitchCase& c : Switches()) {
    EXPECT_TRUE(Shows(view, c.button, "ON")) << c.button;
    EXPECT_FALSE(Shows(view, c.button, "OFF")) << c.button;
  }
}

TEST_F(SettingDialog, EachSwitchFlipsItsSettingTwiceBackAndReportsEveryPress) {
  SettingUI* opened = Open();
  ASSERT_NE(opened, nullptr);
  SettingUI& view = *opened;
  for (const SwitchCase& c : Switches()) {
    SCOPED_TRACE(c.button);
    // Cleared for each switch, so the two reports counted below come from its own two taps: on to
    // off, then off to on.
    face.events.clear();
    Tap(view, c.button);
    EXPECT_FALSE(c.isOn());
    EXPECT_FALSE(Shows(view, c.button, "ON"));
    EXPECT_TRUE(Shows(view, c.button, "OFF"));
    Tap(view, c.button);
    EXPECT_TRUE(c.isOn());
    EXPECT_TRUE(Shows(view, c.button, "ON"));
    std::vector<std::string> clicks = Clicks();
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), c.entrance), 2);
  }
}

TEST_F(SettingDialog, SwitchesStayAsSetAfterARelaunch) {
  SettingUI* opened = Open();
  ASSERT_NE(opened, nullptr);
  SettingUI& view = *opened;
  Tap(view, SettingUI::kMusicBt);
  Tap(view, SettingUI::kVibrateBt);
  // Sound is left untouched to show that each switch is stored by itself. After this call `view`
  // refers to a dialog of the ended run and must not be used, so the dialog is fetched again
  // below.
  Relaunch();
  EXPECT_FALSE(AudioMgr::MusicOn());
  EXPECT_TRUE(AudioMgr::SoundOn());
  EXPECT_FALSE(AudioMgr::VibrationOn());
  SettingUI* reopened = Open();
  ASSERT_NE(reopened, nullptr);
  SettingUI& again = *reopened;
  EXPECT_TRUE(Shows(again, SettingUI::kMusicBt, "OFF"));
  EXPECT_TRUE(Shows(again, SettingUI::kSoundBt, "ON"));
  EXPECT_TRUE(Shows(again, SettingUI::kVibrateBt, "OFF"));
}

TEST_F(SettingDialog, TermsAndPrivacyOpenThePagesOfTheSettings) {
  SettingUI* opened = Open();
  ASSERT_NE(opened, nullptr);
  SettingUI& view = *opened;
  Tap(view, SettingUI::kTermsBt);
  Tap(view, SettingUI::kPrivacyBt);
  // The base address is read from the loaded settings, so the test holds whatever address they
  // carry. The list must match in tap order, with one page for each tap.
  const std::string base = *Engine::Settings::Instance().String("pages.base");
  EXPECT_EQ(Engine::Device::OpenedUrls(),
            (std::vector<std::string>{base + "/pasture_android/service.html", base + "/pasture_android/privacy.html"}));
  std::vector<std::string> clicks = Clicks();
  EXPECT_NE(std::find(clicks.begin(), clicks.end(), "Setting_Ter"), clicks.end());
  EXPECT_NE(std::find(clicks.begin(), clicks.end(), "Setting_Pri"), clicks.end());
}

TEST_F(SettingDialog, WithoutAPageAddressNothingOpens) {
  // Overrides only the base address, before the dialog opens; TearDown() resets the settings, so
  // the change ends with this test.
  Engine::Settings::Instance().Merge({{"pages", {{"base", ""}}}});
  SettingUI* opened = Open();
  ASSERT_NE(opened, nullptr);
  SettingUI& view = *opened;
  Tap(view, SettingUI::kTermsBt);
  EXPECT_TRUE(Engine::Device::OpenedUrls().empty());
}

TEST_F(SettingDialog, TheCloseButtonClosesTheDialog) {
  SettingUI* opened = Open();
  ASSERT_NE(opened, nullptr);
  SettingUI& view = *opened;
  Tap(view, SettingUI::kCloseBt);
  runtime_->RunFor(0.4);  // the pop-out
  EXPECT_EQ(UIMgr::GetState<SettingUI>(), EViewState::Close);
  std::vector<std::string> clicks = Clicks();
  EXPECT_NE(std::find(clicks.begin(), clicks.end(), "Setting_Close"), clicks.end());
}

TEST_F(SettingDialog, ShowsItsTextsInTheDeviceLanguage) {
  // Set before opening, so the texts are already Japanese when they are first filled. The expected
  // words come from the shipped table and change with it.
  face.language = Engine::SystemLanguage::Japanese;
  SettingUI* opened = Open();
  ASSERT_NE(opened, nullptr);
  SettingUI& view = *opened;
  auto text = [&](const char* path) { return view.Find<Engine::Text>(path)->text(); };
  EXPECT_EQ(text("Panel/Bg/Title/Text"), "設定");
  EXPECT_EQ(text("Panel/Bg/layout/Music/Bt/Label"), "音楽");
  EXPECT_EQ(text("Panel/Bg/Pri/Text"), "プライバシーポリシー");
}
