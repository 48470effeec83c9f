#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.hpp"
#include "engine/settings/Settings.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/config/TableCodec.hpp"

namespace codec = Common::GameCore::TableCodec;
using Common::GameCore::ConfigMgr;

namespace {

constexpr std::string_view kKey = "testkeyz";

struct TextCase {
  const char* label;
  std::string utf8;
  std::size_t units;  // UTF-16 code units, counted by hand
};

// The block edges are U+007F, U+0080, U+07FF, U+0800, U+D7FF, U+E000, U+FFFF and U+10FFFF: seven
// single units and one pair make 9. The emoji literal is split before "b" because b is a hex digit
// and would be read as part of the escape.
const TextCase kTexts[] = {
    {"empty", "", 0},
    {"ascii json", R"([{"key":1,"name":"click"}])", 26},
    {"chinese", "没有配置Message表", 12},
    {"thai with combining marks", "ภาษาไทย", 7},
    {"emoji are surrogate pairs", "a\xF0\x9F\x98\x80" "b\xF0\x9F\x90\x91", 6},
    {"block edges", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF", 9},
    {"mixed row", R"([{"key":7,"cn":"合成","th":"รวม","emoji":"🐑🐄"}])", 47},
};

}  // namespace

TEST(TableCodec, CountsUtf16UnitsAndAgreesWithTheUtf16Reference) {
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(codec::Utf16Length(c.utf8), c.units);
    auto units = codec::ToUtf16(c.utf8);
    ASSERT_TRUE(units);
    EXPECT_EQ(units->size(), c.units);
    EXPECT_EQ(codec::ToUtf8(*units), c.utf8);

    // The in-place transform on UTF-8 must equal the XOR done on UTF-16 code units.
    std::string scrambled = c.utf8;
    ASSERT_TRUE(codec::ScrambleInPlace(scrambled, kKey));
    // An ASCII key changes only the low seven bits of a unit. The limits between UTF-8 lengths and
    // around the surrogates are multiples of 128, so no character changes its byte count, which is
    // what makes working in place possible.
    EXPECT_EQ(scrambled.size(), c.utf8.size());
    auto key16 = codec::ToUtf16(kKey);
    EXPECT_EQ(codec::ToUtf16(scrambled), codec::Xor(*units, *key16));
    EXPECT_EQ(codec::Utf16Length(scrambled), c.units);
    // TextDecrypt is given the plain text here, so its result is the scrambled form, in UTF-16.
    EXPECT_EQ(ConfigMgr::TextDecrypt(c.utf8, kKey), codec::ToUtf16(scrambled));

    std::string twice = scrambled;
    ASSERT_TRUE(codec::ScrambleInPlace(twice, kKey));
    EXPECT_EQ(twice, c.utf8);
  }
}

TEST(TableCodec, KnownAnswers) {
  // 'q' = 0x71, 'j' = 0x6A, 'n' = 0x6E.
  std::string text = "\xE4\xB8\xAD" "a";  // U+4E2D 'a'
  ASSERT_TRUE(codec::ScrambleInPlace(text, "qjnoakjb"));
  // 0x4E2D ^ 0x71 = 0x4E5C, and 0x61 ^ 0x6A = 0x0B. The key advances once per character here, not
  // once per UTF-8 byte.
  EXPECT_EQ(codec::ToUtf16(text), std::u16string(u"\u4E5C\x0B"));

  // U+1F600 is D83D DE00; each half takes its own key unit: D83D^71, DE00^6A, then 'x'^'n'.
  std::string emoji = "\xF0\x9F\x98\x80x";
  ASSERT_TRUE(codec::ScrambleInPlace(emoji, "qjnoakjb"));
  EXPECT_EQ(codec::ToUtf16(emoji), std::u16string(u"\xD84C\xDE6A\x16"));

  // Any key length cycles: 'A'^1, 'A'^2, 'A'^3, 'A'^1.
  EXPECT_EQ(ConfigMgr::TextDecrypt("AAAA", "\x01\x02\x03"), std::u16string(u"@CB@"));
}

