/*
 * Checks the flying icon animation and the animal icon layout on a virtual clock, so time moves
 * only when a test calls RunFor. FlyingIcons gives each flight test a temporary asset folder with
 * one coin template, and the tests watch that template's pool to see icons leave and return. The
 * layout test loads the real settings instead and compares the rectangle with its config row.
 */
#include <gtest/gtest.h>

#include "engine/Runtime.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/resources/Template.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/ui/RectTransform.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/resources/ObjectPool.hpp"
#include "framework/resources/ResMgr.hpp"
#include "game/board/Tables.hpp"
#include "game/board/UtilsUi.hpp"
#include "support/TempDir.hpp"

namespace {

struct FlyingIcons : ::testing::Test {
  PastureTest::TempDir assets;
  // Read before the constructor body sets the new root, so the destructor can put the old one back
  // for later tests.
  std::string oldRoot = Engine::Assets::Root();
  Engine::Runtime runtime{std::make_unique<Engine::VirtualClock>()};
  FlyingIcons() {
    Engine::RegisterEngineComponents();
    PastureTest::WriteFile(assets.Path() / "UI/Fx/Coin.json", R"({"name":"Coin"})");
    Engine::Assets::SetRoot(assets.Path().string());
    Engine::Resources::ClearCache();
  }
  ~FlyingIcons() override {
    // The destructor body runs before members are destroyed, so the singletons are reset while the
    // runtime and the asset folder still exist.
    Engine::SingletonRegistry::ResetAll();
    Engine::Resources::ClearCache();
    Engine::Assets::SetRoot(oldRoot);
  }
};

TEST_F(FlyingIcons, EveryIconArrivesAndGoesBackToItsPoolThenTheCallbackRunsOnce) {
  int completed = 0;
  const Engine::Vec3 end{5, -3, 0};
  Pasture::UtilsUi::FlyAnim({0, 0, 0}, end, "UI/Fx/Coin", 4, [&] { ++completed; });
  auto* pool = Common::GameCore::ResMgr::Instance().FindPool("UI/Fx/Coin");
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->size(), 4u);
  EXPECT_EQ(pool->freeCount(), 0u);
  // 0.9 s is short of the 1.0 s that delay and move take together. The next 0.3 s bring the clock
  // to 1.2 s, past even the last of the four staggered icons.
  runtime.RunFor(0.9);
  EXPECT_EQ(completed, 0) << "the flight takes 0.5 s delay + 0.5 s move (+0.01 s per icon)";
  runtime.RunFor(0.3);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(pool->freeCount(), 4u);
  runtime.RunFor(1.0);
  EXPECT_EQ(completed, 1);
}

TEST_F(FlyingIcons, NoIconsMeansAnImmediateCallbackAndNoPool) {
  int completed = 0;
  Pasture::UtilsUi::FlyAnim({0, 0, 0}, {1, 1, 0}, "UI/Fx/Coin", 0, [&] { ++completed; });
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Common::GameCore::ResMgr::Instance().FindPool("UI/Fx/Coin"), nullptr);
}

TEST(AnimalIconLayout, FollowsTheLevelRowScaled) {
  Engine::Runtime runtime{std::make_unique<Engine::VirtualClock>()};
  Engine::Settings::Instance().Load(Engine::Assets::Root() + "/settings.json");
  auto* go = Engine::CreateGameObject("icon");
  auto& rect = go->ReplaceTransform<Engine::RectTransform>();
  const auto* row = Common::GameCore::ConfigMgr::Instance().GetConfig<Pasture::Cfg::AnimalTypeCfg>(7);
  ASSERT_NE(row, nullptr);
  Pasture::UtilsUi::SetPosWh(rect, 7, 0.5f);
  EXPECT_FLOAT_EQ(rect.anchoredPosition().x, row->ImgPosX() * 0.5f);
  EXPECT_FLOAT_EQ(rect.anchoredPosition().y, row->ImgPosY() * 0.5f);
  EXPECT_FLOAT_EQ(rect.sizeDelta().x, row->ImgWidth() * 0.5f);
  EXPECT_FLOAT_EQ(rect.sizeDelta().y, row->ImgHeight() * 0.5f);
  Engine::SingletonRegistry::ResetAll();
}

}  // namespace
