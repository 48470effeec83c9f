// The desktop host's interstitial pacing seen from the game: a declined request counts neither a
// success nor a failure and leaves no wait behind; a request while an interstitial is on screen does
// not take the answer of the one showing; forced outcomes still reach the counts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/core/Singleton.hpp"
#include "engine/crypto/Crypto.hpp"
#include "engine/device/Device.hpp"
#include "engine/input/Input.hpp"
#include "engine/resources/Assets.hpp"
#include "engine/settings/Settings.hpp"
#include "engine/store/PlayerStore.hpp"
#include "engine/ui/UI.hpp"
#include "engine/window/FrontEnd.hpp"
#include "framework/core/TimeMgr.hpp"
#include "framework/store/CommonPrefsMgr.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"
#include "framework/ui/ViewClass.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "game/flow/AppFaceMgr.hpp"
#include "game/flow/ENotice.hpp"
#include "game/flow/GameMgr.hpp"
#include "game/flow/PlatformToGame.hpp"
#include "host/AdOverlay.hpp"
#include "host/DesktopHost.hpp"
#include "host/Statistics.hpp"
#include "support/HeadlessInterface.hpp"
#include "support/TempDir.hpp"

namespace {

using Common::GameCore::UIMgr;
using Common::GameCore::MVC::EViewState;
using Pasture::Host::AdOverlay;
using Pasture::Host::DesktopHost;

// Drives the game's ad calls through the real desktop host on a headless interface. A virtual
// clock stands in for real waiting, so minutes of pacing pass at once. Answers from every
// interstitial asked for here land in answers_ in order, and a declined request adds nothing to
// it.
class AdPacing : public ::testing::Test {
 protected:
  void SetUp() override {
    // Instances and the open store of an earlier test go first, so that what this test uses is
    // made anew after its own settings and data folder are set.
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    ASSERT_TRUE(Engine::Settings::Instance().Load(Engine::Assets::Root() + "/settings.json"));
    const std::string key = Engine::Crypto::Md5Hex("key:pacing-tests");
    const std::string iv = Engine::Crypto::Md5Hex("iv:pacing-tests").substr(0, 16);
    // Merged after the load, so these values win over the file's. The tests count on the numbers:
    // first ad after 300 s, from level 5, 180 s between two interstitials, 90 s after a video.
    Engine::Settings::Instance().Merge({{"prefs", {{"aesKey", key}, {"aesIv", Engine::Crypto::Base64Encode(iv)}}},
                                        {"host", {{"interstitial", {{"firstSeconds", 300}, {"minLevel", 5},
                                                                    {"intervalSeconds", 180}, {"afterVideoSeconds", 90}}}}}});
    Engine::Device::SetDataPath(data_.Path().string());
    auto clock = std::make_unique<Engine::VirtualClock>(Engine::DateTime::FromParts(2026, 3, 1));
    // Taken before the move, which leaves the unique_ptr null. The clock then belongs to the
    // interface, so this pointer is only for use while ui_ runs.
    clock_ = clock.get();
    ui_.Start(std::move(clock));
    Common::GameCore::MVC::ViewClasses::Register<AdOverlay>();
    UIMgr::Instance();
    DesktopHost::Install();
    DesktopHost::Instance().SetAdMode(Pasture::Host::AdMode::Ok);
    Pasture::PlatformToGame::Ensure();
    Pasture::AppFace::AppFaceMgr::Install();
    // A player who started the game just now, at level 10.
    Common::GameCore::CommonPrefsMgr::Instance().SetFirstRunLocalTimestamp(
        Common::GameCore::TimeUtil::ToTimeStamp(clock_->LocalNow()));
    // Level 10 clears the minimum of 5, so at the start of a test only the time since the first
    // run holds an ad back.
    Prefs().SetPassLevel(10);
  }
  void TearDown() override {
    Pasture::Host::InstallBridgeObject(nullptr);
    ui_.Stop();
  }
  static Pasture::Manage::GameDataPrefs& Prefs() { return Pasture::Manage::GameDataPrefs::Instance(); }
  // Time passes with the app open but no frames run (what the pacing counts is the clock's).
  void Pass(double seconds) { clock_->Advance(static_cast<int64_t>(seconds * 1e9)); }
  // Asks for an interstitial and plays frames until the overlay (if any) has ended.
  void Ask(const char* entrance) {
    Pasture::Mgr::GameMgr::PlayFullAd(entrance, [this](bool ok) { answers_.push_back(ok); });
    // The extra second lets the overlay's answer arrive before the caller checks answers_.
    ui_.runtime->RunFor(AdOverlay::kSeconds + 1);
  }
  int Events(const std::string& code) const {
    int n = 0;
    // The comparison adds 1 or 0; only the code counts, whatever object or entrance the event
    // carries.
    for (const auto& e : Pasture::Host::Statistics::Instance().Events()) n += e.operationCode == code;
    return n;
  }

