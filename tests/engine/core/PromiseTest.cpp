/*
 * Checks promise continuations through their visible effects: callbacks append to a list, set a
 * flag or store a string, and the expectations read these before and after Resolve. The tests
 * resolve the promises themselves, so effects are expected by the time Resolve returns, with no
 * waiting and no frame loop.
 */
#include <gtest/gtest.h>

#include "engine/core/Promise.hpp"
#include "engine/log/Log.hpp"

using Engine::Promise;

TEST(Promises, ResolveOnceAndRunContinuationsInOrder) {
  Promise<int> p;
  std::vector<std::string> seen;
  p.Then([&](int v) { seen.push_back("a" + std::to_string(v)); });
  // Then returns a new promise for the lambda's result, so 21 becomes 42 and reaches the
  // continuation on doubled within the same Resolve call.
  auto doubled = p.Then([](int v) { return v * 2; });
  doubled.Then([&](int v) { seen.push_back("b" + std::to_string(v)); });
  EXPECT_TRUE(seen.empty());
  p.Resolve(21);
  p.Resolve(5);  // ignored
  EXPECT_EQ(seen, (std::vector<std::string>{"a21", "b42"}));
  EXPECT_EQ(*p.Value(), 21);
  // Continuations added after resolving run at once.
  p.Then([&](int v) { seen.push_back("c" + std::to_string(v)); });
  EXPECT_EQ(seen.back(), "c21");
}

TEST(Promises, ThrowingContinuationIsLoggedAndStopsItsChain) {
  Engine::LogCapture capture;
  Promise<int> p;
  bool downstream = false, sibling = false;
  p.Then([](int) -> int { throw std::runtime_error("broken step"); }).Then([&](int) { downstream = true; });
  p.Then([&](int) { sibling = true; });
  p.Resolve(1);
  EXPECT_FALSE(downstream);
  EXPECT_TRUE(sibling) << "other continuations of the same promise still run";
  EXPECT_TRUE(capture.Contains("broken step", Engine::LogLevel::Error));
}

TEST(Promises, ContinuationReturningAPromiseIsChained) {
  Promise<void> start;
  Promise<std::string> inner;
  std::string got;
  start.Then([&] { return inner; }).Then([&](const std::string& s) { got = s; });
  // The chained promise stays pending here, because the first continuation returned inner, which
  // has no string yet.
  start.Resolve();
  EXPECT_TRUE(got.empty());
  inner.Resolve("done");
  EXPECT_EQ(got, "done");
}
