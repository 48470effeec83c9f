/*
 * Runs the flying reward icons on a virtual clock and checks when they show, where they are, when
 * they return to their pool and when the callback fires. The fixture points the asset root at a
 * temporary folder with a single icon template and restores it afterwards. The layout test at the
 * end stands outside the fixture, because it needs a real animal table.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/EngineComponents.hpp"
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
  // Initialised before the constructor body changes the root, so it still holds the earlier path
  // for the destructor.
  std::string oldRoot = Engine::Assets::Root();
  Engine::Runtime runtime{std::make_unique<Engine::VirtualClock>()};
  FlyingIcons() {
    Engine::RegisterEngineComponents();
    PastureTest::WriteFile(assets.Path() / "UI/Fx/Coin.json", R"({"name":"Coin"})");
    Engine::Assets::SetRoot(assets.Path().string());
    // Drops templates loaded under the previous root, which could otherwise answer for the same
    // path.
    Engine::Resources::ClearCache();
  }
  ~FlyingIcons() override {
    // The destructor body runs before the members are destroyed, so the singletons, pools among
    // them, go while the runtime still exists.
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
  // At 0.9 s no icon has finished its 0.5 s delay and 0.5 s move. The next 0.3 s reaches 1.2 s,
  // past the small extra time of the fourth icon, and the last run shows that the callback does
  // not repeat.
  runtime.RunFor(0.9);
  EXPECT_EQ(completed, 0) << "the flight takes 0.5 s delay + 0.5 s move (+0.01 s per icon)";
  runtime.RunFor(0.3);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(pool->freeCount(), 4u);
  runtime.RunFor(1.0);
  EXPECT_EQ(completed, 1);
}

// A merge's coins burst out around the merged animal before they fly, not as one stack over it; with
// a hold they stay hidden until the hold is over (the merge's own burst shows first).
TEST_F(FlyingIcons, IconsBurstOutAroundTheStartBeforeTheyFlyAfterTheirHold) {
  const Engine::Vec3 start{500, 800, 0};
  // Both holds run in one runtime; a parent created per pass keeps the count of five children from
  // including earlier icons.
  for (float hold : {0.0f, 0.45f}) {
    SCOPED_TRACE(hold);
    Engine::GameObject* parent = Engine::CreateGameObject("Canvas");
    Pasture::UtilsUi::FlyAnimSequence("UI/Fx/Coin", parent, start, {100, 100, 0}, 5, hold);
    ASSERT_EQ(parent->Children().size(), 5u);
    if (hold > 0) {
      // Stops 0.05 s short of the hold's end to check that the icons are still hidden on the
      // start; the later 0.05 s completes the hold.
      runtime.RunFor(hold - 0.05);
      for (Engine::GameObject* icon : parent->Children()) {
        EXPECT_FALSE(icon->activeSelf()) << "an icon showed during the hold";
        EXPECT_EQ(icon->transform().position().x, start.x);
      }
      runtime.RunFor(0.05);
    }
    runtime.RunFor(0.45);  // the burst is nearly done, the flight not begun
    for (Engine::GameObject* icon : parent->Children()) {
      EXPECT_TRUE(icon->activeSelf());
      const Engine::Vec3 p = icon->transform().position();
      const float away = std::hypot(p.x - start.x, p.y - start.y);
      // The distance must lie between 10 and 110: the lower limit catches icons stacked on the
      // start, the upper one a burst that spreads too far.
      EXPECT_GE(away, 10.0f) << "an icon stayed on the start";
      EXPECT_LE(away, 110.0f) << "an icon burst out further than an icon's width";
    }
    runtime.RunFor(1.0);
  }
}

// The callback has to run inside FlyAnim itself, since the clock is not advanced here. A caller
// waiting for it would otherwise hang when there is nothing to fly.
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
  // Expected values come from the row itself, so edits to the table do not break the test; only
  // the 0.5 scale is fixed here.
  EXPECT_FLOAT_EQ(rect.anchoredPosition().x, row->ImgPosX() * 0.5f);
  EXPECT_FLOAT_EQ(rect.anchoredPosition().y, row->ImgPosY() * 0.5f);
  EXPECT_FLOAT_EQ(rect.sizeDelta().x, row->ImgWidth() * 0.5f);
  EXPECT_FLOAT_EQ(rect.sizeDelta().y, row->ImgHeight() * 0.5f);
  Engine::SingletonRegistry::ResetAll();
}

}  // namespace
