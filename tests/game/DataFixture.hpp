#pragma once
// A fresh game world per test (see StoreWorldFixture) with the game's stored values at hand.

#include <cstdint>

#include "framework/store/CommonPrefsMgr.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "support/StoreWorldFixture.hpp"

namespace DataTest {

inline constexpr const char* kTableKey = "datakey1";

class DataFixture : public PastureTest::StoreWorldFixture {
 protected:
  DataFixture() : StoreWorldFixture({"game-data-tests", "game-data-iv", kTableKey, 12}) {}

  void TearDown() override {
    Pasture::Manage::GameDataPrefs::SetLikeRefreshHook({});
    StoreWorldFixture::TearDown();
  }

  static void SetVersion(int code) { Engine::Settings::Instance().Merge({{"app", {{"versionCode", code}}}}); }

  static Pasture::Manage::GameDataPrefs& Data() { return Pasture::Manage::GameDataPrefs::Instance(); }
  static Common::GameCore::CommonPrefsMgr& Prefs() { return Common::GameCore::CommonPrefsMgr::Instance(); }
  // Seconds since 1970 of the device clock's local time, as the game stamps it.
  int64_t NowSeconds() {
    return (Clock().LocalNow().Ticks() - Engine::DateTime::UnixEpochTicks) / Engine::DateTime::TicksPerSecond;
  }
};

}  // namespace DataTest
