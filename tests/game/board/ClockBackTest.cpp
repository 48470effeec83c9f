// A device clock wound back and forward again, with no time server, with a server that answers the
// device's own clock, and with one that knows the true time: the rewards that count time (offline
// time, the boosts' time while away, the fly box's day) find only the real time between the runs.

#include <gtest/gtest.h>

#include "BoardFixture.hpp"
#include "engine/time/Time.hpp"
#include "framework/core/TimeMgr.hpp"

namespace BoardTest {
namespace {

constexpr double kDay = 86400;

enum class Server { None, AnswersTheDeviceClock, KnowsTheTrueTime };

struct Case {
  const char* name;
  Server server;
};

const Case kCases[] = {
    {"no server", Server::None},
    {"server answering the device clock", Server::AnswersTheDeviceClock},
    {"server with the true time", Server::KnowsTheTrueTime},
};

class ClockBack : public BoardFixture {
 protected:
  // The time server's answer, as the loading screen takes it, for a device clock `setBack` seconds
  // behind the true time.
  static void SyncWithServer(Server server, double setBack) {
    if (server == Server::None) return;
    const Engine::DateTime device = Engine::Time::LocalNow();
    Common::GameCore::TimeMgr::Instance().SyncTime(server == Server::KnowsTheTrueTime ? device.AddSeconds(setBack)
                                                                                       : device);
  }
};

TEST_F(ClockBack, WindingTheClockBackAndForwardCreditsOnlyTheRealTimeBetweenRuns) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Launch([&] {
      SyncWithServer(c.server, 0);
      StoreAnimals({1});
      // From level 3 offline time is collected (SystemType 4).
      Prefs().SetPassLevel(3);
      Prefs().SetTime_LikeOutputSpeed(2000);
      Prefs().SetDay_FlyBoxGetRwardCount(5);
    });
    Run(60);

    // A day back: the run goes on from where the last one stopped.
    Restart(-kDay, [&] { SyncWithServer(c.server, kDay); });
    Run(0.3);
    EXPECT_EQ(Prefs().Time_OfflineAdd(), 0);
    EXPECT_EQ(Prefs().Day_FlyBoxGetRwardCount(), 5) << "the day already played came back";
    Run(120);

    // At the true time again, 300 s after the second run ended.
    Restart(kDay + 300, [&] { SyncWithServer(c.server, 0); });
    Run(0.3);
    EXPECT_EQ(Prefs().Time_OfflineAdd(), 300);
    // 2000 s of double likes less 60 + 120 s of play, 300 s away and the countdown's first step at
    // each of the three starts (a step either side for where the frames fall).
    EXPECT_NEAR(static_cast<double>(Prefs().Time_LikeOutputSpeed()), 2000 - 60 - 120 - 300 - 3, 1);
    NextCase();
  }
}

}  // namespace
}  // namespace BoardTest
