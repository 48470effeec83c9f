#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigFixture.hpp"
#include "engine/log/Log.hpp"
#include "framework/config/CompositeFormat.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/core/AppFace.hpp"

using Common::GameCore::ConfigMgr;
using Common::GameCore::FormatComposite;
using ConfigTest::ConfigFixture;
using Engine::LogCapture;
using Engine::LogLevel;

namespace {

// The third row repeats the first key to provoke the duplicate message, and the last holds an
// unclosed brace so that formatting it fails. The reward row has no language columns, which the
// empty-column check relies on.
const char* kMessages = R"([
  {"key": "wait_moment", "message": "Please wait a moment", "cn": "请稍等", "cn_sc": "请稍等", "cn_tr": "請稍等",
   "de": "Bitte warten", "fr": "Un instant", "es": "Un momento", "pt": "Um momento", "jp": "少々お待ちください",
   "ru": "Подождите", "th": "กรุณารอสักครู่"},
  {"key": "reward", "message": "You got {0} coins and {1}!"},
  {"key": "wait_moment", "message": "duplicate"},
  {"key": "broken", "message": "{0} of {"}
])";

// The first call after a registry reset creates the manager and thereby loads the table, so a bare
// Mgr() statement is enough to trigger loading.
ConfigMgr& Mgr() { return ConfigMgr::Instance(); }

}  // namespace

class MessageTable : public ConfigFixture {};

TEST_F(MessageTable, IsReadWhenTheManagerIsCreatedAndTheFirstRowOfAKeyStays) {
  WriteTable("MessageCfg", kMessages);
  // Has to start before the first Mgr() call, because the duplicate key is reported while the
  // table loads.
  LogCapture log;
  const Common::GameCore::MessageCfg* row = Mgr().GetMessageCfg("wait_moment");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(log.Count("MessageCfg.json中，key=wait_moment，有重复"), 1);
  EXPECT_EQ(row->Key(), "wait_moment");
  EXPECT_EQ(row->Message(), "Please wait a moment");
  const std::vector<std::pair<std::string, std::string>> columns = {
      {row->Cn(), "请稍等"},      {row->Cn_SC(), "请稍等"},    {row->Cn_TR(), "請稍等"},
      {row->De(), "Bitte warten"}, {row->Fr(), "Un instant"}, {row->Es(), "Un momento"},
      {row->Pt(), "Um momento"},   {row->Jp(), "少々お待ちください"}, {row->Ru(), "Подождите"},
      {row->Th(), "กรุณารอสักครู่"},
  };
  for (const auto& [got, want] : columns) EXPECT_EQ(got, want);
  EXPECT_EQ(Mgr().GetMessageCfg("reward")->Cn(), "") << "absent columns stay empty";
}

TEST_F(MessageTable, LookupFailuresAreLogged) {
  WriteTable("MessageCfg", kMessages);
  // Creates the manager before the capture starts, so messages from loading stay out of the
  // lookups' log.
  Mgr();
  LogCapture log;
  EXPECT_EQ(Mgr().GetMessageCfg(""), nullptr);
  EXPECT_TRUE(log.Contains("key不能为空", LogLevel::Error));
  EXPECT_EQ(Mgr().GetMessageCfg("nope"), nullptr);
  EXPECT_TRUE(log.Contains("MessageCfg.json中，key=nope，不存在"));
}

TEST_F(MessageTable, MissingOrEmptyTableIsLoggedAndLeavesTheRegistryEmpty) {
  for (bool write : {false, true}) {
    SCOPED_TRACE(write ? "empty file" : "no file");
    // Without the reset, the second pass would get the manager of the first and the table would
    // not be read again.
    Engine::SingletonRegistry::ResetAll();
    RemoveTable("MessageCfg");
    if (write) WriteRaw("MessageCfg", "");
    LogCapture log;
    Mgr();
    EXPECT_TRUE(log.Contains("没有配置Message表"));
    // A missing file gives both the loader's failure and the missing-table message; an empty file
    // can be loaded, so only the latter appears.
    EXPECT_EQ(log.Count("load json config file fail! path=Data/MessageCfg"), write ? 0 : 1);
  }
}

TEST_F(MessageTable, ABadTableLeavesTheRegistryAsItWas) {
  // The number 5 is not turned into the string "5": the row is refused, and the lookup below finds
  // nothing.
  WriteTable("MessageCfg", R"([{"key": 5, "message": "numeric key"}])");
  LogCapture log;
  EXPECT_EQ(Mgr().GetMessageCfg("5"), nullptr);
  EXPECT_TRUE(log.Contains("table MessageCfg cannot be read: row 1, member \"key\": expected a string", LogLevel::Error));
}

