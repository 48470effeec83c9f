// The dialogs without buttons (a new animal, the merge bonus) continue on the first tap anywhere and
// say so; before, a tap went nowhere and they stood for their full time.

#include "app/views/GameFixture.hpp"

namespace {

class TapToContinue : public AppTest::GameFixture {
 protected:
  void SetUp() override { Start(); }
};

TEST_F(TapToContinue, ATapAnywhereClosesTheButtonlessDialogsWhoseHintSaysSo) {
  struct Case {
    const char* view;
    const char* tap;  // a point on the backdrop, and one on the frame
  };
  const Case cases[] = {
      {"FirstMergeUI", "tapxy 540 1750"}, {"FirstMergeUI", "tapxy 540 900"},
      {"BornedUI", "tapxy 540 1750"},     {"BornedUI", "tapxy 540 900"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.view) + " " + c.tap);
    Do(std::string("open ") + c.view);
    Do("frames 20");  // well inside its showing time (1 s and more)
    ASSERT_EQ(State(c.view), "Open");
    const nlohmann::json hint = Ask(std::string("text ") + c.view + ":Panel/TapHint");
    EXPECT_EQ(hint.value("text", ""), "Tap to continue");
    Do(c.tap);
    Do("frames 30");
    EXPECT_EQ(State(c.view), "Close") << "the tap was ignored";
    // The new-animal dialog takes over from the first one; it is not under test here.
    Do("wait 1");
    if (State("NewAnimalUI") == "Open") {
      Do("key Escape");
      Do("wait 1");
    }
  }
}

}  // namespace
