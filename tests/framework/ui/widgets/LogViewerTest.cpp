// The log viewer: which kept lines a filter lets through, the filter bar's field and clear button,
// and that the overlay opens only behind the developer switch.

#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/settings/Developer.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/UiFixture.hpp"
#include "framework/ui/widgets/LogViewer.hpp"

namespace {

using Common::FilterBlock;
using Common::LogViewer;
using Engine::LogHistory;
using Engine::LogLevel;

// Checks the log viewer from the bottom up: the filter as a plain function over made-up lines, the
// bounded history behind it, then the overlay itself. In the overlay tests a logged line or a new
// field text shows after the next frame, so a frame runs between each change and its check. The
// open overlay and the developer switch are static state that outlives a test, which is why the
// fixture resets both.
std::deque<LogHistory::Line> Lines(std::initializer_list<const char*> texts) {
  std::deque<LogHistory::Line> out;
  for (const char* t : texts) out.push_back({LogLevel::Info, t});
  return out;
}

TEST(LogViewerFilter, PatternsPickLinesAndTheNewestStay) {
  const auto lines = Lines({"net: GET /a 200", "board: merge 3", "net: POST /b 401", "shop: buy 2"});
  struct Case {
    std::string filter;
    size_t most;
    std::vector<std::string> shown;
    bool bad;
  };
  // A pattern may match anywhere in a line unless it is anchored, so "merge|buy" finds words in
  // the middle. The limit cuts from the front: 2 of the 4 lines leaves the last two. A pattern
  // that doesn't compile hides nothing; it shows the lines unfiltered and reports an error.
  const Case cases[] = {
      {"", 10, {"net: GET /a 200", "board: merge 3", "net: POST /b 401", "shop: buy 2"}, false},
      {"^net", 10, {"net: GET /a 200", "net: POST /b 401"}, false},
      {"4\\d\\d$", 10, {"net: POST /b 401"}, false},
      {"merge|buy", 10, {"board: merge 3", "shop: buy 2"}, false},
      {"", 2, {"net: POST /b 401", "shop: buy 2"}, false},  // the newest when there are too many
      {"(unclosed", 10, {"net: GET /a 200", "board: merge 3", "net: POST /b 401", "shop: buy 2"}, true},
      {"nothing", 10, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    // Fresh for each case, since an error left over from an earlier pattern would count against
    // the next one.
    std::string error;
    EXPECT_EQ(LogViewer::Matching(lines, c.filter, c.most, &error), c.shown);
    EXPECT_EQ(!error.empty(), c.bad);
  }
}

TEST(LogHistoryLines, KeepsTheLastLinesThatReachTheLog) {
  LogHistory history(3);
  for (int i = 0; i < 5; ++i) Engine::Log::Warn("line {}", i);
  ASSERT_EQ(history.Lines().size(), 3u);
  EXPECT_EQ(history.Lines().front().text, "line 2");
  EXPECT_EQ(history.Lines().back().text, "line 4");
  Engine::Log::SetEnabled(false);
  Engine::Log::Warn("while off");
  // Logging is switched on again before the check, so the tests that follow find it on.
  Engine::Log::SetEnabled(true);
  EXPECT_EQ(history.Lines().back().text, "line 4");
}

struct Viewer : UiTestSupport::UiTest {
  // The frame lets the closing finish while the base fixture still stands. The switch goes off
  // last, so the next test starts behind a closed one.
  ~Viewer() override {
    LogViewer::Close();
    Frames();
    Engine::Developer::SetCommandLineSwitch(false);
  }
};

TEST_F(Viewer, OpensOnlyBehindTheDeveloperSwitch) {
  Engine::Developer::SetCommandLineSwitch(false);
  EXPECT_FALSE(LogViewer::Open());
  EXPECT_EQ(LogViewer::Current(), nullptr);
  Engine::Developer::SetCommandLineSwitch(true);
  EXPECT_TRUE(LogViewer::Open());
  ASSERT_NE(LogViewer::Current(), nullptr);
  EXPECT_TRUE(LogViewer::Open()) << "a second open keeps the one overlay";
  LogViewer::Close();
  Frames();
  EXPECT_EQ(LogViewer::Current(), nullptr);
}

TEST_F(Viewer, ShowsNewLinesAndTheFilterFromItsBar) {
  Engine::Developer::SetCommandLineSwitch(true);
  ASSERT_TRUE(LogViewer::Open());
  Frames();
  Engine::Log::Warn("alpha one");
  Engine::Log::Warn("beta two");
  Frames();
  LogViewer* viewer = LogViewer::Current();
  ASSERT_NE(viewer, nullptr);
  // Searched for rather than compared whole, since other lines may have been logged before these
  // two. Under the filter further down the comparison can be exact.
  EXPECT_NE(viewer->ShownText().find("alpha one\nbeta two"), std::string::npos) << viewer->ShownText();

  FilterBlock* bar = viewer->filterBlock();
  ASSERT_NE(bar, nullptr);
  bar->field()->SetText("^beta");
  Frames();
  // The bar picks the field's text up as its pattern within one frame, and the viewer's text
  // already follows it in that same frame.
  EXPECT_EQ(bar->FilterRegex, "^beta");
  EXPECT_EQ(viewer->ShownText(), "beta two");

  // Clear empties the field and the filter.
  bar->clearButton()->onClick.Invoke();
  Frames();
  EXPECT_EQ(bar->field()->text(), "");
  EXPECT_EQ(bar->FilterRegex, "");
  EXPECT_NE(viewer->ShownText().find("alpha one"), std::string::npos);
}

TEST_F(Viewer, TheBarSpansTheWidthSixtyHigh) {
  Engine::GameObject* canvas = MakeCanvas("C");
  Engine::GameObject* node = Node(canvas, "Bar", {0, 0}, {10, 10});
  auto& bar = node->AddComponent<FilterBlock>();
  EXPECT_EQ(bar.DrawFilter({1, 1, 1, 1}, {0, 100}, 1080), (Engine::Vec2{1080, 60}));
  Frames();
  // The bar starts 100 below the top of the screen and is 60 high, so it ends at 160; 130 below
  // the top is its middle. Pixels count from the bottom, hence the subtraction.
  EXPECT_EQ(HitNames({540, 1920 - 130}).front(), "Field");
}

}  // namespace
