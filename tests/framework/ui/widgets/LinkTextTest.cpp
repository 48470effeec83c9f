// Link texts: the output text and link list a markup gives, where the links' rectangles and
// underlines fall once laid out (one per line of a wrapped label for NewLinkText, the last line only
// for LinkText), and which taps raise which target.

#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/ui/UiFixture.hpp"
#include "engine/ui/TextGeometry.hpp"
#include "framework/ui/widgets/LinkImageText.hpp"
#include "framework/ui/widgets/LinkText.hpp"

namespace {

using namespace Engine;
using Common::HrefInfo;
using Common::LinkText;
using Common::NewLinkText;

// Checks link texts in two stages. The first test runs the markup pass alone and compares its
// output text and link records. The others build a widget on a drawn canvas, run frames so that
// boxes and underlines exist, and then read them or inject taps. Boxes and underlines are in the
// text's local units around its centre, which the tap helper shifts to screen pixels. The last
// group covers pictures inside a text: the room a line makes for them, where their sprites come
// from and how their objects are reused.
TEST(LinkMarkup, OutputTextAndLinks) {
  struct Case {
    std::string markup;
    bool colour;
    std::string output;
    std::vector<std::string> targets;
    std::vector<std::pair<int, int>> chars;  // charStartIndex, charEndIndex
    std::vector<bool> lower;
  };
  // The link colour set below as the tag writes it, two hex digits a channel: 0.16 * 255 rounds to
  // 41, which is 29 in hex. The tag is 17 characters long, the number added in the first row.
  const std::string tag = "<color=#2973F2FF>";
  // Character indices count in the output text, colour tags included, and the end is the last
  // character itself: "terms" after "Read the " is 9..13 without a tag and 26..30 with one. In the
  // last row the target with a space is no link, so its 19 characters stay as plain text and the
  // real link starts at 20; its line break counts as a character, giving 20..28.
  const Case cases[] = {
      {"Read the <a href=terms>terms</a>.", true, "Read the " + tag + "terms</color>.", {"terms"}, {{9 + 17, 9 + 17 + 4}}, {false}},
      {"Read the <a href=terms>terms</a>.", false, "Read the terms.", {"terms"}, {{9, 13}}, {false}},
      {"<a href=a>x</a> and <a href=b>yz</a>", false, "x and yz", {"a", "b"}, {{0, 0}, {6, 7}}, {false, false}},
      {"<a href=p><AddUnderLineDistance>privacy</a>", false, "privacy", {"p"}, {{0, 6}}, {true}},
      {"no links here", true, "no links here", {}, {}, {}},
      {"<a href=x y>bad</a> <a href=t>two\nlines</a>", false, "<a href=x y>bad</a> two\nlines", {"t"}, {{20, 28}}, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    NewLinkText text;
    text.linkTextColor = {0.16f, 0.45f, 0.95f, 1};
    // The switch must be set before the text is produced, since it decides whether the colour tags
    // are written and so shifts the indices.
    text.needLinkTextColor = c.colour;
    EXPECT_EQ(text.GetOutputText(c.markup), c.output);
    // Producing the output text also fills the link list. A wrong size has to stop the test here,
    // because the loop indexes both lists together.
    ASSERT_EQ(text.hrefInfos().size(), c.targets.size());
    for (size_t i = 0; i < c.targets.size(); ++i) {
      const HrefInfo& h = text.hrefInfos()[i];
      EXPECT_EQ(h.name, c.targets[i]);
      EXPECT_EQ(h.charStartIndex, c.chars[i].first);
      EXPECT_EQ(h.charEndIndex, c.chars[i].second);
      // Each character owns four vertices, and the end index is the last vertex of the last
      // character: characters 9..13 give vertices 36..55.
      EXPECT_EQ(h.startIndex, 4 * c.chars[i].first);
      EXPECT_EQ(h.endIndex, 4 * (c.chars[i].second + 1) - 1);
      EXPECT_EQ(h.isAddUnderLineDistance, c.lower[i]);
    }
  }
}

// A 1080 x 1920 screen at its own size, so canvas units are pixels.
struct Links : UiTestSupport::UiTest {
  GameObject* canvas = nullptr;
  Links() {
    UseScreen(1080, 1920, /*draw=*/true);
    canvas = MakeCanvas("C");
  }
  // Builds a widget centred on the screen with its text centred in it. Nothing is laid out yet: a
  // test has to run a frame before it reads boxes or underlines. The reference belongs to the
  // node's component and ends with the node.
  template <class T>
  T& Make(const std::string& markup, Vec2 size) {
    GameObject* go = Node(canvas, "Links", {0, 0}, size);
    auto& t = go->AddComponent<T>();
    t.SetFontSize(40);
    t.SetColor({0, 0, 0, 1});
    t.SetAlignment(TextAnchor::MiddleCenter);
    t.SetText(markup);
    return t;
  }
  // Taps a local point of the text's rectangle (its centre is the screen's centre).
  void TapLocal(Vec2 p) { Tap({540 + p.x, 960 + p.y}); }
  // Stays in the rectangle's own space, so the centre of a link box can go straight to TapLocal.
  static Vec2 Centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
};

TEST_F(Links, ATapOnALabelRaisesItsTargetAndNothingElseDoes) {
  auto& text = Make<NewLinkText>("See the <a href=terms>terms</a> or the <a href=privacy>privacy</a> page", {1000, 100});
  std::vector<std::string> raised;
  text.onHrefClick().AddListener([&](const std::string& t) { raised.push_back(t); });
  Frames();
  // The raw markup is still readable after layout; text() returns the processed string instead.
  EXPECT_EQ(text.markup(), "See the <a href=terms>terms</a> or the <a href=privacy>privacy</a> page");
  ASSERT_EQ(text.hrefInfos().size(), 2u);
  ASSERT_EQ(text.hrefInfos()[0].boxes.size(), 1u);
  ASSERT_EQ(text.hrefInfos()[1].boxes.size(), 1u);
  const Rect terms = text.hrefInfos()[0].boxes[0], privacy = text.hrefInfos()[1].boxes[0];
  EXPECT_GT(terms.width, 40);
  EXPECT_LT(terms.x + terms.width, privacy.x) << "the second label stands right of the first";
  TapLocal(Centre(privacy));
  EXPECT_EQ(raised, (std::vector<std::string>{"privacy"}));
  TapLocal(Centre(terms));
  EXPECT_EQ(raised, (std::vector<std::string>{"privacy", "terms"}));
  TapLocal({terms.x - 60, Centre(terms).y});  // on "the", not a link
  // The rectangle is 100 high, so -45 still lies inside the widget (-50..50). It is the link boxes
  // that turn this tap down, not the edge of the widget.
  TapLocal({0, -45});                        // below the line
  EXPECT_EQ(raised.size(), 2u);
  // The label shows in the link colour with its underline below it, the rest in the text colour.
  ASSERT_EQ(text.underlines().size(), 2u);
  const Rect u = text.underlines()[0];
  // The thickness follows the font size: 0.15 * 40 is 6 units. The gap to the box checked next is
  // a plain 5 units.
  EXPECT_NEAR(u.height, 0.15f * 40, 1e-3);
  EXPECT_NEAR(u.y, terms.y - 5, 1e-3);
  // Local coordinates count from the centre, so half the screen is added on each axis; pixels
  // count upwards from the bottom.
  const Color line = front->device()->ReadPixel(static_cast<int>(540 + Centre(u).x), static_cast<int>(960 + Centre(u).y));
  // No link colour is set in this test, so this is the widget's default. The text itself is black,
  // so a blue near 0.95 can't come from a letter.
  EXPECT_NEAR(line.b, 0.95f, 0.05f);
  EXPECT_NEAR(line.r, 0.16f, 0.05f);
}

TEST_F(Links, AWrappedLabelIsUnderlinedOnEveryLineByNewLinkTextOnlyOnTheLastByLinkText) {
  const std::string markup = "Tap <a href=long>this rather long link label</a> now";
  // At font size 40 the 27 characters of the label don't fit in 330 units, which forces the wrap.
  auto& fresh = Make<NewLinkText>(markup, {330, 300});
  Frames();
  ASSERT_EQ(fresh.hrefInfos().size(), 1u);
  const auto boxes = fresh.hrefInfos()[0].boxes;
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_GT(boxes[0].y, boxes[1].y) << "the second part is on a lower line";
  EXPECT_EQ(fresh.underlines().size(), boxes.size());
  std::vector<std::string> raised;
  fresh.onHrefClick().AddListener([&](const std::string& t) { raised.push_back(t); });
  // A tap on the last line's box raises the one target, once, just as a link on a single line
  // does.
  TapLocal(Centre(boxes.back()));
  EXPECT_EQ(raised, (std::vector<std::string>{"long"}));

  // The second widget takes the same place on the canvas, so the first has to go before it is
  // built.
  Destroy(&fresh.gameObject());
  auto& old = Make<LinkText>(markup, {330, 300});
  Frames();
  ASSERT_EQ(old.hrefInfos().size(), 1u);
  ASSERT_GE(old.hrefInfos()[0].boxes.size(), 2u);
  ASSERT_EQ(old.underlines().size(), 1u);
  // The single underline starts where the last box starts, which ties it to the last line and not
  // the first.
  EXPECT_NEAR(old.underlines()[0].x, old.hrefInfos()[0].boxes.back().x, 1e-3);
}

TEST_F(Links, SwitchesAndTheLowerUnderline) {
  auto& text = Make<NewLinkText>("<a href=a>one</a> <a href=b><AddUnderLineDistance>two</a> <a href=c>3</a>", {1000, 100});
  Frames();
  ASSERT_EQ(text.underlines().size(), 3u) << "a one-character link has its underline too";
  // The marker inside the second link lowers its underline by 0.205 of the font size, 8.2 units
  // here, and is taken out of the shown text.
  EXPECT_NEAR(text.underlines()[0].y - text.underlines()[1].y, 0.205f * 40, 1e-3);
  EXPECT_EQ(text.text().find("AddUnderLineDistance"), std::string::npos);
  text.SetNeedUnderLineAndTextColor(false, false);
  Frames();
  EXPECT_TRUE(text.underlines().empty());
  // With both switches off the text has no colour tags left, but the links keep their boxes and so
  // can still be tapped.
  EXPECT_EQ(text.text(), "one two 3");
  ASSERT_EQ(text.hrefInfos().size(), 3u);
  EXPECT_EQ(text.hrefInfos()[2].boxes.size(), 1u);
  // New markup set by a view replaces the links.
  text.SetText("only <a href=z>zed</a>");
  Frames();
  ASSERT_EQ(text.hrefInfos().size(), 1u);
  EXPECT_EQ(text.hrefInfos()[0].name, "z");
}

}  // namespace

namespace {

using Common::NewLinkImageText;

struct Pictures : UiTestSupport::UiTest {
  Engine::GameObject* canvas = nullptr;
  Pictures() {
    UseScreen(1080, 1920, /*draw=*/true);
    canvas = MakeCanvas("C");
  }
  NewLinkImageText& Make(const std::string& markup, Engine::TextAnchor alignment, bool alignmentUse) {
    Engine::GameObject* go = Node(canvas, "Pictured", {0, 0}, {800, 100});
    auto& t = go->AddComponent<NewLinkImageText>();
    t.SetFontSize(40);
    t.SetAlignment(alignment);
    t.Awake();
    // Assigned after the explicit Awake and before the markup, so the first layout already works
    // with the case's value.
    t.alignmentUse = alignmentUse;
    t.SetText(markup);
    return t;
  }
  // The picture's horizontal centre in the text's space. The reference cast throws if the image
  // has no RectTransform, so a wrong object fails the test instead of giving a number.
  static float X(Engine::Image* img) { return dynamic_cast<Engine::RectTransform&>(img->transform()).anchoredPosition().x; }
};

TEST_F(Pictures, APictureFollowsItsCharacterAndTheLineMakesRoom) {
  struct Case {
    Engine::TextAnchor alignment;
    bool alignmentUse;
    float shiftA, shiftB;
  };
  // In each row B ends up 40 further right than A, the picture's width; the rows differ in how
  // that room is shared. The last row shows that a left anchor alone doesn't keep A in place: with
  // the flag off the line is still centred anew.
  const Case cases[] = {
      {Engine::TextAnchor::MiddleCenter, false, -20, 20},  // re-centred by half the room
      {Engine::TextAnchor::MiddleLeft, true, 0, 40},       // kept at the side
      {Engine::TextAnchor::MiddleLeft, false, -20, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    auto& t = Make(R"(A<quad name="star" width=40 offset=0></quad>B)", c.alignment, c.alignmentUse);
    Frames(2);
    EXPECT_EQ(t.text(), "AB");
    ASSERT_EQ(t.imagesVertexIndex().size(), 1u);
    // The index names the character before the picture, here A at 0, counted in the text without
    // the tag.
    EXPECT_EQ(t.imagesVertexIndex()[0].charIndex, 0);
    ASSERT_EQ(t.characterShifts().size(), 2u);
    EXPECT_FLOAT_EQ(t.characterShifts()[0], c.shiftA);
    EXPECT_FLOAT_EQ(t.characterShifts()[1], c.shiftB);
    ASSERT_EQ(t.lineGroups().size(), 1u);
    EXPECT_FLOAT_EQ(t.lineGroups()[0].offset, 40);
    ASSERT_EQ(t.images().size(), 1u);
    Engine::Image* pic = t.images()[0];
    // There is no loader and no place holder here, so without a sprite's proportions the picture
    // is a square of its width.
    EXPECT_EQ(dynamic_cast<Engine::RectTransform&>(pic->transform()).sizeDelta(), (Engine::Vec2{40, 40}));
    // The picture's left edge is where A ends, both moved alike; B starts where the picture ends.
    const Engine::TextGeometry g = Engine::LayoutTextGeometry(t, t.rectTransform()->rect(), 1);
    ASSERT_EQ(g.characters.size(), 2u);
    // The geometry is laid out from the plain "AB" and knows nothing of the picture's room, so the
    // shift is added by hand. Taking 20, half the width, from the picture's centre gives its left
    // edge.
    const float aRight = g.characters[0].cursorPos.x + g.characters[0].charWidth + c.shiftA;
    EXPECT_NEAR(X(pic) - 20, aRight, 1e-3);
    Destroy(&t.gameObject());
    Frames();
  }
}

TEST_F(Pictures, SpritesComeFromTheLoaderThenThePlaceHoldersAndPoolsAreReused) {
  auto named = [](const std::string& name) {
    auto s = std::make_shared<Engine::Sprite>();
    s->name = name;
    s->rect = {0, 0, 20, 10};
    return s;
  };
  auto& t = Make(R"(<quad name="coin" width=30 offset=2></quad>x<quad name="gem" width=50% offset=-1></quad>)",
                 Engine::TextAnchor::MiddleLeft, true);
  t.placeHolder = {named("gem"), named("spare")};
  // The loader is asked by name, and its sprite carries another name so that the test can tell it
  // from a place holder. For "gem" it returns null, which sends the widget to the place holder of
  // that name.
  t.funLoadSprite = [&](const std::string& name) { return name == "coin" ? named("coin-loaded") : nullptr; };
  Frames(2);
  ASSERT_EQ(t.images().size(), 2u);
  EXPECT_EQ(t.images()[0]->sprite()->name, "coin-loaded");
  EXPECT_EQ(t.images()[1]->sprite()->name, "gem");
  // A 2:1 sprite is half as high as wide; 50% of a 40 font is 20.
  EXPECT_EQ(dynamic_cast<Engine::RectTransform&>(t.images()[1]->transform()).sizeDelta(), (Engine::Vec2{20, 10}));
  t.SetText("just one <quad name=\"coin\" width=30 offset=0></quad>");
  Frames(2);
  ASSERT_EQ(t.images().size(), 2u) << "the pool keeps its images";
  EXPECT_TRUE(t.images()[0]->gameObject().activeSelf());
  // The new markup has one picture, so the second image is switched off rather than destroyed and
  // stays in the list for later use.
  EXPECT_FALSE(t.images()[1]->gameObject().activeSelf());
}

}  // namespace
