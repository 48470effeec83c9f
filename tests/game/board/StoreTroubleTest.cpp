// The saved game through the faults of the disk under it: a damaged store comes back from its last
// good copy, a store that can only be read shows the progress it holds, and a full disk is told
// once, retried gently and caught up with when there is room again.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "BoardFixture.hpp"
#include "engine/log/Log.hpp"
#include "engine/store/SqliteStore.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/ui/language/LanguageCfg.hpp"
#include "support/FullDiskStore.hpp"
#include "support/StoreDamage.hpp"

namespace BoardTest {
namespace {

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::LogLevel;

constexpr int kObj = 1;

std::string ToastText() {
  auto* view = Common::GameCore::UIMgr::GetView<Common::GameCore::MVC::Toast>();
  return view ? view->message() : std::string();
}

// Short texts for the store's toasts, so the test reads what was filled in.
void StoreToastRows() {
  nlohmann::json rows = nlohmann::json::array();
  rows.push_back({{"id", 40008}, {"module", "Toast"}, {"en", "new game, kept {0}"}});
  rows.push_back({{"id", 40021}, {"module", "Toast"}, {"en", "restored {2}, lacks {1}, kept {3}, in {0}"}});
  rows.push_back({{"id", 40022}, {"module", "Toast"}, {"en", "read-only {1} in {0}"}});
  rows.push_back({{"id", 40023}, {"module", "Toast"}, {"en", "cannot save"}});
  rows.push_back({{"id", 40024}, {"module", "Toast"}, {"en", "saving again"}});
  ASSERT_TRUE(Common::GameCore::ConfigMgr::Instance().InitCoinfig<Pasture::Cfg::LanguageCfg>(rows.dump()));
}


class StoreTrouble : public BoardFixture {};

TEST_F(StoreTrouble, ADamagedStoreComesBackFromItsLastGoodCopyWithBoardAndCurrencies) {
  for (const PastureTest::StoreDamage& damage : PastureTest::FileDamages()) {
    SCOPED_TRACE(damage.name);
    Launch([] {
      StoreToastRows();
      StoreAnimals({6, 0, 9, 2});
      Prefs().SetCoinCountBig(4321);
      Prefs().SetDiamondCount(17.5f);
      Prefs().SetLikeCountBig_NoRefresh(Engine::BigInt(987654));
      Prefs().SetPassLevel(9);
    });
    Run(1);
    const auto board = LiveBoard();
    const std::string likes = Prefs().LikeCount();
    // A clean quit leaves the copy.
    Restart(0, StoreToastRows);
    ASSERT_TRUE(fs::is_regular_file(data_.Path() / "prefs.db.bak"));
    Run(1);
    Restart(0, [&] {
      const fs::path file = data_.Path() / "prefs.db";
      damage.apply(file);
      // The copy was taken 125 s before the damaged file's last change.
      const auto now = fs::file_time_type::clock::now();
      fs::last_write_time(file, now);
      fs::last_write_time(data_.Path() / "prefs.db.bak", now - std::chrono::seconds(125));
      StoreToastRows();
    });
    Run(1);
    EXPECT_EQ(LiveBoard(), board);
    EXPECT_EQ(Prefs().CoinCount(), 4321);
    EXPECT_FLOAT_EQ(Prefs().DiamondCount(), 17.5f);
    EXPECT_GE(Engine::BigInt::Parse(Prefs().LikeCount()).value(), Engine::BigInt::Parse(likes).value());
    EXPECT_EQ(Prefs().PassLevel(), 9);
    std::string kept;
    for (const auto& entry : fs::directory_iterator(data_.Path())) {
      if (entry.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) kept = entry.path().string();
    }
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(ToastText(), "restored prefs.db.bak, lacks 02:05, kept " + fs::path(kept).filename().string() + ", in " +
                               data_.Path().string());

    // Told once; the restored store is the store from now on.
    Restart(0, StoreToastRows);
    Run(1);
    EXPECT_EQ(ToastText(), "");
    EXPECT_EQ(LiveBoard(), board);
    NextCase();
  }
}

TEST_F(StoreTrouble, AStoreThatCanOnlyBeReadShowsTheRealProgressAndWarns) {
  Launch([] { StoreAnimals({5, 5, 0, 0}); Prefs().SetCoinCountBig(250); });
  Run(1);
  const auto board = LiveBoard();
  runtime_->world().BroadcastQuit();
  front_.reset();
  runtime_.reset();
  Engine::SingletonRegistry::ResetAll();
  Engine::PlayerStore::Close();

  const std::string file = data_.File("prefs.db");
  LogCapture log;
  Engine::PlayerStore::UseForTests(std::make_unique<Engine::SqliteStore>(file, true));
  Launch(StoreToastRows);
  Run(5);
  EXPECT_EQ(LiveBoard(), board);
  EXPECT_EQ(Prefs().CoinCount(), 250);
  EXPECT_EQ(ToastText(), "read-only prefs.db in " + data_.Path().string());
  EXPECT_TRUE(log.Contains("read-only", LogLevel::Warn));
  // The refusals of a store known to be read-only are not news to the player.
  EXPECT_FALSE(log.Contains("ent=cannot save"));
}

TEST_F(StoreTrouble, AFullDiskWarnsOnceRetriesGentlyAndCommitsEverythingWhenThereIsRoom) {
  auto disk = std::make_unique<PastureTest::FullDiskStore>(std::make_unique<Engine::SqliteStore>(data_.File("prefs.db")));
  PastureTest::FullDiskStore* fullDisk = disk.get();
  Engine::PlayerStore::UseForTests(std::move(disk));
  Launch([] {
    StoreToastRows();
    StoreAnimals({3, 3, 0, 0});
  });
  Run(1);

  LogCapture log;
  fullDisk->SetFull(true);
  DropAt(0, GroundPos(1));
  Run(2);
  const auto board = LiveBoard();
  ASSERT_EQ(std::count(board.begin(), board.end(), std::make_pair(kObj, 4)), 1);
  const int64_t coins = Prefs().CoinCount();
  ASSERT_GT(coins, 0);

  // Ten minutes of a full disk: one warning, a reminder a minute at most, and tries that back off
  // (a try every frame would be 36 000).
  Run(600);
  EXPECT_EQ(log.Count("did not commit", LogLevel::Warn), 1);
  EXPECT_LE(log.Count("still does not commit", LogLevel::Warn), 10);
  EXPECT_LT(fullDisk->Refused(), 30);
  EXPECT_EQ(log.Count("ent=cannot save"), 1);

  fullDisk->SetFull(false);
  Run(61);
  EXPECT_TRUE(log.Contains("commits again", LogLevel::Info));
  EXPECT_EQ(log.Count("ent=saving again"), 1);
  EXPECT_FALSE(Common::GameCore::CommonPrefsMgr::Instance().CommitsFailing());

  // What was played on the full disk (the merge, ten minutes of free production) is all stored.
  const auto played = LiveBoard();
  EXPECT_EQ(played[1], board[1]);
  Restart(0, StoreToastRows);
  EXPECT_EQ(LiveBoard(), played);
  EXPECT_GE(Prefs().CoinCount(), coins);
}

}  // namespace
}  // namespace BoardTest
