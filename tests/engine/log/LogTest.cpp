/*
 * Checks that a LogCapture records lines from its construction on, filters them by text and level,
 * and shares them with other live captures.
 */
#include <gtest/gtest.h>

#include "engine/log/Log.hpp"

using Engine::LogCapture;
using Engine::LogLevel;

TEST(LogCapture, SeesLinesWhileAliveAndCountsByLevel) {
  Engine::Log::Info("before");
  LogCapture capture;
  Engine::Log::Info("loaded {} rows", 3);
  Engine::Log::Error("table {} missing", "SeatCfg");
  EXPECT_TRUE(capture.Contains("loaded 3 rows"));
  EXPECT_FALSE(capture.Contains("before"));
  EXPECT_EQ(capture.Count("missing", LogLevel::Error), 1);
  EXPECT_EQ(capture.Count("rows", LogLevel::Warn), 0);
}

TEST(LogCapture, NestedCapturesBothReceive) {
  LogCapture outer;
  {
    LogCapture inner;
    Engine::Log::Warn("x");
    EXPECT_EQ(inner.Lines().size(), 1u);
  }
  // inner is destroyed by now, so only outer gets this second line.
  Engine::Log::Warn("y");
  EXPECT_EQ(outer.Lines().size(), 2u);
}
