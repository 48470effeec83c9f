#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/Runtime.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/log/Log.hpp"

using namespace Engine;

namespace {

// What the constructors below do; set by each test before the first Instance().
bool reenterSelf = false;
bool reenterThroughOther = false;
int constructed = 0;

class SelfCaller : public Singleton<SelfCaller> {
 public:
  SelfCaller() {
    ++constructed;
    if (reenterSelf) Instance().value = 1;
    value = 7;
  }
  int value = 0;
};

class Second;
class First : public Singleton<First> {
 public:
  First();
};
class Second : public Singleton<Second> {
 public:
  Second() {
    // Second is made by First's constructor and asks for First again.
    if (reenterThroughOther) First::Instance();
  }
};
First::First() { Second::Instance(); }

struct Singletons : ::testing::Test {
  void SetUp() override { SingletonRegistry::ResetAll(); }
  void TearDown() override {
    reenterSelf = reenterThroughOther = false;
    constructed = 0;
    SingletonRegistry::ResetAll();
  }
};

TEST_F(Singletons, AConstructorThatReachesItsOwnInstanceIsReportedAndNothingHalfBuiltIsKept) {
  struct Case {
    const char* name;
    bool self;
    const char* typeInMessage;
  };
  const Case cases[] = {
      {"directly", true, "SelfCaller::Instance() was reached again while its constructor ran"},
      {"through another singleton", false, "First::Instance() was reached again while its constructor ran"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reenterSelf = c.self;
    reenterThroughOther = !c.self;
    LogCapture log;
    if (c.self) {
      EXPECT_THROW(SelfCaller::Instance(), std::logic_error);
      EXPECT_FALSE(SelfCaller::Exists());
    } else {
      EXPECT_THROW(First::Instance(), std::logic_error);
      EXPECT_FALSE(First::Exists());
      EXPECT_FALSE(Second::Exists());
    }
    EXPECT_TRUE(log.Contains(c.typeInMessage, LogLevel::Error));
    reenterSelf = reenterThroughOther = false;
  }
  // Once the constructors stop re-entering, the instances are made normally: the failed attempt
  // left no state behind.
  EXPECT_EQ(SelfCaller::Instance().value, 7);
  First::Instance();
  EXPECT_TRUE(Second::Exists());
}

TEST_F(Singletons, OneInstanceUntilResetThenANewOne) {
  SelfCaller& a = SelfCaller::Instance();
  EXPECT_EQ(&SelfCaller::Instance(), &a);
  EXPECT_EQ(constructed, 1);
  SingletonRegistry::ResetAll();
  EXPECT_FALSE(SelfCaller::Exists());
  SelfCaller::Instance();
  EXPECT_EQ(constructed, 2);
}

#ifndef NDEBUG
// Reaching through an empty handle stops a debug build at once, naming the type, rather than
// handing out a null pointer.
TEST(HandleDeathTest, ArrowOrStarThroughAnEmptyHandleStopsNamingTheType) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Handle<GameObject> never;
  EXPECT_DEATH((void)never->name(), "empty handle dereferenced.*GameObject");
  EXPECT_DEATH((void)(*never).name(), "empty handle dereferenced.*GameObject");
  // A handle whose object was destroyed is empty at once, before the object is freed.
  Runtime runtime{std::make_unique<VirtualClock>()};
  GameObject* go = CreateGameObject("gone");
  Handle<GameObject> stale(go);
  EXPECT_EQ(stale->name(), "gone");
  Destroy(go);
  EXPECT_DEATH((void)stale->name(), "empty handle dereferenced.*GameObject");
}
#endif

}  // namespace
