/*
 * Fixes the stored form of preferences and the rules for reading them back, including what happens
 * when a value, the key material or the store itself is bad. A key is stored as its MD5 hex; a
 * value becomes text, is padded with zeros, encrypted with AES-CBC and written as Base64. The
 * manager also keeps a memory copy of what the run has read or set, so tests call Restart() when a
 * read has to come from the store, and plant values directly in Store() to go round the manager.
 * No Runtime runs here, and a write can be seen in the store as soon as the setter returns.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <clocale>
#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <locale>
#include <regex>

#include "PrefsFixture.hpp"
#include "engine/log/Log.hpp"
#include "engine/store/MemoryStore.hpp"
#include "engine/store/SqliteStore.hpp"

using Common::GameCore::CommonPrefsMgr;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Crypto::Md5Hex;
using PastureTest::PrefsTest;

namespace {

class CommonPrefs : public PrefsTest {};

// The literal hash pins the key format itself: a changed hash would orphan stored entries even if
// GetHash and the store still agreed with each other. The text "5" is one byte, padded to 16, so
// one block. The second read comes after Restart() and has to decrypt what was stored.
TEST_F(CommonPrefs, SetIntStoresHashedKeyAndOneEncryptedBlockAndSurvivesRestart) {
  EXPECT_TRUE(Prefs().SetInt("k", 5));
  EXPECT_EQ(CommonPrefsMgr::GetHash("k"), "8ce4b16b22b58894aa86c421e8759df3");
  EXPECT_EQ(Store().Keys(), std::vector<std::string>{"8ce4b16b22b58894aa86c421e8759df3"});
  auto stored = Store().Get("8ce4b16b22b58894aa86c421e8759df3");
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, EncryptedByTest("5"));
  EXPECT_EQ(Engine::Crypto::Base64Decode(*stored)->size(), 16u);
  EXPECT_EQ(Prefs().GetInt("k", 0), 5);
  Restart();
  EXPECT_EQ(Prefs().GetInt("k", 0), 5);
}

// Zero padding fills up to the next multiple of 16 and adds nothing to a text that already fits:
// 16 bytes stay one block, 17 become 32 bytes, and an empty text has no block at all. The text
// with the two Chinese characters is 6 + 8 = 14 bytes, again one block.
TEST_F(CommonPrefs, CipherTextIsWholeZeroPaddedBlocks) {
  struct Case {
    std::string value;
    size_t blocks;
    std::string readBack;
  } cases[] = {
      {"", 0, ""},
      {"a", 1, "a"},
      {std::string(16, 'x'), 1, std::string(16, 'x')},
      {std::string(17, 'x'), 2, std::string(17, 'x')},
      {std::string(32, 'y'), 2, std::string(32, 'y')},
      {"\xE7\x89\xA7\xE5\x9C\xBA pasture", 1, "\xE7\x89\xA7\xE5\x9C\xBA pasture"},
      // Zero padding cannot tell a value's own trailing NULs from the padding.
      {std::string("ab\0\0", 4), 1, "ab"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string key = "text" + std::to_string(i);
    EXPECT_TRUE(Prefs().SetString(key, cases[i].value));
    auto stored = Store().Get(Md5Hex(key));
    ASSERT_TRUE(stored);
    EXPECT_EQ(Engine::Crypto::Base64Decode(*stored)->size(), 16 * cases[i].blocks) << i;
    // Encrypting the same text again gives the same result under the same key and IV, which is
    // what makes a direct comparison possible here and in the other tests.
    EXPECT_EQ(*stored, Prefs().Encrypt(cases[i].value));
    EXPECT_EQ(Prefs().Decrypt(*stored), cases[i].readBack);
  }
  Restart();
  // The empty text must read back as empty and not as "default": a stored empty value is a value,
  // not a missing key.
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Prefs().GetString("text" + std::to_string(i), "default"), cases[i].readBack) << i;
  }
}

// The first default given for a missing key, here 3, answers later reads in the same run, even
// those that bring another default. After Restart() the memory is gone and the 7 counts.
TEST_F(CommonPrefs, MissingKeyRemembersTheFirstDefaultForTheRun) {
  EXPECT_EQ(Prefs().GetInt("new", 3), 3);
  EXPECT_EQ(Prefs().GetInt("new", 7), 3);
  EXPECT_EQ(Prefs().GetString("fresh", "first"), "first");
  EXPECT_EQ(Prefs().GetString("fresh", "second"), "first");
  // Remembering is not storing.
  EXPECT_FALSE(Prefs().HasKey("new"));
  EXPECT_TRUE(Store().Keys().empty());
  Restart();
  EXPECT_EQ(Prefs().GetInt("new", 7), 7);
}

// PeekString gives the value without changing what later reads return. It has no default, so an
// absent and an unreadable entry both come back as nothing.
TEST_F(CommonPrefs, PeekShowsWhatTheRunSeesWithoutRememberingAnything) {
  Store().Set(Md5Hex("stored"), EncryptedByTest("12"));
  Store().Set(Md5Hex("broken"), "%%%");
  EXPECT_EQ(Prefs().PeekString("stored"), "12");
  EXPECT_FALSE(Prefs().PeekString("absent"));
  EXPECT_FALSE(Prefs().PeekString("broken"));
  // Peeking remembered no default, so the first read still decides it.
  EXPECT_EQ(Prefs().GetInt("absent", 7), 7);
  // Now that GetInt has remembered its default, peeking shows it too, in its text form.
  EXPECT_EQ(Prefs().PeekString("absent"), "7");
  // A peeked entry that goes away before the run reads it is gone for the run too.
  Prefs().DeleteKey("stored");
  EXPECT_EQ(Prefs().GetInt("stored", 0), 0);
}

// A bool is kept as the integer text "1" or "0". Reading goes through the integer rules: any
// integer but 0 is true, while text that is no integer, such as "true" or an empty one, leaves the
// answer to the default. That is why "true" stands in the table with both defaults.
TEST_F(CommonPrefs, BoolIsStoredAsOneOrZeroAndAnyNonZeroIntReadsTrue) {
  Prefs().SetBool("b", true);
  Prefs().SetBool("f", false);
  // StoredPlain shows the decrypted block with its padding still on: one character and 15 zero
  // bytes.
  EXPECT_EQ(StoredPlain("b"), std::string("1") + std::string(15, '\0'));
  EXPECT_EQ(StoredPlain("f"), std::string("0") + std::string(15, '\0'));
  struct Case {
    const char* stored;
    bool defaultValue;
    bool expected;
  } cases[] = {{"2", false, true},     {"-1", false, true},  {"0", true, false}, {"1", false, true},
               {"true", false, false}, {"true", true, true}, {"", true, true}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    Store().Set(Md5Hex("raw" + std::to_string(i)), EncryptedByTest(cases[i].stored));
  }
  // The raw entries were put in behind the manager; the restart makes sure the reads below find no
  // memory copy.
  Restart();
  EXPECT_TRUE(Prefs().GetBool("b", false));
  EXPECT_FALSE(Prefs().GetBool("f", true));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Prefs().GetBool("raw" + std::to_string(i), cases[i].defaultValue), cases[i].expected)
        << "stored \"" << cases[i].stored << "\"";
  }
}

// Deleting and wiping remove entries from the store but leave the memory copy, so HasKey says no
// while GetInt still gives 5 and GetString still gives "text". The defaults show up after
// Restart(). Code that needs a value gone within the run cannot rely on DeleteKey for a key that
// was already read or set.
TEST_F(CommonPrefs, DeleteAndCleanTouchTheStoreOnlyUntilTheNextStart) {
  Prefs().SetInt("k", 5);
  Prefs().SetString("s", "text");
  ASSERT_EQ(Prefs().GetInt("k", 0), 5);
  Prefs().DeleteKey("k");
  EXPECT_FALSE(Prefs().HasKey("k"));
  EXPECT_TRUE(Prefs().HasKey("s"));
  EXPECT_EQ(Prefs().GetInt("k", 0), 5);

  // Wiping takes every entry, also those some other module wrote straight into the store.
  Store().Set("written-by-someone-else", "x");
  Prefs().CleanRecord();
  EXPECT_TRUE(Store().Keys().empty());
  EXPECT_FALSE(Prefs().HasKey("s"));
  EXPECT_EQ(Prefs().GetString("s", ""), "text");

  Restart();
  EXPECT_EQ(Prefs().GetInt("k", 0), 0);
  EXPECT_EQ(Prefs().GetString("s", "gone"), "gone");
}

// HasKey looks at the store, while reads prefer the memory copy, so the two can disagree in both
// directions: a remembered default is no entry, and an entry that arrives later is not read.
TEST_F(CommonPrefs, HasKeyAsksTheStoreNotTheMemoryCopy) {
  Store().Set(Md5Hex("other"), EncryptedByTest("9"));
  EXPECT_TRUE(Prefs().HasKey("other"));
  Prefs().GetInt("unset", 1);
  EXPECT_FALSE(Prefs().HasKey("unset"));
  // Written behind the manager's back after it remembered a default: HasKey sees it, reads do not.
  Store().Set(Md5Hex("unset"), EncryptedByTest("2"));
  EXPECT_TRUE(Prefs().HasKey("unset"));
  EXPECT_EQ(Prefs().GetInt("unset", 1), 1);
}

// Each case writes a number, names the exact text it must be stored as, and checks what is read
// back. The text is a format that existing stores depend on, so a number that merely survives the
// round trip is not enough.
TEST_F(CommonPrefs, NumbersHaveLocaleFreeTextFormsAndRoundTrip) {
  struct Case {
    std::function<void()> write;
    std::function<void()> check;
    const char* key;
    const char* text;
  };
  const float maxFloat = std::numeric_limits<float>::max();
  // Floats keep seven significant digits and doubles fifteen, so some values come back changed:
  // 1/3 returns as 0.333333333333333, and the largest float as 3.402823E+38, which is rounded down
  // and therefore still finite. Exponents have a sign and at least two digits, as in E-07.
  std::vector<Case> cases = {
      {[] { Prefs().SetInt("i1", -2147483647 - 1); }, [] { EXPECT_EQ(Prefs().GetInt("i1", 0), INT32_MIN); }, "i1",
       "-2147483648"},
      {[] { Prefs().SetInt("i2", 2147483647); }, [] { EXPECT_EQ(Prefs().GetInt("i2", 0), INT32_MAX); }, "i2",
       "2147483647"},
      {[] { Prefs().SetLong("l1", INT64_MIN); }, [] { EXPECT_EQ(Prefs().GetLong("l1", 0), INT64_MIN); }, "l1",
       "-9223372036854775808"},
      {[] { Prefs().SetLong("l2", 1703318400123); }, [] { EXPECT_EQ(Prefs().GetLong("l2", 0), 1703318400123); }, "l2",
       "1703318400123"},
      {[] { Prefs().SetFloat("f1", 0.1f); }, [] { EXPECT_EQ(Prefs().GetFloat("f1", 0), 0.1f); }, "f1", "0.1"},
      {[] { Prefs().SetFloat("f2", 1.5e10f); }, [] { EXPECT_EQ(Prefs().GetFloat("f2", 0), 1.5e10f); }, "f2", "1.5E+10"},
      // Seven significant digits, as the stored format has it: the last digits are lost.
      {[] { Prefs().SetFloat("f3", 123456789.0f); }, [] { EXPECT_EQ(Prefs().GetFloat("f3", 0), 123456800.0f); }, "f3",
       "1.234568E+08"},
      {[] { Prefs().SetFloat("f4", -2.5e-7f); }, [] { EXPECT_EQ(Prefs().GetFloat("f4", 0), -2.5e-7f); }, "f4",
       "-2.5E-07"},
      {[maxFloat] { Prefs().SetFloat("f5", maxFloat); }, [] { EXPECT_EQ(Prefs().GetFloat("f5", 0), 3.402823E+38f); },
       "f5", "3.402823E+38"},
      {[] { Prefs().SetFloat("f6", std::numeric_limits<float>::infinity()); },
       [] { EXPECT_EQ(Prefs().GetFloat("f6", 0), std::numeric_limits<float>::infinity()); }, "f6", "Infinity"},
      {[] { Prefs().SetFloat("f7", std::nanf("")); }, [] { EXPECT_TRUE(std::isnan(Prefs().GetFloat("f7", 0))); }, "f7",
       "NaN"},
      {[] { Prefs().SetDouble("d1", 1.0 / 3.0); }, [] { EXPECT_EQ(Prefs().GetDouble("d1", 0), 0.333333333333333); },
       "d1", "0.333333333333333"},
      {[] { Prefs().SetDouble("d2", 1234.5); }, [] { EXPECT_EQ(Prefs().GetDouble("d2", 0), 1234.5); }, "d2", "1234.5"},
      {[] { Prefs().SetDouble("d3", -std::numeric_limits<double>::infinity()); },
       [] { EXPECT_EQ(Prefs().GetDouble("d3", 0), -std::numeric_limits<double>::infinity()); }, "d3", "-Infinity"},
  };
  // All values are written and their texts checked first; one restart then lets every read in the
  // second loop parse the stored text instead of taking the number from memory.
  for (auto& c : cases) {
    c.write();
    std::string stored = *Prefs().Decrypt(*Store().Get(Md5Hex(c.key)));
    EXPECT_EQ(stored, c.text) << c.key;
  }
  Restart();
  for (auto& c : cases) {
    SCOPED_TRACE(c.key);
    c.check();
  }
}

// A German-style number format for the C++ global locale (always available, unlike C locales).
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // A single byte of value 3 groups the digits in threes, so a stream using this locale would
  // print 1234567 as 1.234.567.
  std::string do_grouping() const override { return "\3"; }
};

// C++ streams follow the global std::locale, while printf and strtod follow LC_NUMERIC, so both
// are switched. Writing and parsing both happen under the changed locales, since either could go
// wrong on its own: 1.5 written as "1,5", or "1.5" read as 1.
TEST_F(CommonPrefs, NumberTextDoesNotFollowTheGlobalLocale) {
  // The locale takes ownership of the facet and deletes it with its last user, so the bare new
  // needs no delete.
  std::locale savedCpp = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  // Copied into a string because later setlocale calls may overwrite the text the returned pointer
  // refers to.
  std::string savedC = std::setlocale(LC_NUMERIC, nullptr);
  const char* commaLocale = nullptr;
  // Which locales are installed depends on the machine; setlocale returns null for a missing one,
  // and the first that works is used.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name)) {
      commaLocale = name;
      break;
    }
  }
  Prefs().SetFloat("f", 1.5f);
  Prefs().SetDouble("d", 1234567.25);
  Prefs().SetInt("i", 1234567);
  std::string floatText = *Prefs().Decrypt(*Store().Get(Md5Hex("f")));
  std::string doubleText = *Prefs().Decrypt(*Store().Get(Md5Hex("d")));
  std::string intText = *Prefs().Decrypt(*Store().Get(Md5Hex("i")));
  Restart();
  double d = Prefs().GetDouble("d", 0);
  float f = Prefs().GetFloat("f", 0);
  // Both locales go back before the checks, so that a failing check cannot leave the changed ones
  // to the tests that follow.
  std::setlocale(LC_NUMERIC, savedC.c_str());
  std::locale::global(savedCpp);

  EXPECT_EQ(floatText, "1.5");
  EXPECT_EQ(doubleText, "1234567.25");
  EXPECT_EQ(intText, "1234567");
  EXPECT_EQ(d, 1234567.25);
  EXPECT_EQ(f, 1.5f);
  if (!commaLocale)
    std::cout << "note: no C locale with a decimal comma is installed; only the C++ locale was changed\n";
}

// The whole text has to be the number: spaces, a plus sign, hex or trailing letters give the
// default, where a lenient parser would take 12 from "12abc". Range counts as well: 2147483648 is
// one above the largest int32, so the int read gives -1, while a float holds it exactly as 2^31.
// 1e400 is too large for a float and gives the default there.
TEST_F(CommonPrefs, TextThatIsNotExactlyTheNumberReadsAsTheDefault) {
  struct Case {
    const char* stored;
    int32_t asInt;
    float asFloat;
  } cases[] = {
      {"12", 12, 12.0f},    {"-12", -12, -12.0f},
      {"12abc", -1, -1.0f}, {" 12", -1, -1.0f},
      {"12 ", -1, -1.0f},   {"+12", -1, -1.0f},
      {"", -1, -1.0f},      {"1.5", -1, 1.5f},
      {"1,5", -1, -1.0f},   {"2147483648", -1, 2147483648.0f},
      {"0x10", -1, -1.0f},  {"1E+03", -1, 1000.0f},
      {"1e400", -1, -1.0f}, {"abc", -1, -1.0f},
  };
  // Each text is stored under two keys, so what the int read remembers for its key cannot affect
  // the float read.
  for (size_t i = 0; i < std::size(cases); ++i) {
    Store().Set(Md5Hex("i" + std::to_string(i)), EncryptedByTest(cases[i].stored));
    Store().Set(Md5Hex("f" + std::to_string(i)), EncryptedByTest(cases[i].stored));
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::string("stored \"") + cases[i].stored + "\"");
    EXPECT_EQ(Prefs().GetInt("i" + std::to_string(i), -1), cases[i].asInt);
    EXPECT_EQ(Prefs().GetFloat("f" + std::to_string(i), -1.0f), cases[i].asFloat);
  }
}

// One way for a stored value to be unreadable. The text is made by a function because some cases
// must be encrypted with the fixture's keys, which the parameter list does not have.
struct BadValue {
  // Becomes part of the test's name, for which GoogleTest accepts letters, digits and underscores,
  // and it has to differ between cases.
  const char* name;
  std::function<std::string(const PastureTest::TestKeys&)> stored;
};

// GoogleTest finds this overload by argument lookup and prints the name; without it, it would dump
// the struct's bytes.
void PrintTo(const BadValue& value, std::ostream* os) { *os << value.name; }

class UnreadableValue : public PrefsTest, public ::testing::WithParamInterface<BadValue> {};

// Damage does not change the store by itself: the read gives the default, logs one error with the
// key the caller used instead of its hash, and leaves the entry as it was, also in the next run. A
// new write replaces it and ends the complaint.
TEST_P(UnreadableValue, ReadsAsAbsentIsLoggedByLogicalKeyAndStaysUntilRewritten) {
  const std::string hash = Md5Hex("coins");
  const std::string bad = GetParam().stored(keys_);
  Store().Set(hash, bad);

  LogCapture log;
  EXPECT_EQ(Prefs().GetInt("coins", 42), 42);
  EXPECT_EQ(log.Count("\"coins\"", LogLevel::Error), 1) << log.Joined();
  // The log may contain neither the key material nor the stored text. Very short texts are skipped
  // because they could turn up in a message by chance, and an empty one is found in any string.
  for (const std::string& secret : {keys_.key, keys_.ivB64, bad}) {
    if (secret.size() >= 4) EXPECT_EQ(log.Joined().find(secret), std::string::npos);
  }
  EXPECT_EQ(Store().Get(hash), bad);
  Restart();
  EXPECT_EQ(Prefs().GetString("coins", "none"), "none");
  EXPECT_EQ(Store().Get(hash), bad);

  Prefs().SetInt("coins", 7);
  Restart();
  LogCapture after;
  EXPECT_EQ(Prefs().GetInt("coins", 0), 7);
  EXPECT_FALSE(after.Contains("cannot be read"));
}

// The copy is taken while the value is still good and the damage comes afterwards, so the read has
// something to fall back on. It returns 1234 and not the default 42, but still logs an error, as
// the main entry was lost.
TEST_P(UnreadableValue, ComesBackFromTheLastGoodCopyAndIsStoredAgain) {
  const std::string hash = Md5Hex("coins");
  Prefs().SetInt("coins", 1234);
  ASSERT_TRUE(Engine::PlayerStore::KeepCopy());
  Store().Set(hash, GetParam().stored(keys_));
  Restart();

  LogCapture log;
  EXPECT_EQ(Prefs().GetInt("coins", 42), 1234);
  EXPECT_TRUE(log.Contains("the last good copy's is used", LogLevel::Error)) << log.Joined();
  // Stored again, so the next copy does not take the damage over.
  EXPECT_EQ(Store().Get(hash), EncryptedByTest("1234"));
  // The repaired entry is now read like any other, with the same value and no new complaint.
  Restart();
  LogCapture after;
  EXPECT_EQ(Prefs().GetInt("coins", 0), 1234);
  EXPECT_FALSE(after.Contains("cannot be read"));
}

// The cases break at successive steps of reading: Base64 decoding, the block length (15 bytes are
// not a multiple of 16), and the decrypted text. AES-CBC with zero padding has no check of its
// own, so a wrong key gives noise instead of an error, and the noise has to be noticed in the
// text. Both tests above run for each case.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableValue,
    ::testing::Values(BadValue{"NotBase64", [](const auto&) { return std::string("this is *not* base64!"); }},
                      BadValue{"Base64WithWhitespace",
                               [](const auto& k) {
                                 // A correct value apart from a line break after the eighth
                                 // character. A decoder that skips whitespace would read 5 here;
                                 // this one has to refuse.
                                 std::string s =
                                     Engine::Crypto::Base64Encode(*Engine::Crypto::AesCbcZeroEncrypt(k.key, k.iv, "5"));
                                 return s.substr(0, 8) + "\n" + s.substr(8);
                               }},
                      BadValue{"NotWholeBlocks",
                               [](const auto&) { return Engine::Crypto::Base64Encode(std::string(15, 'q')); }},
                      BadValue{"GarbageAfterDecrypt",
                               [](const auto& k) {
                                 // Encrypted correctly, so decoding and decryption succeed; the
                                 // bytes that come out are not valid UTF-8.
                                 return Engine::Crypto::Base64Encode(
                                     *Engine::Crypto::AesCbcZeroEncrypt(k.key, k.iv, "\xFF\xFE\x80 junk"));
                               }},
                      BadValue{"WrittenUnderAnotherKey",
                               [](const auto& k) {
                                 auto other = PastureTest::MakeTestKeys("another installation");
                                 return Engine::Crypto::Base64Encode(
                                     *Engine::Crypto::AesCbcZeroEncrypt(other.key, other.iv, "12345"));
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// One way for the key material to be unusable: the prefs settings, made from the good keys with
// one thing wrong, and the full name of the setting that the error must mention.
struct BadSettings {
  const char* name;
  std::function<nlohmann::json(const PastureTest::TestKeys&)> prefs;
  const char* settingNamed;
};

void PrintTo(const BadSettings& settings, std::ostream* os) { *os << settings.name; }

class MissingKeyMaterial : public PrefsTest, public ::testing::WithParamInterface<BadSettings> {};

// Without usable key material the manager must not touch the store: reads give defaults, writes
// return false, and deleting and wiping do nothing. Otherwise a broken settings file would cost
// the player all progress. The last part proves it by restoring the settings and reading the old
// values.
TEST_P(MissingKeyMaterial, ReadsGiveDefaultsAndNothingStoredIsTouched) {
  Prefs().SetInt("level", 12);
  Prefs().SetString("name", "Daisy");
  // Keys and raw values are noted before the settings break, so that the comparison at the end
  // finds any change, not just a missing entry.
  auto before = Store().Keys();
  std::vector<std::optional<std::string>> values;
  for (const auto& k : before) values.push_back(Store().Get(k));

  // Reset leaves the case's prefs as the only settings, so no usable key from the fixture remains
  // in the NoSettings case.
  Engine::Settings::Instance().Reset({{"prefs", GetParam().prefs(keys_)}});
  Restart();
  LogCapture log;
  EXPECT_EQ(Prefs().GetInt("level", -1), -1);
  EXPECT_EQ(log.Count(GetParam().settingNamed, LogLevel::Error), 1) << log.Joined();
  EXPECT_EQ(Prefs().GetString("name", ""), "");
  EXPECT_FALSE(Prefs().SetInt("level", 1));
  EXPECT_FALSE(Prefs().SetInt("level", 2));
  // Two refused writes of the same key give one message, which keeps a value written over and over
  // from flooding the log.
  EXPECT_EQ(log.Count("\"level\" refused", LogLevel::Error), 1) << log.Joined();
  Prefs().DeleteKey("name");
  Prefs().CleanRecord();
  EXPECT_TRUE(log.Contains("wiping the store refused", LogLevel::Error));
  // The run still sees what it set itself.
  EXPECT_EQ(Prefs().GetInt("level", -1), 2);
  for (const std::string& secret : {keys_.key, keys_.ivB64}) EXPECT_EQ(log.Joined().find(secret), std::string::npos);

  EXPECT_EQ(Store().Keys(), before);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Store().Get(before[i]), values[i]);

  // With the settings back, the old values are all there.
  Engine::Settings::Instance().Merge(PastureTest::PrefsSettings(keys_.key, keys_.ivB64));
  Restart();
  EXPECT_EQ(Prefs().GetInt("level", -1), 12);
  EXPECT_EQ(Prefs().GetString("name", ""), "Daisy");
}

// Each case has one fault, so the named setting shows which check caught it; where the IV is at
// fault, the AES key is good.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MissingKeyMaterial,
    ::testing::Values(
        BadSettings{"NoSettings", [](const auto&) { return nlohmann::json::object(); }, "prefs.aesKey"},
        BadSettings{"KeyTooShort",
                    [](const auto& k) {
                      return nlohmann::json{{"aesKey", k.key.substr(1)}, {"aesIv", k.ivB64}};
                    },
                    "prefs.aesKey"},
        BadSettings{"KeyNotAscii",
                    [](const auto& k) {
                      // Two bytes replace two bytes, so the length stays right and the non-ASCII
                      // character is the fault.
                      return nlohmann::json{{"aesKey", "\xC3\xA9" + k.key.substr(2)}, {"aesIv", k.ivB64}};
                    },
                    "prefs.aesKey"},
        BadSettings{"KeyNotAString",
                    [](const auto& k) {
                      return nlohmann::json{{"aesKey", 5}, {"aesIv", k.ivB64}};
                    },
                    "prefs.aesKey"},
        BadSettings{"IvMissing",
                    [](const auto& k) {
                      return nlohmann::json{{"aesKey", k.key}};
                    },
                    "prefs.aesIv"},
        BadSettings{"IvNotBase64",
                    [](const auto& k) {
                      // Base64 of 16 bytes is 24 characters long, so the length fits and the
                      // characters are wrong.
                      return nlohmann::json{{"aesKey", k.key}, {"aesIv", std::string(24, '*')}};
                    },
                    "prefs.aesIv"},
        BadSettings{"IvOfEighteenBytes",
                    [](const auto& k) {
                      // Valid Base64, but of 18 bytes. That also takes 24 characters, so the
                      // length of the text gives nothing away and the decoded size has to be
                      // checked.
                      return nlohmann::json{{"aesKey", k.key}, {"aesIv", Engine::Crypto::Base64Encode(k.iv + "xy")}};
                    },
                    "prefs.aesIv"}),
    [](const auto& info) { return std::string(info.param.name); });

// A text that is refused for its content is not remembered either, so the run reads the default.
// That differs from a write refused for lack of keys or of a working store, which the run still
// sees.
TEST_F(CommonPrefs, NonUtf8StringIsRefusedWhole) {
  LogCapture log;
  EXPECT_FALSE(Prefs().SetString("s", "\xFF\xFE"));
  EXPECT_TRUE(log.Contains("\"s\" is not UTF-8", LogLevel::Error));
  EXPECT_FALSE(Prefs().HasKey("s"));
  EXPECT_EQ(Prefs().GetString("s", "d"), "d");
}

TEST_F(CommonPrefs, StoreThatCannotOpenFailsWritesSoftlyKeepsThemAndLogsTheFailureOnce) {
  // A plain file stands where the database path needs a folder, so SQLite cannot open or create
  // the database below it.
  PastureTest::WriteFile(dir_.Path() / "not-a-folder", "x");
  Engine::PlayerStore::UseForTests(std::make_unique<Engine::SqliteStore>(dir_.File("not-a-folder/prefs.db")));
  LogCapture log;
  // Each setter reports the failure, but the memory copy takes the value, so coins reads 2
  // afterwards. The three failed writes share one log message, and the two writes of coins wait as
  // a single entry, which makes two pending keys with likes.
  EXPECT_FALSE(Prefs().SetInt("coins", 1));
  EXPECT_FALSE(Prefs().SetInt("coins", 2));
  EXPECT_FALSE(Prefs().SetInt("likes", 3));
  EXPECT_EQ(log.Count("did not commit", LogLevel::Error), 1) << log.Joined();
  EXPECT_EQ(Prefs().GetInt("coins", 0), 2);
  EXPECT_EQ(Prefs().GetInt("gems", 5), 5);
  // Nothing is dropped: both keys wait for a store that commits.
  EXPECT_EQ(Prefs().PendingCount(), 2u);
}

// The defaults are read first, while the store is empty, and then every value is written and
// checked twice: as raw text under its literal key and through its own getter. Renaming a key
// would lose the values that players already have stored.
TEST_F(CommonPrefs, FrameworkKeysHaveTheirNamesAndDefaults) {
  EXPECT_EQ(Prefs().VersionCodeForFirstInstall(), -1);
  EXPECT_EQ(Prefs().DeviceUniqueIdentifier(), "");
  EXPECT_EQ(Prefs().FirstRunLocalTimestamp(), -1);
  EXPECT_EQ(Prefs().LotteryServiceUserId(), "");
  EXPECT_EQ(Prefs().WebConfigsCache(), "");
  EXPECT_TRUE(Prefs().DemoA());
  EXPECT_EQ(Prefs().GetDemoB(3), 0);
  Restart();

  Prefs().SetVersionCodeForFirstInstall(120);
  Prefs().SetDeviceUniqueIdentifier("device-1");
  Prefs().SetFirstRunLocalTimestamp(1703318400123);
  Prefs().SetLotteryServiceUserId("{\"id\":1}");
  Prefs().SetWebConfigsCache("cache");
  Prefs().SetDemoA(false);
  Prefs().SetDemoB(3, 9);
  Restart();

  // The names and text forms as stored: the bool is "0", and the index is appended directly to the
  // name, so index 3 gives _DemoB3.
  struct Case {
    const char* key;
    const char* text;
  } cases[] = {{"version_code_for_first_install", "120"},
               {"device_unique_identifier", "device-1"},
               {"first_run_local_timestamp", "1703318400123"},
               {"lottery_service_user_id", "{\"id\":1}"},
               {"web_configs_cache", "cache"},
               {"_DemoA", "0"},
               {"_DemoB3", "9"}};
  for (const auto& c : cases) EXPECT_EQ(Prefs().GetString(c.key, "?"), c.text) << c.key;
  // Seven writes, seven entries: reading the defaults earlier stored nothing.
  EXPECT_EQ(Store().Keys().size(), std::size(cases));
  Restart();
  EXPECT_EQ(Prefs().VersionCodeForFirstInstall(), 120);
  EXPECT_EQ(Prefs().DeviceUniqueIdentifier(), "device-1");
  EXPECT_EQ(Prefs().FirstRunLocalTimestamp(), 1703318400123);
  EXPECT_EQ(Prefs().LotteryServiceUserId(), "{\"id\":1}");
  EXPECT_EQ(Prefs().WebConfigsCache(), "cache");
  EXPECT_FALSE(Prefs().DemoA());
  EXPECT_EQ(Prefs().GetDemoB(3), 9);
  // Index 4 was not written and still gives 0, so the value at index 3 does not leak into its
  // neighbour.
  EXPECT_EQ(Prefs().GetDemoB(4), 0);
}

// Opens the database with SQLite itself instead of through the manager, to see what someone with
// the file would see. The 22 rows are the device identifier, the player name and 20 levels.
TEST_F(CommonPrefs, SqliteFileHoldsOnlyHashedKeysAndBase64Values) {
  Prefs().SetDeviceUniqueIdentifier("plain-device-id-visible?");
  Prefs().SetString("player_name", "Buttercup the cow");
  for (int i = 0; i < 20; ++i) Prefs().SetInt("Ground_AnimlLevel" + std::to_string(i), 1000 + i);
  Prefs().SaveRecord();
  std::string file = dir_.File("prefs.db");
  Restart();

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr), SQLITE_OK);
  // The form of an MD5 hash in lower-case hex.
  const std::regex hex32("[0-9a-f]{32}");
  int rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++rows;
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    std::string value(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    EXPECT_TRUE(std::regex_match(key, hex32)) << key;
    auto cipher = Engine::Crypto::Base64Decode(value);
    ASSERT_TRUE(cipher) << value;
    EXPECT_EQ(cipher->size() % 16, 0u);
    // None of the values written above is empty, so each must have at least one block.
    EXPECT_FALSE(cipher->empty());
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_EQ(rows, 22);

  // The raw bytes are searched as well, because a database file can hold text outside the rows
  // that a query returns. "1005" is the level written for i = 5.
  std::ifstream in(file, std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), {});
  for (const char* clear : {"plain-device-id", "Buttercup", "player_name", "Ground_AnimlLevel", "1005"}) {
    EXPECT_EQ(raw.find(clear), std::string::npos) << clear;
  }
}

TEST_F(CommonPrefs, SaveRecordAsksTheStoreToSave) {
  auto memory = std::make_unique<Engine::MemoryStore>();
  // The store is handed over on the next line; this pointer is kept to read its counter while the
  // store is in use.
  auto* raw = memory.get();
  Engine::PlayerStore::UseForTests(std::move(memory));
  Prefs().SetInt("a", 1);
  // Writing a value does not ask the store to save; SaveRecord does, once per call.
  EXPECT_EQ(raw->SaveCount(), 0);
  Prefs().SaveRecord();
  EXPECT_EQ(raw->SaveCount(), 1);
}

TEST_F(CommonPrefs, InitRereadsTheKeyMaterial) {
  Prefs().SetInt("a", 1);
  auto other = PastureTest::MakeTestKeys("rotated");
  Engine::Settings::Instance().Merge(PastureTest::PrefsSettings(other.key, other.ivB64));
  // Init takes the key material from the settings again, so what is encrypted from here on matches
  // the new keys.
  Prefs().Init();
  EXPECT_EQ(Prefs().Encrypt("1"),
            Engine::Crypto::Base64Encode(*Engine::Crypto::AesCbcZeroEncrypt(other.key, other.iv, "1")));
  // Entries already stored are not encrypted anew: the value written under the old keys can no
  // longer be decrypted.
  EXPECT_FALSE(Prefs().Decrypt(*Store().Get(Md5Hex("a"))));
}

}  // namespace
