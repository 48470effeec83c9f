// Line breaking by the Unicode rules, over lines of the languages the game is read in: where a
// line may end (numbers, words and phrases stay whole, closing marks never start a line), and the
// laid-out lines at every width from a few characters to the whole text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Fonts.hpp"
#include "engine/ui/LineBreaks.hpp"
#include "engine/ui/TextLayout.hpp"
#include "engine/text/Utf8.hpp"

namespace {

using namespace Engine;

struct Case {
  const char* language;
  const char* text;
  std::vector<const char*> whole;        // never broken inside
  std::vector<const char*> breakBefore;  // a line may end right before each of these
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"ja", "あと03:58でプレゼント", {"03:58", "プレゼント"}, {}},
      {"ja", "遊んでくれてありがとう！プレゼントをどうぞ。", {"プレゼント", "ありがとう！", "どうぞ。"}, {}},
      {"ja", "牧場のスタートにささやかなプレゼント（もうすぐ）、どうぞ。", {"プレゼント", "スタート", "（もうすぐ）、"}, {}},
      // Kanji compounds with a suffix (化, 中, 的, 者, 後 after a count) or a prefix (再, 未, 全) stay whole.
      {"ja", "プレイヤー3で有効化しました！", {"有効化", "しました！"}, {"有効化"}},
      {"ja", "注文を発送準備中です。もう少し待ってね", {"発送準備中です。", "注文を"}, {"発送準備中"}},
      {"ja", "5分後に再試行してください", {"5分後に", "再試行"}, {"再試行"}},
      {"ja", "初心者向けの具体的なヒントと未使用の全自動モード", {"初心者向けの", "具体的な", "未使用の", "全自動"}, {"具体的な"}},
      {"ja", "進行状況を保存できません。利用規約と効果音", {"進行状況を", "利用規約と", "効果音"}, {"利用規約"}},
      {"zh", "礼物将在03:58后送达。请稍候，谢谢！", {"03:58", "达。", "候，", "谢！"}, {}},
      {"zh", "送你一份開啟牧場的小禮物！", {"物！"}, {}},
      {"ko", "다음 선물까지 03:58 남았어요.", {"선물까지", "03:58", "남았어요."}, {"선물까지", "03:58", "남았어요."}},
      {"th", "ขอบคุณที่เล่นนะ! นี่คือของขวัญสำหรับคุณ", {"ขอบคุณ", "สำหรับ"}, {"นี่"}},
      {"th", "กดเพื่อรับรางวัลของคุณ", {"เพื่อ", "รางวัล"}, {}},
      {"de", "Automatisches Zusammenführen für 12 Min.", {"Zusammenführen", "Automatisches", "12"}, {"Zusammenführen", "für"}},
      {"ru", "Как это работает", {"работает"}, {"это", "работает"}},
  };
  return cases;
}

// Code point index of every occurrence of `part` in `text`, with its length in code points.
std::vector<std::pair<size_t, size_t>> Find(const std::string& text, const std::string& part) {
  std::vector<std::pair<size_t, size_t>> out;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    out.emplace_back(Utf8::CodePointCount(text.substr(0, at)), Utf8::CodePointCount(part));
  }
  return out;
}

// No line starts with these: closing punctuation, and Thai vowels that follow their consonant.
bool NeverStartsALine(char32_t cp) {
  static const std::u32string marks = U"。、）！？」，．：ะาำๆ";
  return marks.find(cp) != std::u32string::npos || Fonts::IsCombiningMark(cp);
}