TEST_F(MessageTable, ASecondInitMergesPlainJson) {
  WriteTable("MessageCfg", kMessages);
  Mgr();
  LogCapture log;
  // The new text is added to what is registered: the known key keeps its first message, the new
  // key appears, and reward, absent from this text, survives.
  Mgr().InitMessageConfig(R"([{"key": "wait_moment", "message": "replaced?"}, {"key": "video_failed_2", "message": "No video"}])");
  EXPECT_EQ(Mgr().GetMessageCfg("wait_moment")->Message(), "Please wait a moment");
  EXPECT_EQ(log.Count("MessageCfg.json中，key=wait_moment，有重复"), 1);
  EXPECT_EQ(Mgr().GetMessageCfg("video_failed_2")->Message(), "No video");
  EXPECT_NE(Mgr().GetMessageCfg("reward"), nullptr);

  Mgr().InitMessageConfig("not json");
  EXPECT_TRUE(log.Contains("table MessageCfg cannot be read", LogLevel::Error));
  EXPECT_NE(Mgr().GetMessageCfg("video_failed_2"), nullptr);
}

TEST_F(MessageTable, MessagesComeThroughTheHostFace) {
  WriteTable("MessageCfg", kMessages);
  EXPECT_EQ(Mgr().GetMessage("wait_moment"), "Please wait a moment");
  EXPECT_EQ(Mgr().GetMessage("missing"), "");
  EXPECT_EQ(Mgr().GetMessageFormat("reward", {"1,200", "a gift"}), "You got 1,200 coins and a gift!");

  LogCapture log;
  // One argument for two placeholders: {1} has no value, so the whole format fails and the raw
  // text comes back, without a half-filled result.
  EXPECT_EQ(Mgr().GetMessageFormat("reward", {"1"}), "You got {0} coins and {1}!");
  EXPECT_TRUE(log.Contains("message reward: ", LogLevel::Error));
  EXPECT_EQ(Mgr().GetMessageFormat("broken", {"x"}), "{0} of {");
}

TEST(CompositeFormat, FillsPlaceholdersTheDotNetWay) {
  struct Case {
    const char* format;
    std::vector<std::string> args;
    const char* want;
  };
  const Case cases[] = {
      {"plain", {}, "plain"},
      {"{0} and {1}", {"a", "b"}, "a and b"},
      {"{1}{0}{1}", {"a", "b"}, "bab"},
      {"{{0}} is {0}", {"x"}, "{0} is x"},
      {"}}{{", {}, "}{"},
      {"[{0,5}]", {"ab"}, "[   ab]"},
      {"[{0,-5}]", {"ab"}, "[ab   ]"},
      {"[{0 , -3 }]", {"a"}, "[a  ]"},
      {"[{0,1}]", {"long"}, "[long]"},
      {"[{0,4}]", {"合成"}, "[  合成]"},
      {"[{0,4}]", {"🐑"}, "[  🐑]"},
      {"{0:N0} coins", {"1,000"}, "1,000 coins"},
      {"{0,6:D2}", {"7"}, "     7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Engine::Result<std::string> formatted = FormatComposite(c.format, c.args);
    EXPECT_EQ(formatted.value_or("(failed)"), c.want) << formatted.error();
  }
}

TEST(CompositeFormat, RejectsMalformedTexts) {
  struct Bad {
    const char* format;
    const char* reason;
  };
  const Bad cases[] = {
      {"{", "item at 0 has no index"},
      {"}", "unmatched '}' at 0"},
      {"a } b", "unmatched '}' at 2"},
      {"{x}", "has no index"},
      {"{0", "item at 0 is not closed"},
      {"{0,}", "bad alignment"},
      {"{0,x}", "bad alignment"},
      {"{0:{}", "has '{' in its format"},
      {"{-1}", "has no index"},
      {"{ 0}", "has no index"},
      {"{1}", "item at 0 wants argument 1 of 1"},
      {"{99999999999999999999}", "index out of range"},
      {"{0,99999999}", "too wide"},
  };
  for (const Bad& c : cases) {
    Engine::Result<std::string> formatted = FormatComposite(c.format, {"only"});
    EXPECT_FALSE(formatted) << c.format;
    EXPECT_NE(formatted.error().find(c.reason), std::string::npos) << c.format << ": " << formatted.error();
  }
}
