// The framework's standard views: toast (and where it may not go), waiting view, banners.

#include "ViewFixture.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/log/Log.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/ui/widgets/Widgets.hpp"

using namespace ViewTestSupport;

namespace {

struct StdFull : Recorded<FullView> {
  StdFull() { type = EViewType::Main; }
};
// Differs from StdFull only in asking for the banner, so opening one after the other must switch
// the banner on and off.
struct StdFullWithBanner : Recorded<FullView> {
  StdFullWithBanner() {
    type = EViewType::Main;
    banner = true;
  }
};

// The base constructor has already set up the asset directory, so these files are in place before
// a test asks for a view. The label is inset by 20 at the sides and 10 above and below, which
// makes it 560 x 80 in the 600 x 100 box; the height test relies on those margins.
struct StandardViews : ViewTest {
  StandardViews() {
    WriteTemplate("Common/UI/Toast", R"({"name": "Toast", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
        "children": [{"name": "Content", "rect": {"size": [600, 100]}, "components": [{"type": "Image"}],
          "children": [{"name": "lb_message", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [20, 10], "offsetMax": [-20, -10]},
                        "components": [{"type": "Text", "text": "template text", "fontSize": 40}]}]}]})");
    WriteTemplate("UI/WaitingView", R"({"name": "WaitingView", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]}})");
    WriteTemplate("UI/FlowBanner", R"({"name": "FlowBanner", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
        "children": [{"name": "Image", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0]}}]})");
  }
  // Looks the view up on each call, so no pointer is kept across a DelView.
  Toast& toast() { return *UIMgr::GetView<Toast>(); }
  float ContentScale() { return ScaleOf(toast().Content); }
  float ContentHeight() { return dynamic_cast<RectTransform&>(toast().Content->transform()).size().y; }
};

TEST_F(StandardViews, ToastShowsTheMessageThenShrinksAwayAfterTwoSeconds) {
  toast().OpenMsg("Not enough coins");
  EXPECT_EQ(toast().lb_message->text(), "Not enough coins");
  EXPECT_EQ(face.Entrances("all_toast_show"), (std::vector<std::string>{"Not enough coins"}));
  EXPECT_EQ(face.Entrances("all_interface_show"), (std::vector<std::string>{"Toast"}));
  EXPECT_EQ(toast().root()->parent(), mgr->ToastCanvas());
  Frames(119);  // 1.98 s
  EXPECT_EQ(ContentScale(), 1);
  // 122 frames at 60 a second are 2.03 s, between the end of the hold at 2.0 s and the end of the
  // shrink at 2.1 s. Only the bounds are checked, so the shape of the shrink is left open.
  Frames(3);  // into the 0.1 s shrink
  EXPECT_LT(ContentScale(), 1);
  EXPECT_GT(ContentScale(), 0);
  // 128 frames in all, 2.13 s, just past the shrink.
  Frames(6);
  EXPECT_EQ(ContentScale(), 0);
  // The toast stays open, invisible, and is reused.
  EXPECT_EQ(UIMgr::GetState<Toast>(), EViewState::Open);
}

TEST_F(StandardViews, ASecondToastReplacesTheTextAndRestartsTheHold) {
  toast().OpenMsg("first");
  Frames(60);
  toast().OpenMsg("second");
  EXPECT_EQ(toast().lb_message->text(), "second");
  // Were the first toast's timer still running, the box would already have shrunk by now.
  Frames(90);  // 2.5 s after the first, 1.5 s after the second
  EXPECT_EQ(ContentScale(), 1);
  Frames(96);  // 3.1 s after the second
  EXPECT_EQ(ContentScale(), 0);
  // A toast that comes after the shrink shows at full size again.
  toast().OpenMsg("third");
  EXPECT_EQ(ContentScale(), 1);
  EXPECT_EQ(face.Entrances("all_toast_show"), (std::vector<std::string>{"first", "second", "third"}));
  // Three messages, one view: the toast is reused and not stacked.
  EXPECT_EQ(mgr->Layer(EViewType::Toast)->viewList.size(), 1u);
}

TEST_F(StandardViews, ToastBoxFollowsTheTextHeight) {
  toast().OpenMsg("short");
  float one = ContentHeight();
  toast().OpenMsg("a much longer message that has to wrap over several lines inside the box, "
                  "since the box keeps its width of six hundred units");
  float many = ContentHeight();
  // A ratio is used because the exact number of lines depends on the font.
  EXPECT_GT(many, one * 1.5f);
  // The label keeps its 10-unit margins above and below.
  auto& label = dynamic_cast<RectTransform&>(toast().lb_message->transform());
  // Box height is label height plus 10 above and 10 below.
  EXPECT_NEAR(many - label.size().y, 20, 1e-3);
  EXPECT_NEAR(label.size().y, toast().lb_message->preferredHeight(), 1e-3);
  EXPECT_NEAR(dynamic_cast<RectTransform&>(toast().Content->transform()).size().x, 600, 1e-3);
}

