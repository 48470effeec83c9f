/*
 * Checks scene switching and the order of phases within a frame by stepping a Runtime one frame at
 * a time. Scenes are registered as named builder functions, and a load request takes effect during
 * a later Frame call, so the tests look at the world on both sides of that call. The Awakes
 * counter tells whether a built scene has woken, and RootNames lists what the active scene holds.
 */
#include <gtest/gtest.h>

#include "engine/Runtime.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/log/Log.hpp"

using namespace Engine;

namespace {

struct Awakes : Component {
  static inline int count = 0;
  void Awake() override { ++count; }
};

struct Scenes : ::testing::Test {
  Runtime runtime{std::make_unique<VirtualClock>()};
  Scenes() {
    // The counter is static and survives from one test to the next, so each fixture starts it
    // again from zero.
    Awakes::count = 0;
    runtime.scenes().Register("Splash", [] { CreateGameObject("SplashRoot")->AddComponent<Awakes>(); });
    runtime.scenes().Register("Game", [] { CreateGameObject("GameRoot")->AddComponent<Awakes>(); });
  }
  std::vector<std::string> RootNames() {
    std::vector<std::string> out;
    for (auto* r : runtime.world().activeScene().GetRootGameObjects()) out.push_back(r->name());
    return out;
  }
};

TEST_F(Scenes, LoadSwapsAtTheEndOfTheFrameAndKeepsPersistentObjects) {
  GameObject* old = CreateGameObject("Old");
  GameObject* kept = CreateGameObject("Kept");
  DontDestroyOnLoad(kept);
  // Handles turn false once their object is destroyed, whereas the raw pointer to "Old" could no
  // longer be used after the frame.
  Handle<GameObject> hOld(old), hKept(kept);
  std::vector<std::string> loaded;
  runtime.scenes().AddSceneLoaded([&](const std::string& n) { loaded.push_back(n); });
  ASSERT_TRUE(runtime.scenes().LoadScene("Splash"));
  EXPECT_TRUE(hOld) << "nothing changes before the end of the frame";
  runtime.Frame();
  EXPECT_FALSE(hOld);
  EXPECT_TRUE(hKept);
  EXPECT_TRUE(kept->activeInHierarchy());
  EXPECT_EQ(runtime.scenes().activeSceneName(), "Splash");
  // "Kept" is alive but not listed: persistent objects are not among the active scene's roots.
  EXPECT_EQ(RootNames(), std::vector<std::string>{"SplashRoot"});
  EXPECT_EQ(loaded, std::vector<std::string>{"Splash"});
}

TEST_F(Scenes, AsyncLoadHoldsActivationUntilAllowed) {
  // Waking Splash accounts for the first Awake, hence the expected counts of 1 while held and 2
  // after activation.
  runtime.scenes().LoadScene("Splash");
  runtime.Frame();
  auto op = runtime.scenes().LoadSceneAsync("Game");
  ASSERT_TRUE(op);
  op->SetAllowSceneActivation(false);
  bool completed = false;
  op->completed = [&] { completed = true; };
  runtime.Frame();
  // Progress rests at 0.9 while activation is withheld and reaches 1.0 only once the scene is
  // switched in.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(Awakes::count, 1) << "the built scene does not wake while held";
  EXPECT_EQ(RootNames(), std::vector<std::string>{"SplashRoot"});
  runtime.Frame();
  EXPECT_EQ(runtime.scenes().activeSceneName(), "Splash");
  op->SetAllowSceneActivation(true);
  runtime.Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(Awakes::count, 2);
  EXPECT_EQ(RootNames(), std::vector<std::string>{"GameRoot"});
}

TEST_F(Scenes, UnknownSceneAndThrowingBuilder) {
  LogCapture capture;
  // An unknown name is refused at the call itself, while a builder that throws is noticed only
  // when the frame runs it.
  EXPECT_FALSE(runtime.scenes().LoadScene("Nope"));
  EXPECT_TRUE(capture.Contains("scene 'Nope' is not registered", LogLevel::Error));
  runtime.scenes().Register("Bad", [] {
    CreateGameObject("Partial");
    throw std::runtime_error("builder broke");
  });
  runtime.scenes().LoadScene("Bad");
  runtime.Frame();
  EXPECT_TRUE(capture.Contains("builder broke", LogLevel::Error));
  EXPECT_EQ(runtime.scenes().activeSceneName(), "Bad");
  // What the builder made before throwing is kept, and the scene still becomes the active one.
  EXPECT_EQ(RootNames(), std::vector<std::string>{"Partial"});
}

TEST_F(Scenes, FramePhasesRunInTheStatedOrder) {
  std::vector<std::string> order;
  struct Phases : Behaviour {
    // A local class cannot use the enclosing function's variables, so the vector is passed in by
    // pointer, before the first frame calls any of these methods.
    std::vector<std::string>* order;
    void Update() override { order->push_back("update"); }
    void LateUpdate() override { order->push_back("late"); }
    void OnDestroy() override { order->push_back("destroy"); }
  };
  GameObject* go = CreateGameObject("p");
  auto& p = go->AddComponent<Phases>();
  p.order = &order;
  runtime.Frame();  // Start happens here
  // The frame above has already logged its own update and late entries.
  order.clear();
  runtime.onInput = [&] { order.push_back("input"); };
  runtime.onLayout = [&] { order.push_back("layout"); };
  runtime.onRender = [&] {
    order.push_back("render");
    // Requested during render, yet "destroy" is logged last: destruction waits until the
    // end-of-frame routines have run.
    Destroy(go);
  };
  auto routine = [&]() -> Routine {
    co_await NextFrame{};
    order.push_back("routine");
    co_await EndOfFrame{};
    order.push_back("end-of-frame");
  };
  struct Host : Behaviour {};
  // Starting the routine only takes it to its first wait, so "routine" is logged in the next
  // frame, between update and late.
  CreateGameObject("routines")->AddComponent<Host>().StartRoutine(routine());
  runtime.Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"input", "update", "routine", "late", "layout", "render",
                                             "end-of-frame", "destroy"}));
}

}  // namespace
