// The reward dialogs' shipped templates: every language key they name has a text in all nine
// columns, and the parts the code looks up by path exist.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/resources/Assets.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "game/flow/GiftControl.hpp"
#include "game/rewards/AutoMergeUI.hpp"
#include "game/rewards/DoubelLikesUI.hpp"
#include "game/rewards/NewAnimalUI.hpp"
#include "game/rewards/WelcomeBackUI.hpp"
#include "game/ui/language/LanguageCfg.hpp"
#include "support/ShippedAssets.hpp"

namespace {

using Pasture::Cfg::LanguageCfg;

// Yields a null value when the file can't be opened and a discarded one when it doesn't parse,
// since exceptions are turned off; is_object() is false for both, so callers need only that one
// check.
nlohmann::json Template(const std::string& path) {
  std::ifstream in(Engine::Assets::Root() + "/" + path + ".json");
  return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
}

// Visits the node before its children, depth first. The root's own name never enters a path, so a
// root holding Panel holding Bt gives "", "Panel" and "Panel/Bt".
void Walk(const nlohmann::json& node, const std::string& path, const std::function<void(const nlohmann::json&, const std::string&)>& visit) {
  visit(node, path);
  for (const auto& child : node.value("children", nlohmann::json::array())) {
    // The empty-path case keeps a leading slash off the root's children; with one, no path would
    // match those the code looks up.
    Walk(child, path.empty() ? child.value("name", "") : path + "/" + child.value("name", ""), visit);
  }
}

class RewardTemplates : public PastureTest::ShippedAssets {};

TEST_F(RewardTemplates, TextsExistInEveryLanguageAndCodePathsResolve) {
  struct Case {
    const char* path;
    // Not readable from the template, so listed by hand; a key newly formatted in code has to be
    // added here to be checked.
    std::set<int> codeKeys;            // keys the code formats into its texts
    std::vector<std::string> parts;    // child paths the code finds
  } cases[] = {
      {"UI/WelcomeBackUI", {11002, 11003},
       {Pasture::UI::WelcomeBackUI::kClaimBt, Pasture::UI::WelcomeBackUI::kAdBt, Pasture::UI::WelcomeBackUI::kWarnBt,
        Pasture::UI::WelcomeBackUI::kWarn, Pasture::UI::WelcomeBackUI::kText1, Pasture::UI::WelcomeBackUI::kText2,
        Pasture::UI::WelcomeBackUI::kRewardText}},
      {"UI/AutoMergeUI", {11102, 40003},
       {Pasture::UI::AutoMergeUI::kCloseBt, Pasture::UI::AutoMergeUI::kAdBt, Pasture::UI::AutoMergeUI::kBuyBt,
        Pasture::UI::AutoMergeUI::kPriceText, Pasture::UI::AutoMergeUI::kContentText}},
      {"UI/DoubelLikesUI", {11202, 40002},
       {Pasture::UI::DoubelLikesUI::kCloseBt, Pasture::UI::DoubelLikesUI::kAdBt, Pasture::UI::DoubelLikesUI::kBuyBt,
        Pasture::UI::DoubelLikesUI::kPriceText, Pasture::UI::DoubelLikesUI::kContentText}},
      {"UI/NewAnimalUI", {},
       {Pasture::UI::NewAnimalUI::kClaimBt, Pasture::UI::NewAnimalUI::kAdBt, Pasture::UI::NewAnimalUI::kNoBt,
        Pasture::UI::NewAnimalUI::kTitleImg, Pasture::UI::NewAnimalUI::kRewardIcon, Pasture::UI::NewAnimalUI::kRewardText,
        Pasture::UI::NewAnimalUI::kAnimalIcon, Pasture::UI::NewAnimalUI::kMultipleText, Pasture::UI::NewAnimalUI::kContent,
        Pasture::UI::NewAnimalUI::kIdle, std::string(Pasture::UI::NewAnimalUI::kAdBt) + "/Image"}},
  };
  auto& config = Common::GameCore::ConfigMgr::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const nlohmann::json root = Template(c.path);
    ASSERT_TRUE(root.is_object());
    // Starts from the code's keys and gains the template's own; the set drops repeats, so each key
    // is checked once per template.
    std::set<int> keys = c.codeKeys;
    std::set<std::string> paths;
    Walk(root, "", [&](const nlohmann::json& node, const std::string& path) {
      paths.insert(path);
      for (const auto& component : node.value("components", nlohmann::json::array())) {
        // A LanguageText without a key counts as key 0 and is looked up like the others.
        if (component.value("type", "") == "LanguageText") keys.insert(component.value("key", 0));
      }
    });
    // Matters for NewAnimalUI, which lists no code keys: if the walk found no text there, the loop
    // below would pass without checking anything.
    EXPECT_GE(keys.size(), 2u);
    for (int key : keys) {
      const LanguageCfg* row = config.GetConfig<LanguageCfg>(key);
      // Must be an assert, as the columns are read through this pointer next.
      ASSERT_NE(row, nullptr) << key;
      for (const std::string* text : {&row->en, &row->jp, &row->de, &row->fr, &row->es, &row->pt, &row->ru, &row->th, &row->tw}) {
        EXPECT_FALSE(text->empty()) << "text " << key;
      }
    }
    // Expectations rather than asserts, so one run reports all missing parts of a template.
    for (const std::string& part : c.parts) EXPECT_TRUE(paths.count(part)) << part;
  }
  EXPECT_TRUE(Template(Pasture::UI::NewAnimalUI::kItemTemplate).is_object());
}

// The shipped gift settings decide the new-animal wheel, with the gift module switched on or off: the
// first new animal is paid by a claim alone, the second spins the wheel for free and the third on
// asks for a video first. A tutorial step keeps the claim alone whatever the count.
TEST_F(RewardTemplates, ShippedGiftSettingsOpenTheWheelFromTheSecondAndTheVideoFromTheThird) {
  using Pasture::UI::NewAnimalWheelFor;
  using Pasture::UI::WheelChoice;
  // The count includes the opening being decided, and shown reads {wheel, video}. The last row,
  // {false, true}, shows that a tutorial takes away the wheel but leaves the video choice to the
  // count.
  struct Case {
    int count;
    bool tutorial;
    WheelChoice shown;
  } cases[] = {
      {1, false, {false, false}}, {2, false, {true, false}}, {3, false, {true, true}},
      {9, false, {true, true}},   {2, true, {false, false}}, {3, true, {false, true}},
  };
  // The same table holds for both switch positions, so a choice that depended on the switch would
  // fail in one of them.
  for (bool giftSwitch : {true, false}) {
    Pasture::GiftControl::SetSwitch(giftSwitch);
    for (const Case& c : cases) {
      const WheelChoice got = NewAnimalWheelFor(c.count, c.tutorial);
      // Names the failing combination, such as "opening 2 in a tutorial, gift module off".
      const std::string what = "opening " + std::to_string(c.count) + (c.tutorial ? " in a tutorial" : "") +
                               (giftSwitch ? ", gift module on" : ", gift module off");
      EXPECT_EQ(got.wheel, c.shown.wheel) << what;
      EXPECT_EQ(got.video, c.shown.video) << what;
    }
  }
}

}  // namespace
