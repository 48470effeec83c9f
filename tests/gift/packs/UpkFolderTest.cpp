/*
 * Builds packs in memory, some valid and some deliberately malformed, and checks how ReadUpkTable
 * and UnPackFolder treat them. A pack is a count, a table of entries and then the file bytes. Most
 * tests compare a listing of a temporary destination with the expected one, which holds unpacking
 * to all or nothing: either the pack's folder is there complete, or the destination is as it was
 * before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/Log.hpp"
#include "gift/packs/UPKFolder.hpp"
#include "support/TempDir.hpp"

namespace fs = std::filesystem;
using GameGift::RemoteData::BuildUpk;
using GameGift::RemoteData::ReadUpkTable;
using GameGift::RemoteData::UPKFolder;

namespace {

// Writes the lowest byte first, so 27 becomes 1B 00 00 00. The cast to unsigned keeps the shifts
// well defined for negative values, which the malformed packs need: -1 becomes four FF bytes.
std::string Int(int32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
  return out;
}

// One table row, written by Pack without any check so that its values may contradict each other.
// startPos counts from the first byte of the pack, not from the end of the table.
struct Entry {
  int32_t id, startPos, size;
  std::string path;
  int32_t pathLength = -1;  // -1: the path's own length
};

// A given count replaces the true number of entries, which lets a pack claim more rows than it
// has, or a negative number. The data follows the table directly, so callers work out startPos
// themselves: 4 bytes for the count, then 16 plus the path length per entry.
std::string Pack(const std::vector<Entry>& entries, const std::string& data, std::optional<int32_t> count = {}) {
  std::string out = Int(count.value_or(static_cast<int32_t>(entries.size())));
  for (const Entry& e : entries)
    out += Int(e.id) + Int(e.startPos) + Int(e.size) +
           Int(e.pathLength < 0 ? static_cast<int32_t>(e.path.size()) : e.pathLength) + e.path;
  return out + data;
}

// A file that cannot be opened reads as an empty string, so a missing file fails a comparison with
// expected text instead of stopping the test.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every entry below `root` (links not followed), relative, for before/after comparisons.
std::set<std::string> Listing(const fs::path& root) {
  std::set<std::string> out;
  // Links get an "@" suffix, so a link and a real folder of the same name give different listings.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    out.insert(it->path().lexically_relative(root).generic_string() + (it->is_symlink() ? "@" : ""));
  return out;
}

class UpkFolder : public ::testing::Test {
 protected:
  std::string Out() const { return dest_.Path().string() + "/"; }
  const fs::path& Dest() const { return dest_.Path(); }
  // GoogleTest makes a new fixture object for each test, so no test sees files unpacked by
  // another.
  PastureTest::TempDir dest_;
};

TEST_F(UpkFolder, UnpacksTheSmallestPackByteForByte) {
  // 4 + 16 + 7 = 27 bytes of table, then the 3 data bytes.
  const std::string pack = Pack({{1, 27, 3, "a/b.png"}}, "xyz");
  ASSERT_EQ(pack.size(), 30u);
  int completed = 0;
  ASSERT_TRUE(UPKFolder::UnPackFolder(pack, Out(), {}, [&] { ++completed; }));
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(fs::is_directory(Dest() / "a"));
  EXPECT_EQ(Read(Dest() / "a/b.png"), "xyz");
  EXPECT_EQ(Listing(Dest()), (std::set<std::string>{"a", "a/b.png"})) << "no temporary folder is left";
}

TEST_F(UpkFolder, ReportsProgressPerChunk) {
  // The callback gets the total and the bytes written so far. 2500 bytes in chunks of 1024 give
  // steps at 1024, 2048 and 2500; the empty file adds no step but must still be created.
  const std::string pack = BuildUpk({{"img_zip_7/banner_7.png", std::string(2500, 'b')}, {"img_zip_7/e.png", ""}});
  std::vector<std::pair<int64_t, int64_t>> steps;
  ASSERT_TRUE(UPKFolder::UnPackFolder(pack, Out(), [&](int64_t t, int64_t w) { steps.emplace_back(t, w); }, {}));
  EXPECT_EQ(steps, (std::vector<std::pair<int64_t, int64_t>>{{2500, 1024}, {2500, 2048}, {2500, 2500}}));
  EXPECT_EQ(fs::file_size(Dest() / "img_zip_7/banner_7.png"), 2500u);
  EXPECT_EQ(fs::file_size(Dest() / "img_zip_7/e.png"), 0u);
}

TEST_F(UpkFolder, RefusesHostileTablesAndLeavesNothingBehind) {
  // Two of these added together do not fit in 32 bits and would wrap to -2, so a range check done
  // in that width would let the entry through.
  const int32_t kMax = 0x7FFFFFFF;
  // With one three-byte path the table ends at 4 + 16 + 3 = 23, and with two at 42. The overlap
  // case therefore has its first file at 42 to 44 and the second starting at 44, while the entry
  // starting at 2 points into the table itself.
  struct Case {
    const char* name;
    std::string pack;
  } cases[] = {
      {"shorter than its count", std::string("\x01\x00", 2)},
      {"negative count", Pack({}, "", -1)},
      {"count the file cannot hold", Pack({{1, 20, 0, "a/b"}}, "", 1000)},
      {"entry past the end", Pack({{1, 27, 3, "a/b.png"}}, "xyz").substr(0, 12)},
      {"negative path length", Pack({{1, 20, 0, "", -5}}, "")},
      {"path past the end", Pack({{1, 20, 0, "a/b", 400}}, "")},
      {"absolute", Pack({{1, 26, 1, "/tmp/x"}}, "x")},
      {"parent segment", Pack({{1, 25, 1, "../x/y"}}, "x")},
      {"inner parent segment", Pack({{1, 26, 1, "a/../b"}}, "x")},
      {"dot segment", Pack({{1, 25, 1, "a/./b"}}, "x")},
      {"leading dot", Pack({{1, 23, 1, "./a"}}, "x")},
      {"empty segment", Pack({{1, 24, 1, "a//b"}}, "x")},
      {"trailing slash", Pack({{1, 23, 1, "a/b/"}}, "x")},
      {"backslash", Pack({{1, 23, 1, "a\\b"}}, "x")},
      {"backslash climb", Pack({{1, 27, 1, "a/..\\..\\b"}}, "x")},
      {"NUL", Pack({{1, 25, 1, std::string("a/b\0c", 5)}}, "x")},
      {"no folder", Pack({{1, 21, 1, "b"}}, "x")},
      {"empty path", Pack({{1, 20, 1, ""}}, "x")},
      {"not UTF-8", Pack({{1, 24, 1, "a/\xC0\xAF"}}, "x")},
      {"negative start", Pack({{1, -1, 1, "a/b"}}, "x")},
      {"negative size", Pack({{1, 23, -1, "a/b"}}, "x")},
      {"bytes past the end", Pack({{1, 23, 5, "a/b"}}, "xy")},
      {"offset and size overflow", Pack({{1, kMax, kMax, "a/b"}}, "x")},
      {"bytes inside the table", Pack({{1, 2, 3, "a/b"}}, "xyz")},
      {"overlapping files", Pack({{1, 42, 3, "a/b"}, {2, 44, 2, "a/c"}}, "xyzw")},
      {"repeated id", Pack({{7, 42, 1, "a/b"}, {7, 43, 1, "a/c"}}, "xy")},
      {"repeated path", Pack({{1, 42, 1, "a/b"}, {2, 43, 1, "a/b"}}, "xy")},
      {"file is another file's folder", Pack({{1, 44, 1, "a/b"}, {2, 45, 1, "a/b/c"}}, "xy")},
  };
  // Content that was there before the attempts shows that a refusal neither removes nor changes
  // existing files.
  PastureTest::WriteFile(Dest() / "keep/old.png", "old");
  const std::set<std::string> before = Listing(Dest());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    // The table reader and the unpacker are checked separately: the reader must also give a
    // reason, and the unpacker must refuse without calling either callback.
    EXPECT_FALSE(ReadUpkTable(c.pack, &why).has_value());
    EXPECT_FALSE(why.empty());
    bool completed = false, progressed = false;
    Engine::LogCapture log;
    EXPECT_FALSE(UPKFolder::UnPackFolder(c.pack, Out(), [&](int64_t, int64_t) { progressed = true; },
                                         [&] { completed = true; }));
    EXPECT_FALSE(completed);
    EXPECT_FALSE(progressed) << "refused before anything is written";
    EXPECT_EQ(Listing(Dest()), before);
    EXPECT_EQ(Read(Dest() / "keep/old.png"), "old");
  }
}

TEST_F(UpkFolder, AcceptsAdjacentFilesAndEmptyFilesAnywhereInRange) {
  // The first file covers bytes 42 and 43 and the second starts at 44, so they touch without
  // sharing a byte. This is the boundary next to the overlap case above.
  const std::string pack = Pack({{1, 42, 2, "a/b"}, {2, 44, 2, "a/c"}}, "xyzw");
  auto table = ReadUpkTable(pack);
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->totalSize, 4);
  EXPECT_TRUE(ReadUpkTable(Pack({{1, 0, 0, "a/b"}}, "")).has_value()) << "an empty file has no bytes to misplace";
}

TEST_F(UpkFolder, ReplacesAnUnpackedFolderWhole) {
  // The new pack has no stale.png, so its absence afterwards tells a replaced folder from a merged
  // one.
  PastureTest::WriteFile(Dest() / "img_zip_3/stale.png", "stale");
  PastureTest::WriteFile(Dest() / "img_zip_3/banner_3.png", "old");
  ASSERT_TRUE(UPKFolder::UnPackFolder(BuildUpk({{"img_zip_3/banner_3.png", "new"}}), Out(), {}, {}));
  EXPECT_EQ(Listing(Dest()), (std::set<std::string>{"img_zip_3", "img_zip_3/banner_3.png"}));
  EXPECT_EQ(Read(Dest() / "img_zip_3/banner_3.png"), "new");
}

TEST_F(UpkFolder, NeverWritesThroughALink) {
  PastureTest::TempDir outside;
  PastureTest::WriteFile(outside.Path() / "secret.txt", "keep");
  // The link has the name of the pack's own folder, so writing straight to the target path would
  // land in the outside directory.
  fs::create_directory_symlink(outside.Path(), Dest() / "img_zip_1");
  ASSERT_TRUE(UPKFolder::UnPackFolder(BuildUpk({{"img_zip_1/secret.txt", "overwritten?"}}), Out(), {}, {}));
  EXPECT_EQ(Read(outside.Path() / "secret.txt"), "keep");
  EXPECT_FALSE(fs::is_symlink(Dest() / "img_zip_1")) << "the link itself was replaced by the real folder";
  EXPECT_EQ(Read(Dest() / "img_zip_1/secret.txt"), "overwritten?");
}

TEST_F(UpkFolder, AFailureWhileWritingRestoresTheOldFolder) {
  PastureTest::WriteFile(Dest() / "img_zip_2/banner_2.png", "old");
  const std::set<std::string> before = Listing(Dest());
  // The second name is longer than any file system allows, so its file cannot be made.
  const std::string pack = BuildUpk({{"img_zip_2/banner_2.png", "new"}, {"img_zip_2/" + std::string(300, 'n'), "x"}});
  // The table itself is valid, so the failure below comes from the writing stage, after the first
  // file of the pack has been accepted.
  ASSERT_TRUE(ReadUpkTable(pack).has_value());
  bool completed = false;
  std::string why;
  EXPECT_FALSE(UPKFolder::UnPackFolder(pack, Out(), {}, [&] { completed = true; }, &why));
  EXPECT_FALSE(completed);
  EXPECT_NE(why.find("cannot create"), std::string::npos) << why;
  EXPECT_EQ(Listing(Dest()), before);
  EXPECT_EQ(Read(Dest() / "img_zip_2/banner_2.png"), "old");
}

TEST_F(UpkFolder, AThrowingProgressCallbackLeavesNothingBehind) {
  const std::set<std::string> before = Listing(Dest());
  // The exception must not reach the caller: it has to end as a false return, with the partly
  // written folder removed.
  EXPECT_FALSE(UPKFolder::UnPackFolder(BuildUpk({{"p/a.png", "abc"}}), Out(),
                                       [](int64_t, int64_t) { throw std::runtime_error("stop"); }, {}));
  EXPECT_EQ(Listing(Dest()), before);
}

TEST_F(UpkFolder, RefusesAMissingDestination) {
  // The destination must already exist; unpacking does not create it.
  EXPECT_FALSE(UPKFolder::UnPackFolder(BuildUpk({{"p/a.png", "abc"}}), Out() + "missing/", {}, {}));
  EXPECT_FALSE(fs::exists(Dest() / "missing"));
}

}  // namespace
