// A quit signal is caught (the process goes on) and ends the frame loops at the next frame, so the
// app can quit the normal way; the request is remembered with the signal that made it.

#include <gtest/gtest.h>

#include <signal.h>

#include "engine/Runtime.hpp"
#include "engine/device/QuitSignals.hpp"
#include "engine/time/Time.hpp"

namespace {

class QuitSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::QuitSignals::Install();
    Engine::QuitSignals::Reset();
  }
  void TearDown() override {
    Engine::QuitSignals::Reset();
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) ::signal(signo, SIG_DFL);
  }
};

TEST_F(QuitSignalsTest, EachQuitSignalIsCaughtAndRemembered) {
  for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signo);
    Engine::QuitSignals::Reset();
    EXPECT_FALSE(Engine::QuitSignals::Requested());
    ASSERT_EQ(::raise(signo), 0);
    EXPECT_TRUE(Engine::QuitSignals::Requested());
    EXPECT_EQ(Engine::QuitSignals::Signal(), signo);
  }
}

TEST_F(QuitSignalsTest, ARequestEndsALongRunAtTheNextFrame) {
  Engine::Runtime runtime{std::make_unique<Engine::VirtualClock>()};
  runtime.RunFor(1);
  const int64_t before = Engine::Time::frameCount();
  ASSERT_GT(before, 0);
  ::raise(SIGTERM);
  runtime.RunFor(3600);
  EXPECT_EQ(Engine::Time::frameCount(), before);
}

}  // namespace
