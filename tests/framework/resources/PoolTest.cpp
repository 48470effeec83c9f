/*
 * Takes pooled game objects through their whole use inside a Runtime with a virtual clock, so that
 * a life given in seconds ends at a repeatable moment. The fixture writes a small template into a
 * temporary asset root; its tests get members by path, end their use by recycling, by timeout or
 * by destroying their parent, and then check what the pool counts as existing and as free.
 * Singletons, the resource cache and the asset root are shared by the process, so the fixture puts
 * them back after each test. Value pools, the two-key dictionary and the shipped assets are tested
 * without the fixture.
 */
#include <gtest/gtest.h>

#include "engine/EngineComponents.hpp"
#include "engine/Runtime.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/resources/Template.hpp"
#include "framework/resources/ObjectPool.hpp"
#include "framework/resources/ResMgr.hpp"
#include "support/TempDir.hpp"

using namespace Common::GameCore;

namespace {

// The member order matters: `oldRoot` is read before the constructor body changes the root. The
// destructor body runs before the members go, so the singletons are reset while the runtime still
// exists, and the folder is removed last.
struct Pools : ::testing::Test {
  PastureTest::TempDir assets;
  std::string oldRoot = Engine::Assets::Root();
  Engine::Runtime runtime{std::make_unique<Engine::VirtualClock>()};

  Pools() {
    Engine::RegisterEngineComponents();
    // The child lets a test see that the whole template was instantiated, and the fader is what
    // the GroupFade test works on.
    PastureTest::WriteFile(assets.Path() / "Fx/Coin.json",
                           R"({"name":"Coin","children":[{"name":"Icon"}],"components":[{"type":"GroupFader"}]})");
    Engine::Assets::SetRoot(assets.Path().string());
    Engine::Resources::ClearCache();
  }
  ~Pools() override {
    Engine::SingletonRegistry::ResetAll();
    Engine::Resources::ClearCache();
    Engine::Assets::SetRoot(oldRoot);
  }
};

TEST_F(Pools, FirstRequestMakesOneMemberAndHandsItOut) {
  auto* parent = Engine::CreateGameObject("Canvas");
  Engine::GameObject* a = ResMgr::Instance().GetObjectFromPool("Fx/Coin", parent);
  ASSERT_NE(a, nullptr);
  ObjectPool* pool = ResMgr::Instance().FindPool("Fx/Coin");
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->size(), 1u);
  EXPECT_EQ(a->parent(), parent);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_NE(a->Find("Icon"), nullptr);
  Engine::GameObject* root = ResMgr::Instance().GetContainer();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "pool");
  // The container lives in the persistent scene and not under the parent that was asked for; the
  // holder of the pool's members hangs below it.
  EXPECT_EQ(root->scene(), &runtime.world().persistentScene());
  EXPECT_EQ(root->child(0)->name(), "pool_container");
}

// b is returned before a, yet a comes out first, so the order of return does not decide, as it
// would in a first-in, first-out queue. The size stays 2 because the third request makes nothing
// new.
TEST_F(Pools, MembersAreReusedInCreationOrder) {
  auto* parent = Engine::CreateGameObject("Canvas");
  auto& rm = ResMgr::Instance();
  Engine::GameObject* a = rm.GetObjectFromPool("Fx/Coin", parent);
  Engine::GameObject* b = rm.GetObjectFromPool("Fx/Coin", parent);
  EXPECT_NE(a, b);
  rm.RecycleObject(b);
  rm.RecycleObject(a);
  EXPECT_FALSE(a->activeInHierarchy());
  EXPECT_EQ(rm.GetObjectFromPool("Fx/Coin", parent), a);
  EXPECT_EQ(rm.FindPool("Fx/Coin")->size(), 2u);
}

TEST_F(Pools, TimedMemberReturnsAfterItsLife) {
  auto* parent = Engine::CreateGameObject("Canvas");
  auto& rm = ResMgr::Instance();
  Engine::GameObject* a = rm.GetObjectFromPool("Fx/Coin", parent, 2.0f);
  // Checked at 1.9 s and at 2.1 s, a tenth on either side of the life of 2 s, so a frame more or
  // less does not matter.
  runtime.RunFor(1.9);
  EXPECT_TRUE(a->activeInHierarchy());
  runtime.RunFor(0.2);
  EXPECT_FALSE(a->activeInHierarchy());
  EXPECT_EQ(a->parent(), rm.FindPool("Fx/Coin")->parentObject());
}

