#include "UiFixture.hpp"

#include "engine/log/Log.hpp"
#include "engine/ui/Fonts.hpp"
#include "engine/ui/RichText.hpp"

using namespace UiTestSupport;

namespace {

TEST(RichText, TagsNestAndMalformedOnesShowAsText) {
  const Color red{1, 0, 0, 1};
  auto span = [](std::string t, std::optional<Color> c = {}, std::optional<float> size = {}, bool b = false, bool i = false) {
    return RichTextSpan{std::move(t), c, size, b, i};
  };
  struct Case {
    const char* input;
    std::vector<RichTextSpan> spans;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"plain text", {span("plain text")}},
      {"a<b>b</b>c", {span("a"), span("b", {}, {}, true), span("c")}},
      {"<color=#FF0000>red</color>!", {span("red", red), span("!")}},
      {"<color=#00FF0080>half</color>", {span("half", Color{0, 1, 0, 128 / 255.0f})}},
      {"<COLOR=red>x</COLOR>", {span("x", red)}},
      {"<size=20>big</size>", {span("big", {}, 20.0f)}},
      {"<b><color=#FF0000>x</color>y</b>", {span("x", red, {}, true), span("y", {}, {}, true)}},
      {"<i>it</i>", {span("it", {}, {}, false, true)}},
      {"<b>never closed", {span("<b>never closed")}},
      {"stray</b> close", {span("stray</b> close")}},
      {"<color=#zz0000>bad</color>", {span("<color=#zz0000>bad</color>")}},
      {"<color=#FFF>short</color>", {span("<color=#FFF>short</color>")}},
      {"<size=-3>x</size>", {span("<size=-3>x</size>")}},
      {"<b><i>x</b></i>", {span("<b>"), span("x</b>", {}, {}, false, true)}},
      {"1 < 2 > 0", {span("1 < 2 > 0")}},
      {"<unknown>tag</unknown>", {span("<unknown>tag</unknown>")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(ParseRichText(c.input), c.spans);
  }
}

TEST(FontChoice, ScriptOfCharacters) {
  struct Case {
    char32_t cp;
    std::optional<Script> script;
  };
  const Case cases[] = {{U'A', Script::Latin},  {U'я', Script::Latin}, {U'é', Script::Latin}, {U'漢', Script::CJK},
                        {U'あ', Script::CJK},   {U'カ', Script::CJK},  {U'한', Script::CJK},  {U'！', Script::CJK},
                        {U'ก', Script::Thai},   {U'7', std::nullopt},  {U' ', std::nullopt}, {U'—', std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.cp));
    EXPECT_EQ(Fonts::ScriptOf(c.cp), c.script);
  }
}

struct Texts : UiTest {
  GameObject* canvas = nullptr;
  Texts() {
    if (Fonts::FileFor(Script::Latin, false).empty()) return;
    UseScreen(400, 300, /*draw=*/true);
    canvas = MakeCanvas("C");
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    TextCache::Clear();
    TextCache::ResetStats();
  }
  Text& Label(const std::string& name, const std::string& s, Vec2 size, Vec2 pos = {0, 0}) {
    auto& t = Node(canvas, name, pos, size)->AddComponent<Text>();
    t.SetText(s);
    t.SetFontSize(20);
    return t;
  }
};

#define NEED_FONTS()                                                              \
  if (!canvas) GTEST_SKIP() << "no system font for Latin text (fonts-dejavu-core)"

TEST_F(Texts, RasterisedOncePerChangeNotPerFrame) {
  NEED_FONTS();
  Text& a = Label("A", "Likes 1,234", {200, 40}, {0, 60});
  Text& b = Label("B", "Likes 1,234", {200, 40}, {0, -60});
  Frames();
  EXPECT_EQ(TextCache::stats().misses, 1u) << "two texts alike share one texture";
  EXPECT_EQ(a.renderedTexture(), b.renderedTexture());
  Frames(9);
  EXPECT_EQ(TextCache::stats().misses, 1u);
  EXPECT_EQ(TextCache::stats().hits, 19u);

  struct Change {
    const char* what;
    std::function<void()> apply;
    uint64_t newRenders;
  };
  const std::vector<Change> changes = {
      {"content", [&] { a.SetText("Likes 1,235"); }, 1},
      {"same content again", [&] { a.SetText("Likes 1,235"); }, 0},
      {"colour of a plain text is a tint", [&] { a.SetColor({1, 0, 0, 1}); }, 0},
      {"font size", [&] { a.SetFontSize(24); }, 1},
      {"bold", [&] { a.SetFontStyle(FontStyle::Bold); }, 1},
      {"alignment", [&] { a.SetAlignment(TextAnchor::MiddleCenter); }, 1},
      {"wrap width (rect resized)", [&] { Rt(&a.gameObject()).SetSizeDelta({120, 40}); }, 1},
      {"back to a text already cached", [&] { b.SetText("Likes 1,235"); }, 0},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    uint64_t before = TextCache::stats().misses;
    c.apply();
    Frames(3);
    EXPECT_EQ(TextCache::stats().misses - before, c.newRenders);
  }
  // Rich text with its own colours is drawn in them: the base colour is baked in too.
  a.SetText("<color=#00FF00>+5</color> likes");
  Frames();
  uint64_t before = TextCache::stats().misses;
  a.SetColor({0, 0, 1, 1});
  Frames();
  EXPECT_EQ(TextCache::stats().misses - before, 1u);
}

TEST_F(Texts, WrapsAtSpacesOrBetweenCjkCharactersAndTruncates) {
  NEED_FONTS();
  Text& line = Label("Line", "One two three four five six seven eight", {1000, 100});
  float oneLine = line.preferredHeight();
  float width = line.preferredWidth();
  EXPECT_GT(oneLine, 15);
  EXPECT_LT(oneLine, 40);
  Rt(&line.gameObject()).SetSizeDelta({width / 2.5f, 100});
  EXPECT_GE(line.preferredHeight(), 3 * oneLine - 1) << "wrapped to three lines or more";
  EXPECT_NEAR(line.preferredWidth(), width, 0.01f) << "the one-line width does not depend on the box";

  line.SetText("one\ntwo\n\nfour");
  Rt(&line.gameObject()).SetSizeDelta({1000, 100});
  EXPECT_NEAR(line.preferredHeight(), 4 * oneLine, 1.5f) << "new lines, empty ones included";

  if (!Fonts::FileFor(Script::CJK, false).empty()) {
    Text& cjk = Label("Cjk", "牧場へようこそ動物を合体させよう", {1000, 100});
    float cjkLine = cjk.preferredHeight();
    Rt(&cjk.gameObject()).SetSizeDelta({cjk.preferredWidth() / 2.5f, 100});
    EXPECT_GE(cjk.preferredHeight(), 3 * cjkLine - 1) << "no spaces needed to wrap CJK text";
  }

  // Truncation keeps whole lines that fit the box.
  Text& box = Label("Box", "alpha beta gamma delta epsilon zeta eta theta iota kappa", {90, 2.5f * oneLine});
  Frames();
  ASSERT_TRUE(box.renderedTexture());
  EXPECT_LE(box.renderedTexture()->height(), static_cast<int>(2.5f * oneLine));
  EXPECT_GT(box.renderedTexture()->height(), static_cast<int>(1.5f * oneLine)) << "two lines kept";
}

TEST_F(Texts, EachScriptGetsItsOwnFont) {
  NEED_FONTS();
  std::string cjkFont = Fonts::FileFor(Script::CJK, false), thaiFont = Fonts::FileFor(Script::Thai, false);
  if (cjkFont.empty() || thaiFont.empty()) GTEST_SKIP() << "CJK or Thai font missing";
  TextStyle style;
  style.fontSize = 20;
  TextLayout l = LayoutText("Level 5 レベル สวัสดี", style, {1, 0, 0});
  ASSERT_EQ(l.lines.size(), 1u);
  std::vector<std::string> fonts;
  for (const auto& r : l.lines[0].runs) fonts.push_back(r.fontFile);
  EXPECT_EQ(fonts, (std::vector<std::string>{Fonts::FileFor(Script::Latin, false), cjkFont, thaiFont}));
  EXPECT_FALSE(l.missingFont);

  // Leading digits follow the first script of the string.
  TextLayout n = LayoutText("12 ตัว", style, {1, 0, 0});
  ASSERT_EQ(n.lines.size(), 1u);
  EXPECT_EQ(n.lines[0].runs.size(), 1u);
  EXPECT_EQ(n.lines[0].runs[0].fontFile, thaiFont);
}

TEST_F(Texts, AMissingFontIsReportedAndDrawsNothing) {
  NEED_FONTS();
  Fonts::SetFile(Script::Latin, false, "/nonexistent/NoSuchFont.ttf");
  Fonts::SetFile(Script::Latin, true, "/nonexistent/NoSuchFont.ttf");
  LogCapture log;
  Text& t = Label("T", "hello", {200, 40});
  Frames(2);
  EXPECT_EQ(log.Count("cannot open font /nonexistent/NoSuchFont.ttf", LogLevel::Error), 1) << "said once";
  EXPECT_FALSE(t.renderedTexture());
  Fonts::SetFile(Script::Latin, false, "");
  Fonts::SetFile(Script::Latin, true, "");
  Frames();
  EXPECT_TRUE(t.renderedTexture()) << "drawn again with the font back";
}

}  // namespace
