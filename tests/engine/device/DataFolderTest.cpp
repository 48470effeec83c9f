// What makes a data folder unusable, in words for the player; a usable one is made when missing and
// left as it was found.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/device/Device.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;

TEST(DataFolder, UnusableFoldersAreNamedWithTheReason) {
  PastureTest::TempDir dir;
  PastureTest::WriteFile(dir.Path() / "plain", "kept");
  const std::string plain = (dir.Path() / "plain").string();
  struct Case {
    std::string path;
    const char* reason;  // nullptr: usable
  } cases[] = {
      {"", "has no name"},
      {plain, "is not a folder"},
      {plain + "/data", "cannot be made"},
      {(dir.Path() / "new" / "deeper").string(), nullptr},
      {dir.Path().string(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<std::string> problem = Engine::Device::DataFolderProblem(c.path);
    if (!c.reason) {
      EXPECT_FALSE(problem) << *problem;
      EXPECT_TRUE(fs::is_directory(c.path));
      continue;
    }
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(c.reason), std::string::npos) << *problem;
    if (!c.path.empty()) EXPECT_NE(problem->find(c.path), std::string::npos) << *problem;
  }
  EXPECT_EQ(fs::file_size(dir.Path() / "plain"), 4u);
  EXPECT_TRUE(fs::is_regular_file(dir.Path() / "plain"));
  // The check leaves nothing behind in a folder it could write to.
  EXPECT_TRUE(fs::is_empty(dir.Path() / "new" / "deeper"));
}

}  // namespace
