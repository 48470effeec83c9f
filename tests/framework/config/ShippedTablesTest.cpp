#include <gtest/gtest.h>

#include "support/ShippedAssets.hpp"

#include <set>

#include "engine/core/Singleton.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/settings/Settings.hpp"
#include "framework/config/AudioCfg.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/config/LevelTypeCfg.hpp"

using Common::GameCore::ConfigMgr;
using Common::GameCore::Config::Data::AudioCfg;
using Common::GameCore::Config::Data::EAudioType;

// The tables the build scrambled into the runtime assets, read with the shipped settings: the packer
// and the runtime must agree on key and format.
class ShippedTables : public PastureTest::ShippedAssets {};

TEST_F(ShippedTables, LoadWithoutErrors) {
  Engine::LogCapture log;
  auto audio = ConfigMgr::Instance().GetAllConfig<AudioCfg>();
  ASSERT_EQ(audio.size(), 12u);
  std::set<int> keys;
  for (const AudioCfg* row : audio) {
    keys.insert(row->Key());
    EXPECT_FALSE(row->Path().empty()) << row->Key();
    EXPECT_GT(row->Volume(), 0.0f) << row->Key();
    EXPECT_LE(row->Volume(), 1.0f) << row->Key();
  }
  EXPECT_EQ(*keys.begin(), 1);
  EXPECT_EQ(*keys.rbegin(), 12);
  // The game starts its music with clip 3.
  const AudioCfg* music = ConfigMgr::Instance().GetConfig<AudioCfg>(3);
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->Type(), EAudioType::BG);
  EXPECT_TRUE(music->Loop());

  EXPECT_FALSE(ConfigMgr::Instance().GetAllConfig<Common::GameCore::LevelTypeCfg>().empty());
  EXPECT_NE(ConfigMgr::Instance().GetMessageCfg("wait_moment"), nullptr);
  EXPECT_EQ(log.Count("", Engine::LogLevel::Warn), 0) << log.Joined();
}