TEST(TableCodec, AsciiStaysAscii) {
  std::string text = R"([{"key":12,"name":"bgm","loop":true}])";
  ASSERT_TRUE(codec::ScrambleInPlace(text, kKey));
  // Two seven-bit values XOR to a seven-bit value. The cast matters: where char is signed, bytes
  // from 0x80 up would be negative and pass the comparison.
  for (char c : text) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

TEST(TableCodec, InvalidUtf8IsRefusedWithItsOffset) {
  struct Bad {
    const char* label;
    std::string bytes;
    std::size_t offset;
  };
  const Bad cases[] = {
      {"lone continuation", "ab\x80", 2},
      {"cut 3-byte sequence", "x\xE4\xB8", 1},
      {"overlong slash", "\xC0\xAF", 0},
      {"overlong 3-byte", "\xE0\x80\xAF", 0},
      {"encoded surrogate", "[\xED\xA0\x80]", 1},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"invalid lead byte", "ok\xF5\x80\x80\x80", 2},
      {"lead byte then ascii", "\xC3(", 0},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(codec::Utf16Length(c.bytes));
    EXPECT_FALSE(codec::ToUtf16(c.bytes));
    std::string text = c.bytes;
    Engine::Status scrambled = codec::ScrambleInPlace(text, kKey);
    EXPECT_FALSE(scrambled);
    EXPECT_EQ(scrambled.error(), "invalid UTF-8 at byte " + std::to_string(c.offset));
    Engine::LogCapture log;
    EXPECT_TRUE(ConfigMgr::TextDecrypt(c.bytes, kKey).empty());
    EXPECT_TRUE(log.Contains("not valid UTF-8", Engine::LogLevel::Error));
  }
}

TEST(TableCodec, UnpairedSurrogatesHaveNoUtf8Form) {
  // The three texts are a high half at the end, a low half without a high one before it, and a
  // high half followed by another high one.
  EXPECT_FALSE(codec::ToUtf8(u"a\xD800"));
  EXPECT_FALSE(codec::ToUtf8(u"\xDC00" "b"));
  EXPECT_FALSE(codec::ToUtf8(u"\xD800\xD800"));
}

TEST(TableCodec, KeysMustBeEightAsciiCharacters) {
  struct KeyCase {
    std::string key;
    bool ok;
  };
  const KeyCase cases[] = {
      {"testkeyz", true}, {"QJNO1234", true},           {"short", false},
      {"ninechars", false}, {std::string("abc\0defg", 8), false}, {"t\xC3\xA9stkey", false},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(codec::IsTableKey(c.key), c.ok) << c.key;

  struct Refused {
    std::string key;
    const char* reason;
  };
  for (const Refused& c : {Refused{"", "empty key"}, Refused{"k\xC3\xA9y", "the key is not ASCII"}}) {
    std::string text = "abc";
    Engine::Status scrambled = codec::ScrambleInPlace(text, c.key);
    EXPECT_EQ(scrambled.error(), c.reason) << c.key;
    EXPECT_EQ(text, "abc") << "a refused key leaves the text alone";
  }
}

TEST(TableCodec, SettingsKeyIsValidatedAndNeverLogged) {
  auto& settings = Engine::Settings::Instance();
  // Clears any key set earlier, so the first block really sees a missing setting.
  settings.Reset();
  {
    Engine::LogCapture log;
    EXPECT_FALSE(codec::SettingsKey());
    EXPECT_TRUE(log.Contains("tables.scrambleKey", Engine::LogLevel::Error));
  }
  // Six characters instead of eight: the error must name the setting without showing its value.
  settings.Merge({{"tables", {{"scrambleKey", "sekrit"}}}});
  {
    Engine::LogCapture log;
    EXPECT_FALSE(codec::SettingsKey());
    EXPECT_TRUE(log.Contains("tables.scrambleKey", Engine::LogLevel::Error));
    EXPECT_FALSE(log.Contains("sekrit"));
  }
  settings.Merge({{"tables", {{"scrambleKey", "testkeyz"}}}});
  EXPECT_EQ(codec::SettingsKey(), "testkeyz");
  // Settings is shared, so the key must not stay behind for tests that run later.
  settings.Reset();
}
