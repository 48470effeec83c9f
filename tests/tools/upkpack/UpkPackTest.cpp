/*
 * Runs the upkpack command line tool as a separate process and judges it by its exit status, its
 * output and the files it leaves. One test carries a folder through build, list and extract; the
 * others feed it a pack with a climbing path, folders over the limits and a folder with a link,
 * and expect status 1 with a reason. Every test works in temporary folders of its own, so the
 * tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "gift/packs/UPKFolder.hpp"
#include "support/TempDir.hpp"
#include "support/ToolRun.hpp"

namespace fs = std::filesystem;

namespace {

// Four bytes, lowest first: 1 becomes 01 00 00 00. The cast to unsigned makes the shifts plain bit
// moves for negative values too.
std::string Int(int32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
  return out;
}

TEST(UpkPack, BuildListAndExtractRoundTrip) {
  PastureTest::TempDir work;
  PastureTest::WriteFile(work.Path() / "img_zip_5/banner_5.png", "banner bytes");
  PastureTest::WriteFile(work.Path() / "img_zip_5/skins/skin_5_1.png", std::string(3000, 's'));
  const std::string pack = work.File("img_zip_5.upk");
  ToolTest::Run build = ToolTest::Start("upkpack", {"build", pack, work.File("img_zip_5")});
  ASSERT_EQ(build.status, 0) << build.output;

  ToolTest::Run list = ToolTest::Start("upkpack", {"list", pack});
  ASSERT_EQ(list.status, 0) << list.output;
  EXPECT_NE(list.output.find("img_zip_5/banner_5.png"), std::string::npos) << list.output;
  EXPECT_NE(list.output.find("img_zip_5/skins/skin_5_1.png"), std::string::npos);
  // "banner bytes" is 12 characters, and 12 + 3000 gives the total of 3012.
  EXPECT_NE(list.output.find("2 files, 3012 bytes"), std::string::npos);

  PastureTest::TempDir out;
  ToolTest::Run extract = ToolTest::Start("upkpack", {"extract", pack, out.Path().string()});
  ASSERT_EQ(extract.status, 0) << extract.output;
  EXPECT_EQ(ToolTest::Read(out.Path() / "img_zip_5/banner_5.png"), "banner bytes");
  EXPECT_EQ(fs::file_size(out.Path() / "img_zip_5/skins/skin_5_1.png"), 3000u);

  // A relative destination ("." of the caller) is the same folder.
  PastureTest::TempDir here;
  // Goes through the shell because the tool has to start with another working directory. The paths
  // are quoted for spaces, and && keeps the tool from running if cd fails.
  const std::string command = "cd " + ToolTest::Quote(here.Path().string()) + " && " +
                              ToolTest::Quote(ToolTest::Beside("upkpack").string()) + " extract " + ToolTest::Quote(pack) +
                              " . 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ToolTest::Read(here.Path() / "img_zip_5/banner_5.png"), "banner bytes");
}

TEST(UpkPack, HostilePackIsRefusedByListAndExtract) {
  PastureTest::TempDir work;
  const std::string path = "a/../../escaped";
  // The five numbers take 20 bytes and the path 15, so the third number, 35, is the position of
  // the single data byte "x". The path goes down one folder and up two, which lands beside the
  // destination; that is where the last check looks.
  const std::string bytes = Int(1) + Int(1) + Int(20 + static_cast<int32_t>(path.size())) + Int(1) +
                            Int(static_cast<int32_t>(path.size())) + path + "x";
  PastureTest::WriteFile(work.Path() / "bad.upk", bytes);
  PastureTest::TempDir out;
  ToolTest::Run list = ToolTest::Start("upkpack", {"list", work.File("bad.upk")});
  EXPECT_EQ(list.status, 1);
  EXPECT_NE(list.output.find("refused"), std::string::npos) << list.output;
  ToolTest::Run extract = ToolTest::Start("upkpack", {"extract", work.File("bad.upk"), out.Path().string()});
  EXPECT_EQ(extract.status, 1) << extract.output;
  EXPECT_TRUE(fs::is_empty(out.Path()));
  EXPECT_FALSE(fs::exists(out.Path().parent_path() / "escaped"));
}

// What the game would refuse is not built: a path deeper than the unpacker allows, more files than a
// pack may hold.
TEST(UpkPack, BuildRefusesWhatTheGameRefuses) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> fill;
    const char* why;
  } cases[] = {
      {"too deep", [](const fs::path& p) { PastureTest::WriteFile(p / "a/b/c/d/e/f/g/h.png", "x"); }, "deeper than"},
      {"too many", [](const fs::path& p) {
         // The <= writes one file more than the limit, 1025 for a limit of 1024, the smallest
         // count that has to be refused.
         for (int i = 0; i <= GameGift::RemoteData::kMaxUpkFiles; ++i) PastureTest::WriteFile(p / std::to_string(i), "");
       }, "more than 1024 files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PastureTest::TempDir work;
    c.fill(work.Path() / "p");
    ToolTest::Run build = ToolTest::Start("upkpack", {"build", work.File("p.upk"), work.File("p")});
    EXPECT_EQ(build.status, 1) << build.output;
    EXPECT_NE(build.output.find(c.why), std::string::npos) << build.output;
    // A refused build must not leave a pack behind, not even a partial one.
    EXPECT_FALSE(fs::exists(work.Path() / "p.upk"));
  }
}

TEST(UpkPack, BuildRefusesLinks) {
  PastureTest::TempDir work;
  PastureTest::WriteFile(work.Path() / "p/a.png", "a");
  // The link points outside the packed folder. Creating a symbolic link does not need its target
  // to exist, so the test does not depend on that file.
  fs::create_symlink("/etc/hostname", work.Path() / "p/link.png");
  ToolTest::Run build = ToolTest::Start("upkpack", {"build", work.File("p.upk"), work.File("p")});
  EXPECT_EQ(build.status, 1) << build.output;
  EXPECT_NE(build.output.find("link"), std::string::npos);
}

}  // namespace
