/*
 * Exercises interface widgets in a headless world: a filter that hands pointer events on to the
 * controls beneath it, a banner and a panel row that slide, a camera adapter for tall screens and
 * a listener for animation events. Some tests send input through the front end, while others call
 * the widget's handlers directly with hand-made event data. Time passes only when a test runs
 * frames, so objects have to be configured before the frame that starts or lays them out.
 * Positions are then compared at chosen moments during and after a slide.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Texture.hpp"
#include "engine/world/Camera.hpp"
#include "framework/ui/UIBlank.hpp"
#include "framework/ui/widgets/WidgetFixture.hpp"

using namespace Common::GameCore;

namespace {

// Writes down every pointer event it receives, with its object's name.
class Recorder : public Engine::Behaviour,
                 public Engine::IPointerDownHandler,
                 public Engine::IPointerUpHandler,
                 public Engine::IPointerClickHandler,
                 public Engine::IBeginDragHandler,
                 public Engine::IDragHandler,
                 public Engine::IEndDragHandler {
 public:
  // Must be set before the first event arrives, because Note uses it without a null check. Control
  // does so as it adds the component.
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(Engine::PointerEventData&) override { Note("down"); }
  void OnPointerUp(Engine::PointerEventData&) override { Note("up"); }
  void OnPointerClick(Engine::PointerEventData&) override { Note("click"); }
  void OnBeginDrag(Engine::PointerEventData&) override { Note("begin"); }
  // Drag moves are not written down, so the expected lists do not depend on how many of them
  // arrive.
  void OnDrag(Engine::PointerEventData&) override {}
  void OnEndDrag(Engine::PointerEventData&) override { Note("end"); }

 private:
  void Note(const char* what) { log->push_back(std::string(what) + " " + gameObject().name()); }
};

class EventFilterTest : public WidgetTest::WidgetWorld {
 protected:
  // The filter's canvas has the higher sorting order and its blank fills the screen, so the filter
  // is hit first everywhere. Target lies at the screen centre, (540, 960), and Other 400 units
  // above it, at (540, 1360).
  void SetUp() override {
    WidgetWorld::SetUp();
    Engine::GameObject* below = MakeCanvas("Below", 0);
    Control(below, "Target", {0, 0});
    Control(below, "Other", {0, 400});
    Engine::GameObject* top = MakeCanvas("Top", 100);
    Engine::GameObject* f = Node(top, "Filter", {0, 0}, {1080, 1920});
    f->AddComponent<MVC::UIBlank>();
    filter = &f->AddComponent<UIEventFilter>();
  }
  void Control(Engine::GameObject* canvas, const char* name, Engine::Vec2 pos) {
    Engine::GameObject* go = Node(canvas, name, pos, {300, 150});
    go->AddComponent<Engine::Image>();
    go->AddComponent<Recorder>().log = &events;
  }
  // Event data for calling the filter's handlers directly. Pointer id 0 stands for the first
  // finger, and press and current position start out equal.
  static Engine::PointerEventData At(Engine::Vec2 screen, int pointerId = 0) {
    Engine::PointerEventData d;
    d.pointerId = pointerId;
    d.position = screen;
    d.pressPosition = screen;
    return d;
  }

  UIEventFilter* filter = nullptr;
  std::vector<std::string> events;
};

}  // namespace

TEST_F(EventFilterTest, ATapGoesThroughTheFilterToTheControlBeneath) {
  Tap({540, 960});
  EXPECT_EQ(events, (std::vector<std::string>{"down Target", "up Target", "click Target"}));
  EXPECT_FALSE(filter->alreadySelecting());
}

TEST_F(EventFilterTest, OnlyTheFirstFingerReachesTheControls) {
  // Lays out the controls first. Without it, an empty event list might only mean that nothing
  // could be hit yet.
  Frames(1);
  // The point is the middle of Target, where the first finger would reach the control, so only the
  // pointer id can explain the silence.
  Engine::PointerEventData second = At({540, 960}, 1);
  filter->OnPointerDown(second);
  filter->OnPointerUp(second);
  filter->OnPointerClick(second);
  filter->OnBeginDrag(second);
  filter->OnEndDrag(second);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(filter->alreadySelecting());
}

TEST_F(EventFilterTest, AClickCountsOnlyOnThePressedControlAndTheReleaseFollowsThePress) {
  Frames(1);
  Engine::PointerEventData press = At({540, 960});
  filter->OnPointerDown(press);
  EXPECT_EQ(filter->currentSelectedObject()->name(), "Target");
  Engine::PointerEventData release = At({540, 1360});  // over "Other"
  // The release goes to Target, which took the press, although the pointer is now over Other. The
  // click that follows is dropped because the control under it is not the pressed one.
  filter->OnPointerUp(release);
  filter->OnPointerClick(release);
  EXPECT_EQ(events, (std::vector<std::string>{"down Target", "up Target"}));
  EXPECT_FALSE(filter->alreadySelecting()) << "a click clears the pressed control either way";

  events.clear();
  // With no control under the press, nothing is remembered, and the release and click that follow
  // must cope with that.
  Engine::PointerEventData nowhere = At({100, 100});  // only the filter's blank there
  filter->OnPointerDown(nowhere);
  EXPECT_FALSE(filter->alreadySelecting());
  filter->OnPointerUp(nowhere);
  filter->OnPointerClick(nowhere);
  EXPECT_TRUE(events.empty());
}

TEST_F(EventFilterTest, DragsGoToTheControlUnderThePointer) {
  Frames(1);
  Engine::PointerEventData d = At({540, 960});
  filter->OnBeginDrag(d);
  // Drag events are not tied to the control where the drag began: the receiver is looked up at
  // each event's own position, so the end goes to Other.
  d.position = {540, 1360};
  filter->OnEndDrag(d);
  EXPECT_EQ(events, (std::vector<std::string>{"begin Target", "end Other"}));
}

namespace {

class SlideTest : public WidgetTest::WidgetWorld {
 protected:
  // One white pixel is enough, since the tests tell pictures apart by texture name alone.
  static Engine::TexturePtr Picture(const std::string& name) {
    const uint8_t px[4] = {255, 255, 255, 255};
    return Engine::Texture::FromPixels(1, 1, px, name);
  }
  // A 600-unit-wide strip in the middle of the screen.
  Engine::GameObject* Strip() { return Node(MakeCanvas("C"), "Strip", {0, 0}, {600, 300}); }
  // The horizontal offset in the strip's units, where 0 is centred and 600 is one full width to
  // the right. The reference cast throws if the object has no RectTransform.
  static float X(Engine::GameObject* go) {
    return dynamic_cast<Engine::RectTransform&>(go->transform()).anchoredPosition().x;
  }
  static float X(const Engine::Handle<Engine::RawImage>& h) { return X(&h->gameObject()); }
  static std::string Shown(const UIScrollBanner& b) { return b.shownHolder()->texture()->name(); }

  // Both holders start at the centre and take turns showing pictures. The holders and the texture
  // list must be filled before the closing frame, which starts the banner.
  UIScrollBanner& Banner(std::vector<std::string> pictures) {
    Engine::GameObject* strip = Strip();
    UIScrollBanner& b = strip->AddComponent<UIScrollBanner>();
    b.m_BannerA =
        Engine::Handle<Engine::RawImage>(&Node(strip, "A", {0, 0}, {600, 300})->AddComponent<Engine::RawImage>());
    b.m_BannerB =
        Engine::Handle<Engine::RawImage>(&Node(strip, "B", {0, 0}, {600, 300})->AddComponent<Engine::RawImage>());
    for (const std::string& p : pictures) b.TextureArray.push_back(Picture(p));
    Frames(1);  // starts it
    return b;
  }
};

}  // namespace

TEST_F(SlideTest, ABannerSlidesToTheNextPictureEveryFiveSecondsAndWraps) {
  UIScrollBanner& b = Banner({"p0", "p1", "p2"});
  EXPECT_EQ(Shown(b), "p0");
  EXPECT_EQ(X(b.m_BannerA), 0);
  // The first slide begins at 5 s, so this stops in the middle of it, with both holders off
  // centre. The indices already name the new picture.
  runtime().RunFor(5.5);
  EXPECT_EQ(b.m_nextIndex, 1);
  EXPECT_EQ(b.m_bannerIndex, 1);
  EXPECT_GT(X(b.m_BannerB), 0) << "the new picture comes in from the right";
  EXPECT_LT(X(b.m_BannerA), 0);
  // At 6.1 s the slide is over: the new holder is centred and the old one sits a full width to the
  // left.
  runtime().RunFor(0.6);
  EXPECT_EQ(Shown(b), "p1");
  EXPECT_FLOAT_EQ(X(b.m_BannerB), 0);
  EXPECT_FLOAT_EQ(X(b.m_BannerA), -600);
  // Further slides begin at 10 s and 15 s, so by 16.1 s the pictures have gone p1, p2 and back to
  // p0.
  runtime().RunFor(10);
  EXPECT_EQ(Shown(b), "p0") << "after the last picture the first comes again";
}

TEST_F(SlideTest, ABannerIgnoresRequestsDuringASlideAndSwipesBothWays) {
  UIScrollBanner& b = Banner({"p0", "p1", "p2"});
  // False asks for the previous picture, so index 0 wraps round to 2, the last of three.
  b.Scroll(false);
  EXPECT_EQ(b.m_nextIndex, 2) << "to the right from the first picture is the last";
  EXPECT_FLOAT_EQ(X(b.m_BannerB), -600) << "coming in from the left";
  runtime().RunFor(0.5);
  // Had this request been taken, the index would have moved on from 2 to 1.
  b.Scroll(false);
  EXPECT_EQ(b.m_nextIndex, 2) << "dropped while the slide runs";
  runtime().RunFor(0.6);
  EXPECT_EQ(Shown(b), "p2");

  Engine::PointerEventData swipe;
  // Released 300 pixels left of the press, which asks for the next picture; from p2 that wraps to
  // p0. Swapping the two points afterwards gives the opposite swipe. The whole test runs about 3.3
  // s, so the automatic slide at 5 s does not interfere.
  swipe.pressPosition = {700, 960};
  swipe.position = {400, 960};
  b.OnEndDrag(swipe);  // to the left: the next picture
  runtime().RunFor(1.1);
  EXPECT_EQ(Shown(b), "p0");
  std::swap(swipe.position, swipe.pressPosition);
  b.OnEndDrag(swipe);
  runtime().RunFor(1.1);
  EXPECT_EQ(Shown(b), "p2");
}

TEST_F(SlideTest, ABannerWithOnePictureNeverMoves) {
  UIScrollBanner& b = Banner({"only"});
  // Long enough to pass two automatic slides, at 5 s and 10 s.
  runtime().RunFor(12);
  EXPECT_EQ(Shown(b), "only");
  EXPECT_EQ(X(b.m_BannerA), 0);
  EXPECT_EQ(b.m_nextIndex, 0);
}

TEST_F(SlideTest, APanelRowMovesEveryPanelByOneWidth) {
  Engine::GameObject* strip = Strip();
  UIScrollPanel& p = strip->AddComponent<UIScrollPanel>();
  std::vector<Engine::GameObject*> panels;
  // All three panels are created at the same place. Spacing them one width apart is left to the
  // row itself, on its first frame.
  for (const char* n : {"P0", "P1", "P2"}) {
    panels.push_back(Node(strip, n, {0, 0}, {600, 300}));
    p.m_PanelArray.emplace_back(panels.back());
  }
  Frames(1);
  EXPECT_EQ((std::vector<float>{X(panels[0]), X(panels[1]), X(panels[2])}), (std::vector<float>{0, 600, 1200}));

  // Every panel moves left by 600, so P1 takes the centre.
  p.Scroll(true);
  runtime().RunFor(0.5);
  p.Scroll(true);  // dropped: the slide runs
  runtime().RunFor(0.6);
  EXPECT_EQ(p.m_nextIndex, 1);
  EXPECT_EQ((std::vector<float>{X(panels[0]), X(panels[1]), X(panels[2])}), (std::vector<float>{-600, 0, 600}));

  // Only the first call counts, as the second arrives while the slide runs. The row therefore ends
  // at index 0 and does not step back twice.
  p.Scroll(false);
  p.Scroll(false);
  runtime().RunFor(1.1);
  EXPECT_EQ(p.m_nextIndex, 0);
  EXPECT_FLOAT_EQ(X(panels[0]), 0);

  // The runs add up to 6.2 s, past the automatic scroll at 5 s and well before another could come
  // at 10 s, so the index goes up by exactly one.
  runtime().RunFor(4.0);  // the automatic scroll, 5 s after the start
  EXPECT_EQ(p.m_nextIndex, 1);
}

TEST(CameraAdapterMath, WidensTheViewOnlyOnScreensTallerThanSixteenByNine) {
  struct Case {
    float w, h, fov, expected;
  };
  // The tangent of half the angle grows by the screen's height-to-width ratio over 16:9. For 720 x
  // 1600 that factor is 1.25: tan 20° is 0.364, times 1.25 is 0.455, the tangent of 24.46°, which
  // gives 48.93°.
  const Case cases[] = {
      {1080, 2340, 60, 70.3f},
      {1080, 1920, 60, 60},
      {1080, 1620, 60, 60},  // wider than 16:9 keeps the design
      {720, 1600, 40, 48.93f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CameraAdapter::AdaptedFieldOfView(c.fov, c.w, c.h), c.expected, 0.05) << c.w << "x" << c.h;
  }
}

namespace {
using CameraAdapterTest = WidgetTest::WidgetWorld;
}

TEST_F(CameraAdapterTest, MovesTheCameraAndScalesTheBackgroundWithTheView) {
  struct Case {
    bool orthographic;
    bool fixX;
    int w, h;
  };
  for (const Case& c : {Case{false, true, 1080, 2340}, Case{true, false, 1080, 2340}, Case{false, true, 1080, 1920}}) {
    SCOPED_TRACE(::testing::Message() << (c.orthographic ? "orthographic " : "perspective ") << c.w << "x" << c.h);
    Engine::GameObject* bg = Engine::CreateGameObject("Background");
    Engine::GameObject* camGo = Engine::CreateGameObject("Camera");
    camGo->transform().SetPosition({4, 1, -10});
    Engine::Camera& cam = camGo->AddComponent<Engine::Camera>();
    cam.SetOrthographic(c.orthographic);
    cam.SetOrthographicSize(10);
    cam.SetFieldOfView(60);
    cam.SetTargetSize(c.w, c.h);
    CameraAdapter& adapter = camGo->AddComponent<CameraAdapter>();
    // The adapter's fields have to be set before the frame below, in which it does its work.
    adapter.isFixX = c.fixX;
    adapter.background = Engine::Handle<Engine::GameObject>(bg);
    Frames(1);

    const float design = c.orthographic ? 10.0f : 60.0f;
    // The orthographic size goes through the same tangent formula as an angle, so 10 on a 1080 x
    // 2340 screen becomes about 12.17. At 1080 x 1920 the factor is 1 and nothing changes.
    const float expected = CameraAdapter::AdaptedFieldOfView(design, static_cast<float>(c.w), static_cast<float>(c.h));
    EXPECT_FLOAT_EQ(adapter.camFieldOfView(), expected);
    EXPECT_FLOAT_EQ(c.orthographic ? cam.orthographicSize() : cam.fieldOfView(), expected);
    EXPECT_FLOAT_EQ(bg->transform().localScale().x, expected / design);
    // Pi over 360 halves an angle and turns it from degrees into radians in one step.
    const double rad = 3.14159265358979 / 360.0;
    // With isFixX the camera's x shrinks as the view widens: on 1080 x 2340 the tangent grows by
    // 1.21875, so 4 becomes about 3.28. Without it, x stays at 4.
    const float x = c.fixX ? static_cast<float>(4 * std::tan(design * rad) / std::tan(expected * rad)) : 4.0f;
    EXPECT_NEAR(camGo->transform().position().x, x, 1e-4);
    EXPECT_FLOAT_EQ(camGo->transform().position().y, 1) << "only x moves";
    // Each case clears its camera and background and runs a frame, so the next one starts without
    // them.
    Engine::Destroy(*camGo);
    Engine::Destroy(*bg);
    Frames(1);
  }
}

TEST(AnimationEventListenerTest, PassesTheClipsEventsToItsCallback) {
  // No fixture supplies a runtime here, so the test makes its own before creating any object.
  Engine::Runtime runtime{std::make_unique<Engine::VirtualClock>()};
  Engine::GameObject* go = Engine::CreateGameObject("Anim");
  Engine::Animator& anim = go->AddComponent<Engine::Animator>();
  anim.AddClip({"pop", 0.5f, false, {}, {{0.2f, "Shown"}, {0.4f, "Done"}}});
  anim.AddState({"Pop", "pop", 1});
  anim.SetDefaultState("Pop");
  std::vector<std::string> got;
  AnimationEventListener& listener = go->AddComponent<AnimationEventListener>();
  // The event is not kept for later either: the list checked at the end holds only the clip's two
  // events.
  listener.OnEvent("before any callback");  // no callback yet: nothing happens
  listener.SetEvent([&](const std::string& e) { got.push_back(e); });
  // Runs past both event times, 0.2 s and 0.4 s, and past the clip's length of 0.5 s. Each event
  // must arrive once.
  runtime.RunFor(0.6);
  EXPECT_EQ(got, (std::vector<std::string>{"Shown", "Done"}));
}
