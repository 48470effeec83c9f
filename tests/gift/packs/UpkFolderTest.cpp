/*
 * Checks reading and unpacking of packs: a file count, a table of entries with their paths, then
 * the file bytes. Pack writes tables field by field, so it can build broken ones, while BuildUpk
 * makes well-formed packs from paths and contents. The tests hand a pack to ReadUpkTable, to
 * UPKFolder::UnPackFolder or to both, then compare the destination with what was there before. The
 * rule behind most of them is that an unpack either replaces a folder completely or leaves the
 * destination as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>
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

// Encodes four bytes, lowest first, so 27 becomes 1B 00 00 00. The cast to unsigned makes the
// shift well defined for the negative values that some cases need: -1 becomes four FF bytes.
std::string Int(int32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
  return out;
}

// One table record as it will be written, with no checks. startPos counts from the start of the
// whole pack, not from the start of the data.
struct Entry {
  int32_t id, startPos, size;
  std::string path;
  std::optional<int32_t> pathLength = {};  // none: the path's own length
};

// Builds the pack as a 4-byte count, then 16 bytes plus the path for each entry, then the data.
// Passing count overrides the real number of entries, which lets a case claim more files than it
// has. Offsets are the caller's job: one entry with the path a/b ends its table at 4 + 16 + 3 =
// 23, two such entries at 42.
std::string Pack(const std::vector<Entry>& entries, const std::string& data, std::optional<int32_t> count = {}) {
  std::string out = Int(count.value_or(static_cast<int32_t>(entries.size())));
  for (const Entry& e : entries)
    out += Int(e.id) + Int(e.startPos) + Int(e.size) +
           Int(e.pathLength.value_or(static_cast<int32_t>(e.path.size()))) + e.path;
  return out + data;
}

// Binary mode keeps the bytes unchanged on every platform. A file that can't be opened gives an
// empty string, so an expected non-empty content also proves that the file exists.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every entry below `root` (links not followed), relative, for before/after comparisons.
std::set<std::string> Listing(const fs::path& root) {
  std::set<std::string> out;
  // The @ suffix keeps a link apart from a real folder of the same name. The set sorts the paths,
  // so the order in which the file system lists them doesn't matter.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    out.insert(it->path().lexically_relative(root).generic_string() + (it->is_symlink() ? "@" : ""));
  return out;
}

// Each test gets its own destination folder, so leftovers seen in one test can't come from
// another.
class UpkFolder : public ::testing::Test {
 protected:
  // The destination is passed with its closing slash, and a test can append a further folder name
  // directly.
  std::string Out() const { return dest_.Path().string() + "/"; }
  const fs::path& Dest() const { return dest_.Path(); }
  PastureTest::TempDir dest_;
};

TEST_F(UpkFolder, UnpacksTheSmallestPackByteForByte) {
  // 4 + 16 + 7 = 27 bytes of table, then the 3 data bytes.
  const std::string pack = Pack({{1, 27, 3, "a/b.png"}}, "xyz");
  ASSERT_EQ(pack.size(), 30u);
  // A counter, not a flag, so that a second call of the callback would show too.
  int completed = 0;
  ASSERT_TRUE(UPKFolder::UnPackFolder(pack, Out(), {}, [&] { ++completed; }));
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(fs::is_directory(Dest() / "a"));
  EXPECT_EQ(Read(Dest() / "a/b.png"), "xyz");
  EXPECT_EQ(Listing(Dest()), (std::set<std::string>{"a", "a/b.png"})) << "no temporary folder is left";
}

TEST_F(UpkFolder, ReportsProgressPerChunk) {
  const std::string pack = BuildUpk({{"img_zip_7/banner_7.png", std::string(2500, 'b')}, {"img_zip_7/e.png", ""}});
  std::vector<std::pair<int64_t, int64_t>> steps;
  ASSERT_TRUE(UPKFolder::UnPackFolder(pack, Out(), [&](int64_t t, int64_t w) { steps.emplace_back(t, w); }, {}));
  // Each pair is the total and the bytes written so far. 2500 bytes go out in chunks of 1024, 1024
  // and 452, giving 1024, 2048 and 2500. The empty file adds no step, yet it must still be
  // created.
  EXPECT_EQ(steps, (std::vector<std::pair<int64_t, int64_t>>{{2500, 1024}, {2500, 2048}, {2500, 2500}}));
  EXPECT_EQ(fs::file_size(Dest() / "img_zip_7/banner_7.png"), 2500u);
  EXPECT_EQ(fs::file_size(Dest() / "img_zip_7/e.png"), 0u);
}

// Offsets mostly fit the table size, so that each case breaks just the rule it names: 23 is where
// the data starts after one a/b entry, 42 after two entries with three-byte paths. In the overlap
// case the first file covers bytes 42 to 44 and the second starts at 44, so they share one byte.
TEST_F(UpkFolder, RefusesHostileTablesAndLeavesNothingBehind) {
  // The largest 32-bit value, used as both offset and size. Added in 32 bits the two would wrap to
  // -2 and seem to end before the pack does, so the bounds check needs a wider type or a
  // subtraction.
  const int32_t kMax = 0x7FFFFFFF;
  struct Case {
    const char* name;
    std::string pack;
    // Part of the expected error text. Matching it proves that the pack was refused for the
    // intended rule and not by some other check that happened to fail first.
    const char* reason;
  } cases[] = {
      {"shorter than its count", std::string("\x01\x00", 2), "shorter than its file count"},
      {"negative count", Pack({}, "", -1), "negative file count"},
      {"count the file cannot hold", Pack({{1, 20, 0, "a/b"}}, "", 1000), "larger than the pack can hold"},
      {"entry past the end", Pack({{1, 0, 0, "a/bcdefghij"}, {2, 0, 0, "c/d"}}, "").substr(0, 36), "file table runs past the end"},
      {"negative path length", Pack({{1, 20, 0, "", -5}}, ""), "path runs past the end"},
      {"path past the end", Pack({{1, 20, 0, "a/b", 400}}, ""), "path runs past the end"},
      {"absolute", Pack({{1, 26, 1, "/tmp/x"}}, "x"), "absolute path"},
      {"parent segment", Pack({{1, 25, 1, "../x/y"}}, "x"), "dot segment"},
      {"inner parent segment", Pack({{1, 26, 1, "a/../b"}}, "x"), "dot segment"},
      {"dot segment", Pack({{1, 25, 1, "a/./b"}}, "x"), "dot segment"},
      {"leading dot", Pack({{1, 23, 1, "./a"}}, "x"), "dot segment"},
      {"empty segment", Pack({{1, 24, 1, "a//b"}}, "x"), "empty path segment"},
      {"trailing slash", Pack({{1, 23, 1, "a/b/"}}, "x"), "empty path segment"},
      {"backslash", Pack({{1, 23, 1, "a\\b"}}, "x"), "backslash"},
      {"backslash climb", Pack({{1, 27, 1, "a/..\\..\\b"}}, "x"), "backslash"},
      {"NUL", Pack({{1, 25, 1, std::string("a/b\0c", 5)}}, "x"), "NUL in path"},
      {"no folder", Pack({{1, 21, 1, "b"}}, "x"), "without a folder"},
      {"empty path", Pack({{1, 20, 1, ""}}, "x"), "empty path"},
      {"not UTF-8", Pack({{1, 24, 1, "a/\xC0\xAF"}}, "x"), "not UTF-8"},
      {"negative start", Pack({{1, -1, 1, "a/b"}}, "x"), "negative offset or size"},
      {"negative size", Pack({{1, 23, -1, "a/b"}}, "x"), "negative offset or size"},
      {"bytes past the end", Pack({{1, 23, 5, "a/b"}}, "xy"), "bytes outside the pack"},
      {"offset and size overflow", Pack({{1, kMax, kMax, "a/b"}}, "x"), "bytes outside the pack"},
      {"bytes inside the table", Pack({{1, 2, 3, "a/b"}}, "xyz"), "bytes inside the file table"},
      {"overlapping files", Pack({{1, 42, 3, "a/b"}, {2, 44, 2, "a/c"}}, "xyzw"), "two files share bytes"},
      {"repeated id", Pack({{7, 42, 1, "a/b"}, {7, 43, 1, "a/c"}}, "xy"), "repeated id 7"},
      {"repeated path", Pack({{1, 42, 1, "a/b"}, {2, 43, 1, "a/b"}}, "xy"), "repeated path a/b"},
      {"file is another file's folder", Pack({{1, 44, 1, "a/b"}, {2, 45, 1, "a/b/c"}}, "xy"), "path a/b is also a folder"},
  };
  // The destination starts with a file of its own, so a refusal that removed or replaced existing
  // content would show up in the listing or in the file's text.
  PastureTest::WriteFile(Dest() / "keep/old.png", "old");
  const std::set<std::string> before = Listing(Dest());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = ReadUpkTable(c.pack);
    EXPECT_FALSE(table);
    EXPECT_NE(table.error().find(c.reason), std::string::npos) << table.error();
    bool completed = false, progressed = false;
    Engine::LogCapture log;
    Engine::Status unpacked = UPKFolder::UnPackFolder(c.pack, Out(), [&](int64_t, int64_t) { progressed = true; },
                                                      [&] { completed = true; });
    EXPECT_FALSE(unpacked);
    EXPECT_EQ(unpacked.error(), table.error()) << "the unpack reports the table's own reason";
    EXPECT_FALSE(completed);
    EXPECT_FALSE(progressed) << "refused before anything is written";
    EXPECT_EQ(Listing(Dest()), before);
    EXPECT_EQ(Read(Dest() / "keep/old.png"), "old");
  }
}

// The first file covers bytes 42 and 43 and the second starts at 44, so touching ranges must not
// count as shared bytes. totalSize is the sum of the file sizes, 2 + 2, without the table.
TEST_F(UpkFolder, AcceptsAdjacentFilesAndEmptyFilesAnywhereInRange) {
  const std::string pack = Pack({{1, 42, 2, "a/b"}, {2, 44, 2, "a/c"}}, "xyzw");
  auto table = ReadUpkTable(pack);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->totalSize, 4);
  // Offset 0 lies inside the table, which is refused for a file with bytes, as the hostile cases
  // show.
  EXPECT_TRUE(ReadUpkTable(Pack({{1, 0, 0, "a/b"}}, "")).ok()) << "an empty file has no bytes to misplace";
}

// The new pack has no stale.png, so the old one has to vanish: the folder is swapped as a whole,
// not merged file by file.
TEST_F(UpkFolder, ReplacesAnUnpackedFolderWhole) {
  PastureTest::WriteFile(Dest() / "img_zip_3/stale.png", "stale");
  PastureTest::WriteFile(Dest() / "img_zip_3/banner_3.png", "old");
  ASSERT_TRUE(UPKFolder::UnPackFolder(BuildUpk({{"img_zip_3/banner_3.png", "new"}}), Out(), {}, {}));
  EXPECT_EQ(Listing(Dest()), (std::set<std::string>{"img_zip_3", "img_zip_3/banner_3.png"}));
  EXPECT_EQ(Read(Dest() / "img_zip_3/banner_3.png"), "new");
}

TEST_F(UpkFolder, NeverWritesThroughALink) {
  PastureTest::TempDir outside;
  PastureTest::WriteFile(outside.Path() / "secret.txt", "keep");
  // The link has the name of the pack's own folder and the target holds a file of the same name as
  // the packed one. Writing through the link would therefore change secret.txt outside the
  // destination.
  fs::create_directory_symlink(outside.Path(), Dest() / "img_zip_1");
  ASSERT_TRUE(UPKFolder::UnPackFolder(BuildUpk({{"img_zip_1/secret.txt", "overwritten?"}}), Out(), {}, {}));
  EXPECT_EQ(Read(outside.Path() / "secret.txt"), "keep");
  EXPECT_FALSE(fs::is_symlink(Dest() / "img_zip_1")) << "the link itself was replaced by the real folder";
  EXPECT_EQ(Read(Dest() / "img_zip_1/secret.txt"), "overwritten?");
}

TEST_F(UpkFolder, AFailureWhileWritingRestoresTheOldFolder) {
  PastureTest::WriteFile(Dest() / "img_zip_2/banner_2.png", "old");
  const std::set<std::string> before = Listing(Dest());
  // The first file is written, then writing stops part-way through the second.
  const std::string pack = BuildUpk({{"img_zip_2/banner_2.png", "new"}, {"img_zip_2/tab_2.png", "xx"}});
  ASSERT_TRUE(ReadUpkTable(pack).ok());
  bool completed = false;
  // The first file brings the written count to 3, which passes. The two bytes of the second raise
  // it to 5, so the exception comes when one new file is already complete.
  auto failOnSecond = [](int64_t, int64_t written) {
    if (written > 3) throw std::runtime_error("disk full");
  };
  Engine::Status unpacked = UPKFolder::UnPackFolder(pack, Out(), failOnSecond, [&] { completed = true; });
  EXPECT_FALSE(unpacked);
  EXPECT_FALSE(completed);
  EXPECT_NE(unpacked.error().find("disk full"), std::string::npos) << unpacked.error();
  // The full listing is compared, so a temporary folder left beside the restored one would fail
  // here as well.
  EXPECT_EQ(Listing(Dest()), before);
  EXPECT_EQ(Read(Dest() / "img_zip_2/banner_2.png"), "old");
}

// A kill during an unpack leaves its temporary folders behind (the new files, or the old folder set
// aside): each would keep a whole pack on the disk for good. The next unpack into the folder takes
// them away and leaves everything else.
TEST_F(UpkFolder, LeftoversOfAKilledUnpackGoAtTheNextOne) {
  // This folder and the next carry the two prefixes of unpack leftovers with differing endings, so
  // the cleanup has to go by prefix. The file .upk-notes shares only the start .upk- and must
  // stay, as must the folder of another pack.
  PastureTest::WriteFile(Dest() / ".upk-new-Ab12Cd/img_zip_2/banner_2.png", "half");
  PastureTest::WriteFile(Dest() / ".upk-old-Ef34Gh/img_zip_2/banner_2.png", "old");
  PastureTest::WriteFile(Dest() / "img_zip_1/banner_1.png", "other");
  PastureTest::WriteFile(Dest() / ".upk-notes", "not ours");
  ASSERT_TRUE(UPKFolder::UnPackFolder(BuildUpk({{"img_zip_2/banner_2.png", "new"}}), Out(), {}, {}));
  EXPECT_EQ(Listing(Dest()), (std::set<std::string>{".upk-notes", "img_zip_1", "img_zip_1/banner_1.png", "img_zip_2",
                                                    "img_zip_2/banner_2.png"}));
}

// A pack from the server may fill only the folder of its own name: every other first segment, the
// names of the game's own files and folders among them, is refused before anything is written.
TEST_F(UpkFolder, APackNamedOnlyFillsItsOwnFolder) {
  // The first path segment has to equal the given name exactly: img_zip_3x and img_zip fail
  // although one is a prefix of the other, and so does the name in capitals. One foreign path is
  // enough to refuse the whole pack, even when its other file is in the right folder.
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    bool accepted;
  } cases[] = {
      {{{"img_zip_3/banner_3.png", "b"}, {"img_zip_3/sub/tab_3.png", "t"}}, true},
      {{{"prefs.db/x.png", "x"}}, false},
      {{{"img_zip_3/banner_3.png", "b"}, {"crashes/y.png", "y"}}, false},
      {{{"moved-aside/z.png", "z"}}, false},
      {{{"settings.json/a.png", "a"}}, false},
      {{{"img_zip_3x/banner_3.png", "b"}}, false},
      {{{"img_zip/banner_3.png", "b"}}, false},
      {{{"IMG_ZIP_3/banner_3.png", "b"}}, false},
  };
  PastureTest::WriteFile(Dest() / "keep/old.png", "old");
  for (const Case& c : cases) {
    // In each refused case the last file is the one outside the folder, so its path identifies the
    // case.
    SCOPED_TRACE(c.files.back().first);
    // Taken anew for each case, because the accepted first case adds img_zip_3 to the destination.
    const std::set<std::string> before = Listing(Dest());
    const std::string pack = BuildUpk(c.files);
    // The same pack passes when no name is given, so the refusal below can only come from the
    // name.
    ASSERT_TRUE(ReadUpkTable(pack).ok()) << "a well-formed pack without a name";
    auto table = ReadUpkTable(pack, "img_zip_3");
    EXPECT_EQ(table.ok(), c.accepted) << table.error();
    Engine::Status unpacked = UPKFolder::UnPackFolder(pack, Out(), {}, {}, "img_zip_3");
    EXPECT_EQ(unpacked.ok(), c.accepted) << unpacked.error();
    if (c.accepted) {
      EXPECT_EQ(Read(Dest() / "img_zip_3/sub/tab_3.png"), "t");
    } else {
      EXPECT_NE(table.error().find("outside the pack's folder img_zip_3"), std::string::npos) << table.error();
      EXPECT_NE(unpacked.error().find("outside the pack's folder img_zip_3"), std::string::npos) << unpacked.error();
      EXPECT_EQ(Listing(Dest()), before);
    }
  }
}

// The bounds are checked on the table alone: an 8 KB path is refused before its bytes are read or a
// single folder is made, and a table may not list more files than a picture pack could need.
TEST_F(UpkFolder, BoundsThePathsAndTheFileCount) {
  using GameGift::RemoteData::kMaxUpkFiles;
  using GameGift::RemoteData::kMaxUpkPathBytes;
  using GameGift::RemoteData::kMaxUpkPathSegments;
  // Short one-letter segments keep the segment length within bounds. The loop stops at 1 + 2 *
  // 4096 = 8193 bytes.
  std::string deep = "p";
  while (deep.size() < 8192) deep += "/a";
  std::string levels = "p";
  // Counting starts at 1 because p is already the first segment, so the result has exactly
  // kMaxUpkPathSegments of them and one more /d goes over the limit.
  for (int i = 1; i < kMaxUpkPathSegments; ++i) levels += "/d";
  // "p/", a segment of 255 bytes, "/", then one long enough for `total` bytes.
  auto longPath = [](int total) { return "p/" + std::string(255, 'n') + "/" + std::string(total - 258, 'm'); };
  // The files are empty, so the pack is little more than its table and only the number of entries
  // is tested. The running number keeps the paths distinct, since a repeated path would be refused
  // for another reason.
  auto many = [](int n) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < n; ++i) files.emplace_back("p/" + std::to_string(i), "");
    return BuildUpk(files);
  };
  struct Case {
    const char* name;
    std::string pack;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {"8 KB path", BuildUpk({{deep, "x"}}), "path longer than"},
      {"path at the byte limit", BuildUpk({{longPath(kMaxUpkPathBytes), "x"}}), nullptr},
      {"path one byte over", BuildUpk({{longPath(kMaxUpkPathBytes + 1), "x"}}), "path longer than"},
      {"segment of 256 bytes", BuildUpk({{"p/" + std::string(256, 's'), "x"}}), "segment longer than"},
      {"deepest path", BuildUpk({{levels, "x"}}), nullptr},
      {"one level deeper", BuildUpk({{levels + "/d", "x"}}), "deeper than"},
      {"most files", many(kMaxUpkFiles), nullptr},
      {"one file more", many(kMaxUpkFiles + 1), "more than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = ReadUpkTable(c.pack);
    EXPECT_EQ(table.ok(), c.refusal == nullptr) << table.error();
    // Accepted packs are only read here, never unpacked. The destination therefore stays empty
    // through the whole loop, and anything found in it comes from a refused pack.
    if (c.refusal) {
      EXPECT_NE(table.error().find(c.refusal), std::string::npos) << table.error();
      EXPECT_FALSE(UPKFolder::UnPackFolder(c.pack, Out(), {}, {}));
      EXPECT_TRUE(fs::is_empty(Dest())) << "nothing made for a refused pack";
    }
  }
}

// No folder p exists beforehand, so there is nothing to put back: the unpack has to turn the
// exception into a failed status and remove what it had made so far.
TEST_F(UpkFolder, AThrowingProgressCallbackLeavesNothingBehind) {
  const std::set<std::string> before = Listing(Dest());
  EXPECT_FALSE(UPKFolder::UnPackFolder(BuildUpk({{"p/a.png", "abc"}}), Out(),
                                       [](int64_t, int64_t) { throw std::runtime_error("stop"); }, {}));
  EXPECT_EQ(Listing(Dest()), before);
}

// The destination itself has to exist already. A valid pack is used, so the failure comes from the
// folder, which must not be created on the way.
TEST_F(UpkFolder, RefusesAMissingDestination) {
  EXPECT_FALSE(UPKFolder::UnPackFolder(BuildUpk({{"p/a.png", "abc"}}), Out() + "missing/", {}, {}));
  EXPECT_FALSE(fs::exists(Dest() / "missing"));
}

}  // namespace
