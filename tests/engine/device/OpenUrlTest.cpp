/*
 * Checks which addresses may be opened and what opening one does. The first test calls the address
 * check alone; the fixture tests go through OpenUrl in its two modes, recording and starting a
 * browser. For the browser mode a small script stands in for xdg-open and is found through PATH.
 * The mode, the list of opened addresses and PATH belong to the whole process, so the fixture puts
 * them back after each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/device/OpenUrl.hpp"
#include "engine/log/Log.hpp"
#include "support/TempDir.hpp"

using namespace Engine::Device;

TEST(OpenUrlAddresses, OnlyPlainHttpAndHttpsAddressesWithAHostAreAccepted) {
  const char* accepted[] = {
      "https://pages.pasture.example/pasture_android/privacy.html",
      "http://127.0.0.1:8480/a?b=1&c=2#top",
      "HTTPS://Example.org",
      "https://user@host.example:8443/x",
      "https://[::1]:8080/",
  };
  for (const char* url : accepted) EXPECT_TRUE(IsOpenableUrl(url)) << url;
  const char* refused[] = {
      "",
      "ftp://files.example/x",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "pages.example/privacy.html",
      "-https://x.example",
      "https://",
      "https:///only/a/path",
      "https://:80/",
      "https://user@/x",
      "https://x.example/a b",
      "https://x.example/\"quoted\"",
      "https://x.example/back\\slash",
      "https://x.example/\n",
      "https://bücher.example/",
  };
  for (const char* url : refused) EXPECT_FALSE(IsOpenableUrl(url)) << url;
  // The prefix is 18 characters, so this address has 3018; it is well formed otherwise and is
  // refused for its length alone.
  EXPECT_FALSE(IsOpenableUrl("https://x.example/" + std::string(3000, 'a'))) << "too long";
}

namespace {

class OpenUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearOpenedUrls();
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
  }
  // PATH and the mode outlive the fixture object. If Browser mode stayed on, a later test could
  // start a real browser, and the Record check in the first fixture test would depend on test
  // order.
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    SetOpenUrlMode(OpenUrlMode::Record);
    ClearOpenedUrls();
  }
  // An `xdg-open` in a folder of its own, found before any other one, that writes its argument
  // count and arguments to `out`. Returns the PATH to run with.
  std::string FakeOpener(const std::filesystem::path& out) {
    std::filesystem::path script = bin_.Path() / "xdg-open";
    // The script writes to a .part file and then renames it. WaitForFile takes existence as the
    // sign of completion, so a direct write could be read half finished.
    PastureTest::WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + out.string() + ".part'\nmv '" +
                                       out.string() + ".part' '" + out.string() + "'\n");
    ::chmod(script.c_str(), 0755);
    return bin_.Path().string() + ":" + savedPath_;
  }
  static std::string WaitForFile(const std::filesystem::path& file) {
    // Polls for at most 500 * 10 ms, about 5 s, because the opener runs as another process. If the
    // file never appears, the result is an empty string and the caller's comparison fails.
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  PastureTest::TempDir bin_;
  PastureTest::TempDir work_;
  std::string savedPath_;
};

}  // namespace

TEST_F(OpenUrlTest, RecordModeOnlyLogsAndRemembersAcceptedAddresses) {
  ASSERT_EQ(GetOpenUrlMode(), OpenUrlMode::Record) << "runs open nothing unless told to";
  Engine::LogCapture log;
  EXPECT_TRUE(OpenUrl("https://pages.example/terms.html"));
  EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
  EXPECT_EQ(OpenedUrls(), std::vector<std::string>{"https://pages.example/terms.html"});
  EXPECT_TRUE(log.Contains("https://pages.example/terms.html", Engine::LogLevel::Info));
  EXPECT_TRUE(log.Contains("refused", Engine::LogLevel::Error));
  EXPECT_FALSE(log.Contains("/etc/passwd")) << "a refused text is not echoed";
}

TEST_F(OpenUrlTest, TheBrowserGetsTheAddressAsItsOneArgumentWithoutAShell) {
  const std::filesystem::path out = work_.Path() / "args.txt";
  setenv("PATH", FakeOpener(out).c_str(), 1);
  SetOpenUrlMode(OpenUrlMode::Browser);
  // Shell syntax that would run a command or split the word if a shell ever saw the address.
  const std::string marker = (work_.Path() / "ran").string();
  // The space is written as %20 since a plain one would make the address unacceptable before any
  // opener is started.
  const std::string url = "https://x.example/p?a=1&b=$(touch%20" + marker + ");c=2|d*";
  ASSERT_TRUE(OpenUrl(url));
  // The leading 1 is the script's argument count, so it shows that &, ; and | did not split the
  // address.
  EXPECT_EQ(WaitForFile(out), "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_EQ(OpenedUrls(), std::vector<std::string>{url});
}

TEST_F(OpenUrlTest, AMissingOpenerIsReportedAndNothingIsRecorded) {
  setenv("PATH", bin_.Path().c_str(), 1);  // an empty folder: no xdg-open anywhere
  SetOpenUrlMode(OpenUrlMode::Browser);
  Engine::LogCapture log;
  EXPECT_FALSE(OpenUrl("https://x.example/"));
  EXPECT_TRUE(log.Contains("cannot run xdg-open", Engine::LogLevel::Error)) << log.Joined();
  EXPECT_TRUE(OpenedUrls().empty());
}
