/*
 * Checks text from markup to pixels: tag parsing, the choice of font for each character, line
 * layout, and the cache of rendered textures. The parser, script and cache byte tests call static
 * functions directly, while the rest run on a fixture with a drawing front end and a canvas, and
 * lay text out either directly or through labels drawn by running frames. The cache, its counters,
 * the font files and the device language are static state shared by the tests, so the fixture
 * clears the cache and counters first, and tests that alter the rest put it back.
 */
#include "UiFixture.hpp"

#include <set>

#include "engine/device/Device.hpp"
#include "engine/log/Log.hpp"
#include "engine/ui/Fonts.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/TextLayout.hpp"

using namespace UiTestSupport;

namespace {

TEST(RichText, TagsNestAndMalformedOnesShowAsText) {
  const Color red{1, 0, 0, 1};
  // Arguments follow the field order of RichTextSpan: text, colour, size, bold, italic. An empty
  // colour or size means no tag set it, which differs from a tag that sets the default value.
  auto span = [](std::string t, std::optional<Color> c = {}, std::optional<float> size = {}, bool b = false, bool i = false) {
    return RichTextSpan{std::move(t), c, size, b, i};
  };
  struct Case {
    const char* input;
    std::vector<RichTextSpan> spans;
  };
  // A tag counts only if it is well formed and closed in the right order; otherwise its characters
  // stay in the text. In "<b><i>x</b></i>" the innermost open tag is <i>, so </b> matches nothing
  // and is shown, </i> closes the italics around "x</b>", and <b> is left unclosed and shown too.
  // The alpha in #00FF0080 is hex 80, which is 128 of 255.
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
  // Cyrillic and Greek count as Latin, and half-width katakana as Japanese. Full-width punctuation
  // belongs to CJK in general. Digits, spaces and the dash have no script of their own, so layout
  // must take their font from the text around them.
  const Case cases[] = {{U'A', Script::Latin},     {U'я', Script::Latin},      {U'é', Script::Latin},  {U'λ', Script::Latin},
                        {U'漢', Script::CJK},       {U'あ', Script::Japanese},  {U'カ', Script::Japanese}, {U'ｶ', Script::Japanese},
                        {U'ー', Script::Japanese},  {U'한', Script::Korean},    {U'ㄱ', Script::Korean}, {U'！', Script::CJK},
                        {U'。', Script::CJK},       {U'ก', Script::Thai},       {U'7', std::nullopt},  {U' ', std::nullopt},
                        {U'—', std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.cp));
    EXPECT_EQ(Fonts::ScriptOf(c.cp), c.script);
  }
}

