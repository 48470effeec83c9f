#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/resources/Assets.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "gift/config/GiftTables.hpp"
#include "gift/packs/UPKFolder.hpp"
#include "support/ShippedAssets.hpp"

namespace fs = std::filesystem;
using namespace GameGift::Config;

namespace {

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ShippedGiftContent : public PastureTest::ShippedAssets {
 protected:
  static Common::GameCore::ConfigMgr& Cfg() { return Common::GameCore::ConfigMgr::Instance(); }
  static fs::path Files() { return fs::path(Engine::Assets::Root()) / "server-content/files"; }
};

// The sample content must let every screen of the module show: nine games each with skins of all
// three qualities and an icon and pack holding every picture its assets row names, goods of all three
// cost types, and every text the module reads in every column.
TEST_F(ShippedGiftContent, EveryGameHasItsPicturesSkinsAndTexts) {
  const auto games = Cfg().GetAllConfig<GameListCfg>();
  ASSERT_EQ(games.size(), 9u);
  for (const GameListCfg* game : games) {
    SCOPED_TRACE(game->name);
    EXPECT_TRUE(fs::is_regular_file(Files() / (game->imgIcon + ".png")));
    auto table = GameGift::RemoteData::ReadUpkTable(Read(Files() / game->PackgeName()), game->PackgeName());
    ASSERT_TRUE(table) << "the game accepts a pack only inside the folder of its name: " << table.error();
    std::set<std::string> pictures;
    for (const auto& f : table->files) pictures.insert(f.path.substr(0, f.path.find('.')));
    const GameAssetsCfg* assets = Cfg().GetConfig<GameAssetsCfg>(game->id);
    ASSERT_NE(assets, nullptr);
    std::vector<std::string> names = {assets->imgBanner, assets->imgTab, assets->imgEntry, assets->imgGoods};
    names.insert(names.end(), assets->imgSkin.begin(), assets->imgSkin.end());
    names.insert(names.end(), assets->imgCard.begin(), assets->imgCard.end());
    for (const std::string& n : names) EXPECT_TRUE(pictures.count(game->PackgeName() + "/" + n)) << n;

    std::set<int> qualities;
    const size_t tiers = Cfg().GetAllConfig<GameChipStageCfg>().size();
    for (const GameSkinCfg* skin : Cfg().GetAllConfig<GameSkinCfg>()) {
      if (skin->gameType != game->id) continue;
      qualities.insert(skin->quality);
      EXPECT_EQ(skin->weight.size(), tiers) << skin->id;
      EXPECT_LE(static_cast<size_t>(skin->index), assets->imgCard.size()) << skin->id;
      const GameLanguageCfg* name = Cfg().GetConfig<GameLanguageCfg>(skin->skinName);
      ASSERT_NE(name, nullptr) << skin->id;
      // The partner game's name is a name, the outfit's is a word: every language has its own.
      for (const std::string* column : {&name->jp, &name->cn, &name->de, &name->fr, &name->es, &name->pt, &name->ru,
                                        &name->th, &name->tw}) {
        EXPECT_FALSE(column->empty()) << skin->id;
        EXPECT_NE(*column, name->en) << skin->id << " reads English";
      }
    }
    EXPECT_EQ(qualities, (std::set<int>{1, 2, 3}));
  }
  std::set<int> costs;
  for (const GameGoodsCfg* goods : Cfg().GetAllConfig<GameGoodsCfg>()) costs.insert(goods->costType);
  EXPECT_EQ(costs, (std::set<int>{1, 2, 3}));
  for (int key : {20101, 20201, 20202, 20203, 20204, 20301, 20302, 20401, 20402, 20501, 20502, 20503, 20601, 20602,
                  20603, 20604, 20605, 20701, 20801, 20802, 20803, 20804, 20805, 20806, 30001, 30002, 30003, 30004,
                  30006, 30007, 30008, 30009, 40001, 40002, 40003, 40004, 40005}) {
    const GameLanguageCfg* row = Cfg().GetConfig<GameLanguageCfg>(key);
    ASSERT_NE(row, nullptr) << key;
    for (const std::string* column : {&row->en, &row->jp, &row->cn, &row->de, &row->fr, &row->es, &row->pt, &row->ru,
                                      &row->th, &row->tw})
      EXPECT_FALSE(column->empty()) << key;
  }
  // Skin names are translated in every column: only the partner game's own name stays as it is.
  for (const GameSkinCfg* skin : Cfg().GetAllConfig<GameSkinCfg>()) {
    const GameLanguageCfg* row = Cfg().GetConfig<GameLanguageCfg>(skin->skinName);
    ASSERT_NE(row, nullptr) << skin->id;
    for (const std::string* column : {&row->jp, &row->cn, &row->de, &row->fr, &row->es, &row->pt, &row->ru, &row->th, &row->tw})
      EXPECT_NE(*column, row->en) << skin->id;
  }
  for (int key : {1, 3, 5}) EXPECT_FALSE(GameSystemCfg::getString(key).empty()) << key;
  // The game's novice gift pack pays the diamonds of row 4; without the row it would pay nothing.
  EXPECT_GT(GameSystemCfg::getFloat(4), 0.0f);
}

}  // namespace