  // Declared before ui_ and therefore destroyed after it, so the folder outlasts the interface
  // that uses it.
  PastureTest::TempDir data_;
  Engine::VirtualClock* clock_ = nullptr;
  PastureTest::HeadlessInterface ui_;
  std::vector<bool> answers_;
};

TEST_F(AdPacing, DeclinedRequestsAreNeitherShownNorCountedAsFailures) {
  Ask("chips");  // a new player
  // With level 3 and 400 s gone (over 300), the level alone can decline the next request.
  Prefs().SetPassLevel(3);
  Pass(400);
  Ask("chips");  // old enough, level too low
  EXPECT_TRUE(answers_.empty());
  EXPECT_EQ(Prefs().PlayAdsSucceedTimes(), 0);
  EXPECT_EQ(Prefs().PlayAdsFailedTimes(), 0);
  EXPECT_EQ(Events("inter_show_failed"), 0);
  // A listener left under this key would make the next request fail, as a key holds one callback.
  EXPECT_FALSE(Pasture::HostAnswers::Instance().Waiting(static_cast<int32_t>(Pasture::ENotice::PlayAds)));
  EXPECT_EQ(DesktopHost::Instance().InterstitialsShown(), 0);
  EXPECT_EQ(DesktopHost::Instance().InterstitialsDeclined(), 2);

  Prefs().SetPassLevel(10);
  Ask("chips");
  EXPECT_EQ(answers_, std::vector<bool>{true});
  EXPECT_EQ(Prefs().PlayAdsSucceedTimes(), 1);
  // Only the 180 s interval stands in the way now: age and level already let the previous request
  // through.
  Ask("OnlineBouns");  // right after it: declined, the count stays
  EXPECT_EQ(answers_, std::vector<bool>{true});
  EXPECT_EQ(Prefs().PlayAdsSucceedTimes(), 1);
  Pass(180);
  Ask("OnlineBouns");
  EXPECT_EQ(answers_, (std::vector<bool>{true, true}));
  // Five requests were made in all, and just the two that were shown left an event.
  EXPECT_EQ(Events("inter_show"), 2);
}

TEST_F(AdPacing, ARequestWhileOneShowsLeavesTheShowingItsAnswer) {
  Pass(400);
  // In this mode the overlay stays until it is closed by hand, so the test decides when the first
  // request is answered.
  DesktopHost::Instance().SetAdMode(Pasture::Host::AdMode::Manual);
  Pasture::Mgr::GameMgr::PlayFullAd("chips", [this](bool ok) { answers_.push_back(ok); });
  ui_.runtime->RunFor(0.5);
  ASSERT_EQ(UIMgr::GetState<AdOverlay>(), EViewState::Open);
  Pasture::Mgr::GameMgr::PlayFullAd("newMerge", [this](bool ok) { answers_.push_back(ok); });
  // Longer than an overlay normally lasts: if it is still open, neither time nor the second
  // request has closed it.
  ui_.runtime->RunFor(AdOverlay::kSeconds + 1);
  EXPECT_EQ(UIMgr::GetState<AdOverlay>(), EViewState::Open) << "the second request ended the first";
  EXPECT_TRUE(answers_.empty());
  UIMgr::GetView<AdOverlay>()->OnBack();  // skipped
  ui_.runtime->RunFor(0.5);
  // Both callbacks write to the same vector, so a single entry shows that only one of the two
  // requests was answered.
  EXPECT_EQ(answers_, std::vector<bool>{false});
  EXPECT_EQ(Prefs().PlayAdsFailedTimes(), 1);
}

TEST_F(AdPacing, NoInterstitialInterruptsOrFollowsARewardedVideo) {
  Pass(400);
  std::vector<bool> videos;
  Pasture::Mgr::GameMgr::WatchVideo([&](bool ok, int32_t) { videos.push_back(ok); }, "doubel_likes");
  ui_.runtime->RunFor(0.5);
  // Ask runs frames past the length of an ad, so the video also reaches its own end here and its
  // answer can be checked next.
  Ask("bornedMerge");  // during the video
  EXPECT_EQ(videos, std::vector<bool>{true}) << "the interstitial request cut the video short";
  Ask("bornedMerge");  // right after it
  EXPECT_TRUE(answers_.empty());
  // No interstitial has been shown yet, so the 180 s interval plays no part and the 90 s after the
  // video are enough.
  Pass(90);
  Ask("bornedMerge");
  EXPECT_EQ(answers_, std::vector<bool>{true});
}

TEST_F(AdPacing, PacingOffShowsEveryRequest) {
  DesktopHost::Instance().SetPacing(false);
  // The player is brand new and the two requests follow each other directly; with pacing on, the
  // 300 s rule would decline both.
  Ask("chips");
  Ask("chips");
  EXPECT_EQ(answers_, (std::vector<bool>{true, true}));
  EXPECT_EQ(Prefs().PlayAdsSucceedTimes(), 2);
}

}  // namespace