// The first life would end at 2 s. The member is recycled at 1 s, taken again at once, and the
// clock then runs to 3 s, past that end. A timer left over from the first use would hide it here.
TEST_F(Pools, EarlyRecycleCancelsThePendingTimedRecycle) {
  auto* parent = Engine::CreateGameObject("Canvas");
  auto& rm = ResMgr::Instance();
  Engine::GameObject* a = rm.GetObjectFromPool("Fx/Coin", parent, 2.0f);
  runtime.RunFor(1.0);
  rm.RecycleObject(a);
  EXPECT_EQ(rm.GetObjectFromPool("Fx/Coin", parent), a) << "taken again without a life";
  runtime.RunFor(2.0);
  EXPECT_TRUE(a->activeInHierarchy()) << "the first life must not recycle the second use";
}

// Under an inactive parent the member is not active in the hierarchy either, so the life has to
// run without depending on that. It also means activeInHierarchy() cannot show the return, hence
// the checks on freeCount() and the parent.
TEST_F(Pools, TimedMemberHandedOutUnderAnInactiveParentStillReturns) {
  auto* parent = Engine::CreateGameObject("Hidden");
  parent->SetActive(false);
  auto& rm = ResMgr::Instance();
  Engine::GameObject* a = rm.GetObjectFromPool("Fx/Coin", parent, 2.0f);
  ASSERT_NE(a, nullptr);
  ObjectPool* pool = rm.FindPool("Fx/Coin");
  EXPECT_EQ(pool->freeCount(), 0u);
  runtime.RunFor(2.1);
  EXPECT_EQ(pool->freeCount(), 1u);
  EXPECT_EQ(a->parent(), pool->parentObject());
  EXPECT_EQ(rm.GetObjectFromPool("Fx/Coin", parent), a) << "taken again, not a second member";
  EXPECT_EQ(pool->size(), 1u);
}

// Two of the three members die with Canvas and one lives on under Other, so the size drops from 3
// to 1. The handle tells that `a` is gone; the raw pointer must not be followed after the frame.
TEST_F(Pools, MembersDestroyedWithTheirParentAreForgotten) {
  auto* parent = Engine::CreateGameObject("Canvas");
  auto& rm = ResMgr::Instance();
  Engine::GameObject* a = rm.GetObjectFromPool("Fx/Coin", parent, 1.0f);
  rm.GetObjectFromPool("Fx/Coin", parent);
  Engine::GameObject* kept = rm.GetObjectFromPool("Fx/Coin", Engine::CreateGameObject("Other"));
  ObjectPool* pool = rm.FindPool("Fx/Coin");
  ASSERT_EQ(pool->size(), 3u);
  Engine::Handle<Engine::GameObject> ha(a);
  Engine::Destroy(parent);
  runtime.Frame();
  EXPECT_FALSE(ha);
  EXPECT_EQ(pool->size(), 1u) << "only the member that still exists";
  EXPECT_EQ(pool->freeCount(), 0u);
  runtime.RunFor(1.5);  // the destroyed member's life ends: nothing to recycle
  pool->ReturnAllObjectsToPool();
  EXPECT_EQ(pool->freeCount(), 1u);
  EXPECT_EQ(rm.GetObjectFromPool("Fx/Coin", nullptr), kept);
  // The one remaining member is already out, so this request has to make a new one and the size
  // goes from 1 to 2.
  auto taken = pool->GetObject(nullptr);
  EXPECT_TRUE(taken.instantiated);
  EXPECT_EQ(pool->size(), 2u);
}

// The two ways back differ for an object no pool knows: ResMgr destroys it at once, without a
// frame in between, while the static ObjectPool call logs an error and leaves it active.
TEST_F(Pools, RecyclingAStrangerDestroysIt) {
  auto* stranger = Engine::CreateGameObject("stranger");
  Engine::Handle<Engine::GameObject> h(stranger);
  ResMgr::Instance().RecycleObject(stranger);
  EXPECT_FALSE(h);
  Engine::LogCapture capture;
  auto* other = Engine::CreateGameObject("other");
  ObjectPool::ReturnObjectToPool(other);
  EXPECT_TRUE(capture.Contains("other does not belong to any pool", Engine::LogLevel::Error));
  EXPECT_TRUE(other->activeSelf());
}

// A failed load must not leave an empty pool behind under that path.
TEST_F(Pools, MissingTemplateGivesNoneAndNoPool) {
  Engine::LogCapture capture;
  EXPECT_EQ(ResMgr::Instance().GetObjectFromPool("Fx/Nope"), nullptr);
  EXPECT_EQ(ResMgr::Instance().FindPool("Fx/Nope"), nullptr);
  EXPECT_TRUE(capture.Contains("Fx/Nope", Engine::LogLevel::Error));
}