TEST(LineBreaks, NumbersWordsAndPhrasesStayWholeAndClosingMarksNeverStartALine) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.text);
    const LineBreaks::Opportunities o = LineBreaks::Find(c.text, c.language);
    const std::string text = c.text;
    ASSERT_EQ(o.preferred.size(), Utf8::CodePointCount(text));
    ASSERT_EQ(o.allowed.size(), o.preferred.size());
    for (const char* w : c.whole) {
      auto hits = Find(text, w);
      ASSERT_FALSE(hits.empty()) << w;
      for (auto [at, n] : hits) {
        for (size_t i = at + 1; i < at + n; ++i) EXPECT_FALSE(o.preferred[i]) << "break inside " << w << " at " << i;
      }
    }
    for (const char* b : c.breakBefore) {
      auto hits = Find(text, b);
      ASSERT_FALSE(hits.empty()) << b;
      EXPECT_TRUE(o.preferred[hits.front().first]) << "no break before " << b;
    }
    size_t i = 0;
    for (size_t pos = 0; pos < text.size(); ++i) {
      char32_t cp = Utf8::Next(text, pos);
      if (NeverStartsALine(cp)) EXPECT_FALSE(o.allowed[i]) << "a line may start with code point " << i;
      EXPECT_LE(o.preferred[i], o.allowed[i]) << "a preferred break the rules do not allow, at " << i;
    }
    // Somewhere to break at all: every case is longer than one phrase.
    EXPECT_NE(std::count(o.preferred.begin(), o.preferred.end(), 1), 0);
  }
}

TEST(LineBreaks, JapaneseIsBrokenAsJapaneseWhateverTheDeviceLanguage) {
  const char* text = "遊んでくれてありがとう！プレゼントをどうぞ。";
  EXPECT_EQ(LineBreaks::Find(text, "en").preferred, LineBreaks::Find(text, "ja").preferred);
  // Without kana, Han text is broken between characters (Chinese).
  const LineBreaks::Opportunities zh = LineBreaks::Find("礼物将在后送达", "en");
  EXPECT_EQ(std::count(zh.preferred.begin(), zh.preferred.end(), 1), 6);
  // Malformed bytes still get one entry per decoded code point.
  EXPECT_EQ(LineBreaks::Find("ab\xff\xfe cd", "en").allowed.size(), 7u);
  EXPECT_TRUE(LineBreaks::Find("", "en").allowed.empty());
}

// What the lines of a layout read, spaces left out (line ends drop them).
std::vector<std::string> Lines(const TextLayout& l) {
  std::vector<std::string> out;
  for (const TextLine& line : l.lines) {
    std::string s;
    for (const TextRun& r : line.runs) s += r.text;
    std::string bare;
    for (char ch : s) {
      if (ch != ' ') bare += ch;
    }
    out.push_back(bare);
  }
  return out;
}

TEST(LineBreaks, LaidOutLinesKeepTheRulesAtEveryWidth) {
  for (Script s : {Script::Latin, Script::Japanese, Script::Chinese, Script::Korean, Script::Thai}) {
    if (Fonts::FileFor(s, false).empty()) GTEST_SKIP() << "a system font is missing (scripts/install-deps.sh)";
  }
  TextStyle style;
  style.fontSize = 20;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.text);
    std::string bare;
    for (char ch : std::string(c.text)) {
      if (ch != ' ') bare += ch;
    }
    const int full = LayoutText(c.text, style, {1, 0, 0}).width;
    ASSERT_GT(full, 0);
    for (int width = full / 8; width <= full; width += std::max(1, full / 40)) {
      SCOPED_TRACE(width);
      const TextLayout l = LayoutText(c.text, style, {1, width, 0});
      const std::vector<std::string> lines = Lines(l);
      std::string joined;
      for (const std::string& line : lines) joined += line;
      ASSERT_EQ(joined, bare) << "text lost or doubled";
      for (size_t k = 0; k < lines.size(); ++k) {
        size_t pos = 0;
        const char32_t first = Utf8::Next(lines[k], pos);
        // (A box narrower than a word breaks it anywhere; best fit then takes a smaller size.)
        if (k > 0 && !l.brokeWords) EXPECT_FALSE(NeverStartsALine(first)) << "line " << k << " starts with a closing mark: " << lines[k];
      }
      // A part that fits the line is never split over two.
      for (const char* w : c.whole) {
        if (l.brokeWords) break;
        if (LayoutText(w, style, {1, 0, 0}).width > width) continue;
        bool onOneLine = false;
        for (const std::string& line : lines) onOneLine = onOneLine || line.find(w) != std::string::npos;
        EXPECT_TRUE(onOneLine) << w << " split";
      }
      if (width == full) EXPECT_EQ(lines.size(), 1u);
      if (!l.brokeWords) {
        for (size_t k = 0; k < lines.size(); ++k) EXPECT_LE(l.lines[k].width, width) << lines[k];
      }
    }
  }
}

}  // namespace