TEST_F(StandardViews, ToastKeysComeFromTheMessageTable) {
  ConfigMgr::Instance().InitMessageConfig(
      R"([{"key": "toast_test_plain", "message": "Saved"}, {"key": "toast_test_args", "message": "{0} of {1} left"}])");
  toast().Open(std::string("toast_test_plain"));
  EXPECT_EQ(toast().lb_message->text(), "Saved");
  toast().Open("toast_test_args", {"3", "5"});
  EXPECT_EQ(toast().lb_message->text(), "3 of 5 left");
  // An empty key shows nothing.
  UIMgr::DelView<Toast>();
  // The earlier toast was deleted first, since it would stay Open and hide whether this call
  // opened anything. With an empty key the state must remain None and no third message may reach
  // the host.
  UIMgr::GetView<Toast>()->Open(std::string());
  EXPECT_EQ(UIMgr::GetState<Toast>(), EViewState::None);
  EXPECT_EQ(face.Entrances("all_toast_show").size(), 2u);
}

TEST_F(StandardViews, WaitingViewSitsOnTheOtherCanvasAndLogs) {
  // Must exist before Open and Close, which write the lines checked below.
  LogCapture log;
  auto* w = UIMgr::GetView<WaitingView>();
  w->Open();
  EXPECT_EQ(w->root()->parent(), mgr->OtherCanvas());
  EXPECT_EQ(w->order(), 10);
  EXPECT_TRUE(log.Contains("WaitingView Show", LogLevel::Info));
  w->Close();
  EXPECT_TRUE(log.Contains("WaitingView Close", LogLevel::Info));
}

TEST_F(StandardViews, BannerRequestsReachTheHostOnlyWhenTheyChange) {
  auto& banners = Common::GameCore::Banner::BannerMgr::Instance();
  // The fixture starts with m_bShow false, so asking for a hidden banner is no change and the host
  // hears nothing. The second of the two true requests is dropped for the same reason.
  banners.ShowBanner(false);
  EXPECT_TRUE(face.banners.empty());
  banners.ShowBanner(true);
  banners.ShowBanner(true);
  banners.ShowBanner(false);
  EXPECT_EQ(face.banners, (std::vector<bool>{true, false}));
  // Full views switch the banner to what they ask for.
  UIMgr::GetView<StdFullWithBanner>()->Open();
  UIMgr::GetView<StdFull>()->Open();
  EXPECT_EQ(face.banners, (std::vector<bool>{true, false, true, false}));
}

// The expected sizes are the screen divided by the smaller of w/1080 and h/1920. For 540 x 1200
// that is 0.5, giving 1080 x 2400; for 1200 x 1600 it is 0.833, giving 1440 x 1920. So neither
// side ever falls below 1080 x 1920.
TEST_F(StandardViews, FlowBannerReferenceCanvasFollowsTheScreenShape) {
  struct Case {
    float w, h;
    Vec2 ref;
  };
  const Case cases[] = {{1080, 2400, {1080, 2400}}, {1080, 1920, {1080, 1920}}, {1440, 1920, {1440, 1920}},
                        {540, 1200, {1080, 2400}},  {1200, 1600, {1440, 1920}}};
  for (const Case& c : cases) {
    Vec2 r = FlowBanner::ReferenceSize(c.w, c.h);
    EXPECT_NEAR(r.x, c.ref.x, 1e-2) << c.w << "x" << c.h;
    EXPECT_NEAR(r.y, c.ref.y, 1e-2) << c.w << "x" << c.h;
  }
}

TEST_F(StandardViews, FlowBannerCoversTheGivenScreenRectangle) {
  UseScreen(540, 1200);  // reference canvas 1080 x 2400: two units per pixel
  auto* fb = UIMgr::GetView<FlowBanner>();
  // The rectangle is x, y, width, height in pixels. The far corner is (10 + 200) * 2 = 420 and
  // (100 + 50) * 2 = 300, and the height becomes 50 * 2 = 100.
  fb->Open(FlowBanner::IntRect{10, 100, 200, 50});
  EXPECT_NEAR(fb->m_min.x, 20, 1e-3);
  EXPECT_NEAR(fb->m_min.y, 200, 1e-3);
  EXPECT_NEAR(fb->m_max.x, 420, 1e-3);
  EXPECT_NEAR(fb->m_max.y, 300, 1e-3);
  ASSERT_NE(fb->banner, nullptr);
  EXPECT_NEAR(fb->banner->anchoredPosition().x, 20, 1e-3);
  EXPECT_NEAR(fb->banner->sizeDelta().y, 100, 1e-3);
  EXPECT_EQ(fb->root()->parent(), mgr->ToastCanvas());
}

// Views for the keep-clear cases: a main screen and a dialog with one button each, and between them
// a screen whose root is what each case is about.
struct KeepMain : Recorded<FullView> {
  KeepMain() {
    type = EViewType::Main;
    path = "Test/KeepMain";
  }
};
// Sets no path: each case assigns its own before opening the view.
struct KeepScreen : Recorded<FullView> {
  KeepScreen() { type = EViewType::Middle; }
};
struct KeepDialog : Recorded<Dialog> {
  KeepDialog() {
    type = EViewType::Dialog;
    path = "Test/KeepDialog";
  }
};