// With no Latin font the constructor returns early and leaves canvas null, which is what
// NEED_FONTS tests; a test that uses Label must check it first.
struct Texts : UiTest {
  GameObject* canvas = nullptr;
  Texts() {
    if (Fonts::FileFor(Script::Latin, false).empty()) return;
    UseScreen(400, 300, /*draw=*/true);
    canvas = MakeCanvas("C");
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    // The fixture's canvases otherwise scale from a 1080 x 1920 reference. Constant pixel size
    // keeps the 400 x 300 screen from shrinking the text, so label sizes can be compared with
    // texture sizes.
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    // Entries left by an earlier test would turn expected misses into hits.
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

// Text blocks no text shows any more are kept up to a number of bytes, the least recent going first;
// one a text still shows is never let go over the bytes (the next text of the same key shares it).
TEST(TextCacheBytes, LetsGoOfTheLeastRecentTextsNoneShows) {
  TextCache::Clear();
  // One block is 10 x 10 pixels of 4 bytes, so 400 bytes, and the capacity of 1200 bytes holds
  // exactly three.
  const size_t block = 10 * 10 * 4;
  TextCache::SetCapacity(2048, 3 * block);
  const std::vector<uint8_t> px(block, 255);
  auto entry = [&] {
    TextCache::Entry e;
    e.texture = Texture::FromPixels(10, 10, px.data());
    return e;
  };
  // Keeping the returned pointer is what makes this entry count as shown. The pointers of the
  // other inserts are dropped at once, which leaves those entries free to go.
  TextCache::EntryPtr shown = TextCache::Insert("shown", entry());
  TextCache::Insert("old", entry());
  TextCache::Insert("recent", entry());
  ASSERT_EQ(TextCache::size(), 3u);
  // The fourth block brings the total to 1600 bytes, so one has to go. "shown" is the oldest but
  // is held, so the choice falls on "old".
  TextCache::Insert("new", entry());
  EXPECT_FALSE(TextCache::Find("old")) << "the least recent text none shows goes";
  EXPECT_EQ(TextCache::Find("shown"), shown) << "older still, but shown";
  // A find also renews an entry's place in the order. After these lookups "new" is the least
  // recent, so inserting "newer" pushes it out although it was inserted after "recent".
  EXPECT_TRUE(TextCache::Find("recent"));
  TextCache::Insert("newer", entry());
  EXPECT_FALSE(TextCache::Find("new")) << "less recent than recent, found just now";
  EXPECT_EQ(TextCache::Find("shown"), shown);
  TextCache::SetCapacity(2048, 0);
  EXPECT_EQ(TextCache::size(), 1u) << "no bytes for texts none shows";
  EXPECT_EQ(TextCache::Find("shown"), shown);
  shown.reset();
  // The capacity is set again so that the cache trims itself after the last outside pointer is
  // gone.
  TextCache::SetCapacity(2048, 0);
  EXPECT_EQ(TextCache::size(), 0u) << "once nothing shows it, it goes like the rest";
  // Leaves room for 4 MiB again, since the capacity outlives this test.
  TextCache::SetCapacity(2048, 4u << 20);
  TextCache::Clear();
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test would go on.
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
  // Two labels over ten frames make 20 lookups: the first one misses and the other 19 hit.
  EXPECT_EQ(TextCache::stats().hits, 19u);

  struct Change {
    const char* what;
    std::function<void()> apply;
    uint64_t newRenders;
  };
  // The cases run in order on the same two labels and build on each other. The last one costs
  // nothing because b still has size 20, the plain style and the 200 wide box, which is just how a
  // was rendered in the first case; a's later colour does not matter, as it is only a tint.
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
    // The counters run on through the whole test, so each case is measured as a difference.
    uint64_t before = TextCache::stats().misses;
    c.apply();
    Frames(3);
    EXPECT_EQ(TextCache::stats().misses - before, c.newRenders);
  }
  // Rich text with its own colours is drawn in them: the base colour is baked in too.
  a.SetText("<color=#00FF00>+5</color> likes");
  Frames();
  // Counted after a frame has rendered the new rich text, so that only the change of base colour
  // is measured.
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
  // Each line now holds at most 0.4 of the full width. Two lines would hold about 0.8 of it, so a
  // third is needed. The preferred sizes are read without running a frame, so they must follow the
  // new box at once.
  Rt(&line.gameObject()).SetSizeDelta({width / 2.5f, 100});
  EXPECT_GE(line.preferredHeight(), 3 * oneLine - 1) << "wrapped to three lines or more";
  EXPECT_NEAR(line.preferredWidth(), width, 0.01f) << "the one-line width does not depend on the box";

  line.SetText("one\ntwo\n\nfour");
  Rt(&line.gameObject()).SetSizeDelta({1000, 100});
  EXPECT_NEAR(line.preferredHeight(), 4 * oneLine, 1.5f) << "new lines, empty ones included";

  if (!Fonts::FileFor(Script::CJK, false).empty()) {
    // The string has no spaces, so a layout that breaks only at spaces would keep it on one line
    // and fail the height check.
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

TEST_F(Texts, ANoBreakSpaceKeepsANumberWithItsUnit) {
  NEED_FONTS();
  TextStyle style;
  style.fontSize = 30;
  auto firstLine = [&](const std::string& text, int width) {
    // The second number is the wrap width; 0, as used below for measuring, lays the text out
    // without wrapping.
    TextLayout l = LayoutText(text, style, {1, width, 0});
    std::string first;
    if (!l.lines.empty()) {
      // A line can be split into several runs, so its text is put together from all of them.
      for (const auto& run : l.lines[0].runs) first += run.text;
    }
    return std::make_pair(first, l.lines.size());
  };
  // Room for "up to 3" but not for "up to 3 h".
  const int room =
      (LayoutText("up to 3", style, {1, 0, 0}).width + LayoutText("up to 3 h", style, {1, 0, 0}).width) / 2;
  auto [plain, plainLines] = firstLine("up to 3 h", room);
  EXPECT_EQ(plainLines, 2u);
  // Only the first seven characters are compared, so a space kept at the end of the line does not
  // matter.
  EXPECT_EQ(plain.substr(0, 7), "up to 3") << "an ordinary space breaks";
  auto [kept, keptLines] = firstLine("up to 3\u00a0h", room);
  EXPECT_EQ(keptLines, 2u);
  // With the no-break space "3 h" is one unit: the first line ends after "to" and the second takes
  // the number and the unit.
  EXPECT_EQ(kept.find('3'), std::string::npos) << "the number moved down with its unit: " << kept;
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
  for (const auto& r : l.lines[0].runs) {
    // Neighbouring runs in the same font are merged, so the check is about the order of faces and
    // not about how many runs the layout makes.
    if (fonts.empty() || fonts.back() != r.fontFile) fonts.push_back(r.fontFile);
  }
  // The space between the kana and the Thai word must take a neighbour's face; drawn in the Latin
  // one, it would add a fourth entry.
  EXPECT_EQ(fonts, (std::vector<std::string>{Fonts::FileFor(Script::Latin, false), Fonts::FileFor(Script::Japanese, false), thaiFont}));
  EXPECT_FALSE(l.missingFont);

  // Leading digits follow the first script of the string.
  TextLayout n = LayoutText("12 ตัว", style, {1, 0, 0});
  ASSERT_EQ(n.lines.size(), 1u);
  ASSERT_FALSE(n.lines[0].runs.empty());
  for (const auto& r : n.lines[0].runs) EXPECT_EQ(r.fontFile, thaiFont) << r.text;

  // Hangul has its own face; Han before kana takes the kana's face.
  TextLayout ko = LayoutText("목장", style, {1, 0, 0});
  ASSERT_EQ(ko.lines.size(), 1u);
  EXPECT_EQ(ko.lines[0].runs[0].fontFile, Fonts::FileFor(Script::Korean, false));
  TextLayout ja = LayoutText("牧場へ", style, {1, 0, 0});
  ASSERT_EQ(ja.lines.size(), 1u);
  // A single run shows that the Han characters and the kana after them were not split between two
  // faces.
  ASSERT_EQ(ja.lines[0].runs.size(), 1u);
  EXPECT_EQ(ja.lines[0].runs[0].fontFile, Fonts::FileFor(Script::Japanese, false));
}

// Han characters are drawn in the face of the language the player reads, and beside kana or hangul
// in theirs, so one word never mixes two faces.
TEST_F(Texts, HanFollowsTheLanguageAndItsNeighbours) {
  NEED_FONTS();
  const SystemLanguage before = Device::Language();
  struct Case {
    SystemLanguage language;
    Script face;
  };
  const Case cases[] = {{SystemLanguage::Japanese, Script::Japanese},
                        {SystemLanguage::ChineseTraditional, Script::Chinese},
                        {SystemLanguage::English, Script::Chinese}};
  // Gathers the generation number seen under each language; a repeated number would make the set
  // smaller than the list of cases.
  std::set<int> generations;
  for (const auto& c : cases) {
    SCOPED_TRACE(Device::LanguageCode(c.language));
    Device::SetLanguage(c.language);
    generations.insert(Fonts::generation());
    TextStyle style;
    style.fontSize = 20;
    TextLayout han = LayoutText("牧場", style, {1, 0, 0});
    ASSERT_EQ(han.lines.size(), 1u);
    ASSERT_FALSE(han.lines[0].runs.empty());
    EXPECT_EQ(han.lines[0].runs[0].fontFile, Fonts::FileFor(c.face, false));
    // Kana on both sides outweigh the language, so the Han characters here stay in the Japanese
    // face even when the same two characters alone get the Chinese one.
    TextLayout mixed = LayoutText("ようこそ牧場へ", style, {1, 0, 0});
    ASSERT_EQ(mixed.lines.size(), 1u);
    for (const auto& r : mixed.lines[0].runs) EXPECT_EQ(r.fontFile, Fonts::FileFor(Script::Japanese, false)) << r.text;
  }
  EXPECT_EQ(generations.size(), std::size(cases)) << "cached renders of Han text are keyed by the language";
  // The language is global, so it is put back for the tests that follow.
  Device::SetLanguage(before);
}

TEST_F(Texts, DigitsTakeEqualCellsAndMissingGlyphsAFallbackFace) {
  NEED_FONTS();
  TextStyle style;
  style.fontSize = 30;
  auto width = [&](const char* s) { return LayoutText(s, style, {1, 0, 0}).width; };
  // In a proportional face "1" is narrower than "8", so equal widths show that each digit gets a
  // cell of the same size.
  EXPECT_EQ(width("1111"), width("8888"));
  EXPECT_EQ(width("x1x"), width("x0x"));
  TextLayout one = LayoutText("1", style, {1, 0, 0});
  ASSERT_EQ(one.lines.size(), 1u);
  ASSERT_EQ(one.lines[0].runs.size(), 1u);
  const TextRun& r = one.lines[0].runs[0];
  EXPECT_GE(r.inset, 0);
  // The inset is the space before the glyph, and the same space is needed after it. In a cell 18
  // wide, for example, an inset of 4 leaves 10 for the glyph.
  EXPECT_LE(r.inset * 2, r.width) << "the glyph is centred in its cell";
  TextStyle proportional = style;
  proportional.tabularDigits = false;
  // Whether the digits differ in width depends on the installed font, so the expected inset is
  // chosen by measuring with equal cells turned off.
  if (LayoutText("1111", proportional, {1, 0, 0}).width == LayoutText("8888", proportional, {1, 0, 0}).width) {
    EXPECT_EQ(r.inset, 0) << "a face with equal digits needs no inset";
  } else {
    EXPECT_GT(r.inset, 0);
  }
  // Digits inside a word keep it whole when wrapping.
  TextLayout wrapped = LayoutText("ab12cd ef", style, {1, width("ab12c"), 0});
  ASSERT_GE(wrapped.lines.size(), 1u);
  std::string first;
  for (const auto& run : wrapped.lines[0].runs) first += run.text;
  EXPECT_NE(first, "ab") << "no line break between a letter and a digit";

  // A symbol the rounded face lacks (a check mark) is drawn from the wide-coverage face.
  TextLayout mark = LayoutText("ok \u2713", style, {1, 0, 0});
  ASSERT_EQ(mark.lines.size(), 1u);
  EXPECT_EQ(mark.lines[0].runs.back().fontFile, Fonts::FileFor(Script::Symbols, false));
  EXPECT_EQ(mark.lines[0].runs.front().fontFile, Fonts::FileFor(Script::Latin, false));
}

// A best-fit label shrinks until its longest word fits on a line rather than keep a larger size by
// breaking that word between its letters.
TEST_F(Texts, BestFitKeepsWordsWhole) {
  NEED_FONTS();
  Text& t = Label("Fit", "Verschmelzen", {100, 80});
  t.SetHorizontalOverflow(HorizontalWrapMode::Wrap);
  t.SetResizeTextForBestFit(true);
  t.SetResizeTextRange(6, 60);
  Frames();
  ASSERT_TRUE(t.renderedTexture());
  EXPECT_LE(t.renderedTexture()->width(), 100);
  // Text that broke the word could also stay within 100 pixels in width, so the height is needed
  // to show that it is on one line.
  EXPECT_LT(t.renderedTexture()->height(), 40) << "one line, not the word broken over several";
  TextStyle style;
  style.fontSize = 30;
  // brokeWords is what tells a size that splits a word from one that at most wraps at a space: at
  // size 30 the long word does not fit in 100, while "Auto merge" stays whole in 200.
  EXPECT_TRUE(LayoutText("Verschmelzen", style, {1, 100, 0}).brokeWords);
  EXPECT_FALSE(LayoutText("Auto merge", style, {1, 200, 0}).brokeWords);
}

TEST_F(Texts, AMissingFontIsReportedAndDrawsNothing) {
  NEED_FONTS();
  Fonts::SetFile(Script::Latin, false, "/nonexistent/NoSuchFont.ttf");
  Fonts::SetFile(Script::Latin, true, "/nonexistent/NoSuchFont.ttf");
  // Capturing starts before the label is first drawn, because the error is logged only once and
  // would otherwise be missed.
  LogCapture log;
  Text& t = Label("T", "hello", {200, 40});
  Frames(2);
  EXPECT_EQ(log.Count("cannot open font /nonexistent/NoSuchFont.ttf", LogLevel::Error), 1) << "said once";
  EXPECT_FALSE(t.renderedTexture());
  Fonts::SetFile(Script::Latin, false, "");
  Fonts::SetFile(Script::Latin, true, "");
  // Nothing on the label itself has changed, so the change of font file alone must make it render
  // again; a remembered failure must not stick.
  Frames();
  EXPECT_TRUE(t.renderedTexture()) << "drawn again with the font back";
}

}  // namespace
