// Board templates that are missing or broken on the device: the grounds whose units they would build
// stay empty on screen, keep what the store says, take nothing new in, and come back once the files
// are whole again.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "BoardFixture.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/resources/Template.hpp"

namespace BoardTest {
namespace {

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::LogLevel;

constexpr int kObj = 1, kGift = 3;

// The shipped assets seen through links, with one board template replaced (or left out): the
// damage of a half-finished install, without touching the build's own files.
class AssetsOverlay {
 public:
  AssetsOverlay() : shipped_(Engine::Assets::Root()) {
    for (const auto& entry : fs::directory_iterator(shipped_)) {
      if (entry.path().filename() != "Board") fs::create_directory_symlink(entry.path(), dir_.Path() / entry.path().filename());
    }
    fs::create_directory(dir_.Path() / "Board");
    for (const auto& entry : fs::directory_iterator(fs::path(shipped_) / "Board")) {
      fs::create_symlink(entry.path(), dir_.Path() / "Board" / entry.path().filename());
    }
    Use();
  }
  ~AssetsOverlay() { Restore(); }

  std::string Shipped(const std::string& file) const {
    return Engine::Assets::ReadFile((fs::path(shipped_) / "Board" / file).string()).value_or("");
  }
  // nullopt: the file is gone.
  void Replace(const std::string& file, const std::optional<std::string>& text) {
    fs::remove(dir_.Path() / "Board" / file);
    if (text) PastureTest::WriteFile(dir_.Path() / "Board" / file, *text);
    Engine::Resources::ClearCache();
  }
  // Back to the shipped files (a reinstall).
  void Restore() {
    Engine::Assets::SetRoot(shipped_);
    Engine::Resources::ClearCache();
  }
  void Use() {
    Engine::Assets::SetRoot(dir_.Path().string());
    Engine::Resources::ClearCache();
  }

 private:
  std::string shipped_;
  PastureTest::TempDir dir_;
};

struct Damage {
  const char* name;
  std::function<std::optional<std::string>(const std::string& shipped)> text;
};

const Damage kDamages[] = {
    {"missing", [](const std::string&) { return std::nullopt; }},
    {"empty", [](const std::string&) { return std::string(); }},
    {"truncated", [](const std::string& shipped) { return shipped.substr(0, shipped.size() / 2); }},
    {"malformed", [](const std::string&) { return std::string("{\"name\": \"UnitObj\", \"components\": [}"); }},
    {"wrong member types",
     [](const std::string& shipped) {
       std::string text = shipped;
       const std::string layer = "\"layer\": 8";
       text.replace(text.find(layer), layer.size(), "\"layer\": \"eight\"");
       return text;
     }},
};

class BrokenAssets : public BoardFixture {};

TEST_F(BrokenAssets, AnimalsThatCannotBeBuiltKeepTheirStoredGroundsAndComeBackAfterAReinstall) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    AssetsOverlay assets;
    assets.Replace("UnitObj.json", damage.text(assets.Shipped("UnitObj.json")));
    LogCapture log;
    Launch([] { StoreAnimals({3, 5, 0, 0}); });
    EXPECT_TRUE(log.Contains("ground 0 cannot be built", LogLevel::Error));
    EXPECT_TRUE(log.Contains("ground 1 cannot be built", LogLevel::Error));
    EXPECT_EQ(LiveBoard()[0], std::make_pair(0, 0));
    EXPECT_EQ(LiveBoard()[1], std::make_pair(0, 0));

    // Free production and purchases find only the grounds that were free.
    for (int i = 0; i < 4; ++i) Board()->AddGiftObj(1, nullptr);
    EXPECT_EQ(LiveBoard()[2], std::make_pair(kGift, 0));
    EXPECT_EQ(LiveBoard()[3], std::make_pair(kGift, 0));
    EXPECT_FALSE(Board()->AddUnitObj(2, Board()->GetGround(0), false));
    EXPECT_FALSE(Board()->AddGiftObj(1, Board()->GetGround(1)));
    Run(10);
    const auto stored = StoredBoard();
    EXPECT_EQ(stored[0], std::make_pair(kObj, 3));
    EXPECT_EQ(stored[1], std::make_pair(kObj, 5));

    assets.Restore();
    Restart();
    EXPECT_EQ(LiveBoard()[0], std::make_pair(kObj, 3));
    EXPECT_EQ(LiveBoard()[1], std::make_pair(kObj, 5));
    EXPECT_EQ(LiveBoard()[2], std::make_pair(kGift, 0));
    NextCase();
  }
}

TEST_F(BrokenAssets, AGroundKeptForAUnitThatCannotBeBuiltIsNoPlaceToMoveOrBuyTo) {
  AssetsOverlay assets;
  assets.Replace("UnitGift.json", std::nullopt);
  Launch([] {
    StoreBoard({{kObj, 3}, {kGift, 0}, {0, 0}, {0, 0}});
    SkipStartDialogs();
  });
  ASSERT_NE(AnimalOn(0), nullptr);
  EXPECT_EQ(LiveBoard()[1], std::make_pair(0, 0));

  // Dropped right on the kept ground: it does not move there.
  DropAt(0, GroundPos(1));
  EXPECT_EQ(LiveBoard()[1], std::make_pair(0, 0));
  EXPECT_EQ(StoredBoard()[1], std::make_pair(kGift, 0));

  // Buying until the board is full leaves it alone.
  while (Board()->AddUnitObj(1, nullptr, false)) {
  }
  EXPECT_EQ(LiveBoard()[1], std::make_pair(0, 0));
  EXPECT_EQ(StoredBoard()[1], std::make_pair(kGift, 0));
  EXPECT_EQ(LiveBoard()[2].first, kObj);
  EXPECT_EQ(LiveBoard()[3].first, kObj);

  assets.Restore();
  Restart();
  EXPECT_EQ(LiveBoard()[1], std::make_pair(kGift, 0));
}

}  // namespace
}  // namespace BoardTest