std::string ButtonJson(int x, int y) {
  return R"({"name": "Bt", "rect": {"pos": [)" + std::to_string(x) + ", " + std::to_string(y) +
         R"(], "size": [200, 100]}, "components": [{"type": "Image"}, {"type": "UIButton"}]})";
}

// Compares within 0.01 because the rectangles come out of floating-point layout. An empty list
// holds nothing and gives false.
bool Holds(const std::vector<Rect>& rects, const Rect& r) {
  return std::any_of(rects.begin(), rects.end(), [&](const Rect& k) {
    return std::abs(k.x - r.x) < 0.01f && std::abs(k.y - r.y) < 0.01f && std::abs(k.width - r.width) < 0.01f &&
           std::abs(k.height - r.height) < 0.01f;
  });
}

// A full view's first child is its safe-area panel.
std::string PanelJson(int x, int y) {
  return R"({"name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]}, "children": [)" + ButtonJson(x, y) + "]}";
}

// The object must exist. Casting to a reference throws if it has no RectTransform, where a pointer
// cast would give null.
Rect ScreenRectOf(GameObject* go) { return dynamic_cast<RectTransform&>(go->transform()).screenRect(); }

// The screen under test opens between a main view and a dialog. Only a root that is both opaque
// and as large as the screen hides what is below it, and then the main view's button and the extra
// rectangle drop out of the keep-clear list. The other three cases each lack one of those
// conditions.
TEST_F(StandardViews, ToastKeepsClearOfWhatAScreenCoveringEverythingLeavesVisible) {
  struct Case {
    const char* what;
    const char* root;  // the screen root's rectangle and components
    bool hidesBelow;
  };
  const Case cases[] = {
      {"an opaque backdrop over the whole screen", R"("rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
          "components": [{"type": "Image", "color": "#FCEBC8"}])", true},
      {"a see-through cover", R"("rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
          "components": [{"type": "Image", "color": "#000000B0"}])", false},
      {"no backdrop at all", R"("rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]})", false},
      {"an opaque panel short of the screen", R"("rect": {"size": [900, 1600]},
          "components": [{"type": "Image", "color": "#FCEBC8"}])", false},
  };
  RegisterFrameworkWidgets();
  const Rect board{100, 100, 300, 300};
  // The callback adds a rectangle that no view owns, to check that it follows the same rule as the
  // content below the screen.
  Toast::SetKeepClear([&] { return std::vector<Rect>{board}; });
  // The three buttons are the same size, so they are set apart vertically at -700, 700 and 0.
  // Otherwise Holds could take one for another.
  WriteTemplate("Test/KeepMain", R"({"name": "KeepMain", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
      "children": [)" + PanelJson(0, -700) + "]}");
  WriteTemplate("Test/KeepDialog", R"({"name": "KeepDialog", "rect": {"size": [600, 400]},
      "children": [)" + ButtonJson(0, 0) + "]}");
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    // A new path for each case, because loaded templates are cached and a rewritten file could be
    // missed.
    const std::string path = "Test/KeepScreen" + std::to_string(i);
    WriteTemplate(path, std::string(R"({"name": "KeepScreen", )") + cases[i].root + R"(, "children": [)" + PanelJson(0, 700) + "]}");
    auto* main = UIMgr::GetView<KeepMain>();
    main->Open();
    auto* screen = UIMgr::GetView<KeepScreen>();
    screen->path = path;
    screen->Open();
    auto* dialog = UIMgr::GetView<KeepDialog>();
    dialog->Open();
    Frames(60);  // past the dialog's pop-up
    ASSERT_TRUE(main->root() && screen->root() && dialog->root());
    // Proves that the main button has a real layout. An empty rectangle would make the hidden case
    // pass for the wrong reason.
    ASSERT_NEAR(ScreenRectOf(main->Find("Panel/Bt")).width, 200, 0.01f);
    const std::vector<Rect> keep = Toast::KeepClearRects();
    // What lies above, or on, the screen stays clear whatever the screen is.
    EXPECT_TRUE(Holds(keep, ScreenRectOf(screen->Find("Panel/Bt"))));
    EXPECT_TRUE(Holds(keep, ScreenRectOf(dialog->Find("Bt"))));
    EXPECT_EQ(Holds(keep, ScreenRectOf(main->Find("Panel/Bt"))), !cases[i].hidesBelow);
    EXPECT_EQ(Holds(keep, board), !cases[i].hidesBelow);
    // Removes the views so that the next case builds new ones and reads its own template.
    UIMgr::DelView<KeepDialog>();
    UIMgr::DelView<KeepScreen>();
    UIMgr::DelView<KeepMain>();
    Frames(2);
  }
  // The callback refers to the local board, which ends with this function, so it must not stay
  // installed.
  Toast::SetKeepClear(nullptr);
}

}  // namespace