// Here the pool is built directly with two members made in advance, so the first request
// instantiates nothing. A returned member stays active and is hidden by alpha 0; it must also stop
// taking input, or it would still catch clicks unseen.
TEST_F(Pools, GroupFadePoolHidesThroughTheFader) {
  auto tmpl = Engine::Resources::LoadTemplate("Fx/Coin");
  auto* holder = ObjectPool::CreatePoolContainer(nullptr, "holder");
  holder->SetActive(true);
  ObjectPool pool(tmpl, 2, holder, ObjectPool::PoolBehaviour::GroupFade);
  EXPECT_EQ(pool.freeCount(), 2u);
  auto* target = Engine::CreateGameObject("target");
  auto taken = pool.GetObject(target);
  EXPECT_FALSE(taken.instantiated);
  auto* fader = taken.object->GetComponent<Engine::GroupFader>();
  EXPECT_EQ(fader->alpha(), 1);
  ObjectPool::ReturnChildObjectsToPool(target);
  EXPECT_TRUE(taken.object->activeSelf()) << "fade pools keep members active";
  EXPECT_EQ(fader->alpha(), 0);
  EXPECT_FALSE(fader->interactable());
  EXPECT_FALSE(fader->blocksRaycasts());
  // Both members are free again after the return, so two requests use them up and the third makes
  // the pool grow from 2 to 3.
  pool.GetObject(target);
  pool.GetObject(target);
  EXPECT_TRUE(pool.GetObject(target).instantiated) << "grows by one when all members are out";
  EXPECT_EQ(pool.size(), 3u);
}

TEST(ValuePools, CountsReuseAndDoubleRelease) {
  int gets = 0;
  ValuePool<std::vector<int>> pool([&](std::vector<int>&) { ++gets; });
  auto* a = pool.Get();
  auto* b = pool.Get();
  EXPECT_EQ(pool.countAll, 2);
  pool.Release(a);
  EXPECT_EQ(pool.countActive(), 1);
  Engine::LogCapture capture;
  pool.Release(a);
  EXPECT_TRUE(capture.Contains("already released to pool"));
  pool.Release(b);
  // b was released last and comes out first. The callback runs for reused objects too: two new
  // ones and this one make 3.
  EXPECT_EQ(pool.Get(), b);
  EXPECT_EQ(gets, 3);
  // `a` sits in the stack twice after the double release; take both so the pool frees each once.
  EXPECT_EQ(pool.Get(), a);
  EXPECT_EQ(pool.Get(), a);
  pool.Release(b);
  delete a;
}

// The pool is static and shared by its users, so a list must come back empty although it was
// released with a 3 in it.
TEST(ValuePools, ListPoolHandsOutEmptyLists) {
  auto* l = ListPool<int>::Get();
  l->push_back(3);
  ListPool<int>::Release(l);
  auto* again = ListPool<int>::Get();
  EXPECT_EQ(again, l);
  EXPECT_TRUE(again->empty());
  ListPool<int>::Release(again);
}

// Indexing with a missing first key gives an empty inner map, which does not count as containing
// anything: ContainsKey needs both keys.
TEST(MultiKeyDictionaries, MissingKeysCreateOrReportEmpty) {
  MultiKeyDictionary<int, std::string, float> d;
  EXPECT_FALSE(d.ContainsKey(1, "a"));
  EXPECT_TRUE(d[1].empty());
  EXPECT_FALSE(d.ContainsKey(1, "a"));
  d[1]["a"] = 2.5f;
  EXPECT_TRUE(d.ContainsKey(1, "a"));
  EXPECT_FALSE(d.ContainsKey(2, "a"));
}

}  // namespace

namespace {

// Uses the asset root as it is configured, not a temporary one. A missing atlas and a missing
// sprite in an existing atlas both give null; the log check covers the atlas.
TEST(ResMgrAssets, ShippedAtlasSpritesAndClipsLoadByPath) {
  Engine::Runtime runtime{std::make_unique<Engine::VirtualClock>()};
  auto& rm = ResMgr::Instance();
  EXPECT_NE(rm.LoadAtlas("Main"), nullptr);
  EXPECT_NE(rm.LoadSpriteWithAtlas("UI/Atlas/Main", "btn_green"), nullptr);
  Engine::LogCapture capture;
  EXPECT_EQ(rm.LoadSpriteWithAtlas("UI/Atlas/Nope", "btn_green"), nullptr);
  EXPECT_EQ(rm.LoadSpriteWithAtlas("UI/Atlas/Main", "no_such_sprite"), nullptr);
  EXPECT_TRUE(capture.Contains("UI/Atlas/Nope", Engine::LogLevel::Error));
  EXPECT_NE(rm.LoadClip("Audio/click"), nullptr);
  Engine::SingletonRegistry::ResetAll();
}

}  // namespace
