// The game's side of the host boundary: the answer table and its malformed messages, the ad entry
// points with their counts and events, the faces in force, failing bridge calls, the device check
// that keeps another device's progress, and the crash reporter's report.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <set>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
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
#include "engine/store/SqliteStore.hpp"
#include "engine/ui/UI.hpp"
#include "engine/window/FrontEnd.hpp"
#include "framework/core/AppFace.hpp"
#include "framework/store/CommonPrefsMgr.hpp"
#include "framework/ui/StandardViews.hpp"
#include "framework/ui/UIMgr.hpp"
#include "game/board/GameDataPrefs.hpp"
#include "framework/core/Notice.hpp"
#include "game/flow/AppFaceMgr.hpp"
#include "game/flow/ENotice.hpp"
#include "game/flow/GameMgr.hpp"
#include "game/flow/GameToPlatform.hpp"
#include "game/flow/PlatformToGame.hpp"
#include "framework/core/InitMgr.hpp"
#include "framework/store/StoreAside.hpp"
#include "host/CrashReporter.hpp"
#include "host/HostBridge.hpp"
#include "support/HeadlessInterface.hpp"
#include "support/TempDir.hpp"

namespace {

using Pasture::HostAnswers;

// A host that records what it is asked and answers what the test set; `refuse` makes every call fail
// as a broken Java bridge would.
struct FakeHost : Pasture::Host::IHostBridge {
  // Holds accepted calls only: with refuse set, each method throws before it records anything.
  std::vector<std::string> calls;
  // One entry per Upload103Bridge call, with its arguments in order: the event code first, then
  // the statistics object.
  std::vector<std::vector<std::string>> uploads;
  bool refuse = false;
  int32_t versionCode = 42;
  void Call(const std::string& method, const Pasture::Host::BridgeArgs& args) override {
    if (refuse) throw std::runtime_error("bridge down");
    calls.push_back(method);
    if (method == "Upload103Bridge") {
      std::vector<std::string> fields;
      // Every argument of this call must be a string; std::get throws on any other type, which
      // would show up as a failing bridge.
      for (const auto& a : args) fields.push_back(std::get<std::string>(a));
      uploads.push_back(fields);
    }
  }
  int32_t CallInt(const std::string& method, const Pasture::Host::BridgeArgs&) override {
    if (refuse) throw std::runtime_error("bridge down");
    calls.push_back(method);
    // Any integer question gets this number, whatever the method, so it is also what the
    // first-install version is checked against.
    return versionCode;
  }
  std::string CallString(const std::string& method, const Pasture::Host::BridgeArgs&) override {
    if (refuse) throw std::runtime_error("bridge down");
    calls.push_back(method);
    return R"({"did":"x"})";
  }
  // The statistics objects of the events with `code`.
  std::vector<std::string> Objects(const std::string& code) const {
    std::vector<std::string> out;
    for (const auto& u : uploads) {
      // Needs at least two fields per upload. The order of the calls is kept, which lets tests
      // compare running counts such as 1, 2, 3.
      if (u[0] == code) out.push_back(u[1]);
    }
    return out;
  }
};

TEST(HostAnswers, ResponsesReachOnlyTheCallbackOfTheirKey) {
  struct Case {
    const char* method;
    const char* payload;
    int calls;
    const char* text;
  };
  // Each row gives a message, how often the callback under 103 must run and the text it must get.
  // The 20-digit key is too large even for 64 bits and has to be dropped, not wrapped to some
  // other key.
  const Case cases[] = {
      {"Response", "103:1", 1, "1"},
      {"Response", "103:a:b:c", 1, "a:b:c"},  // everything after the first colon
      {"Response", "103:", 1, ""},
      {"Response", "105:1", 0, ""},     // nothing waits under 105
      {"Response", "1031", 0, ""},      // no colon
      {"Response", "abc:1", 0, ""},     // no integer key
      {"Response", ":1", 0, ""},
      {"Response", "99999999999999999999:1", 0, ""},
      {"Response", "", 0, ""},
      {"NoSuchMethod", "103:1", 0, ""},
      {"NotifyBuyChannel", "not a number", 0, ""},
      {"SetUseNetWorkTime", "", 0, ""},
  };
  for (const Case& c : cases) {
    // A new table per row, because a delivered answer uses up its listener and would spoil the
    // rows after it.
    HostAnswers answers;
    int calls = 0;
    std::string text;
    ASSERT_TRUE(answers.AddListener(103, [&](const std::string& t) {
      ++calls;
      text = t;
    }));
    answers.Deliver(c.method, c.payload);
    EXPECT_EQ(calls, c.calls) << c.method << " " << c.payload;
    if (c.calls) EXPECT_EQ(text, c.text) << c.payload;
    // An answer that arrives frees the key, while a malformed or foreign message must leave the
    // wait in place, so the real answer can still come.
    EXPECT_EQ(answers.Waiting(103), c.calls == 0) << c.payload;
  }
}

TEST(HostAnswers, OneCallbackPerKeyAndDelayedAnswersWaitHalfASecondOfRealTime) {
  HostAnswers answers;
  int first = 0, second = 0;
  EXPECT_TRUE(answers.AddListener(104, [&](const std::string&) { ++first; }));
  // A taken key refuses the newcomer and keeps the first callback; replacing it would lose the
  // answer the first caller waits for.
  EXPECT_FALSE(answers.AddListener(104, [&](const std::string&) { ++second; }));
  answers.Deliver("ResponseAsync", "104:1");
  // 0.3 s is short of the half second; the second tick brings the total to 0.6 s and the answer
  // goes out.
  answers.Tick(0.3f);
  EXPECT_EQ(first, 0);
  answers.Tick(0.3f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  // A delivered answer must leave the delay list too, or a later tick would deliver it again.
  EXPECT_EQ(answers.DelayedCount(), 0u);
}

// The game's bridge over a fake host, with a view layer for the waiting view and toasts, on a fresh
// store.
class Bridge : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::SingletonRegistry::ResetAll();
    Engine::PlayerStore::Close();
    ASSERT_TRUE(Engine::Settings::Instance().Load(Engine::Assets::Root() + "/settings.json"));
    const std::string key = Engine::Crypto::Md5Hex("key:bridge-tests");
    const std::string iv = Engine::Crypto::Md5Hex("iv:bridge-tests").substr(0, 16);
    // Merged over the loaded file, so the store works with key material made up for these tests.
    Engine::Settings::Instance().Merge({{"prefs", {{"aesKey", key}, {"aesIv", Engine::Crypto::Base64Encode(iv)}}}});
    Engine::Device::SetDataPath(data_.Path().string());
    ui_.Start();
    Common::GameCore::UIMgr::Instance();
    // The bridge gets a pointer to a member of this fixture, which is why TearDown takes it out
    // before host_ is destroyed.
    Pasture::Host::InstallBridgeObject(&host_);
    Pasture::PlatformToGame::Ensure();
  }
  void TearDown() override {
    Pasture::Host::InstallBridgeObject(nullptr);
    ui_.Stop();
  }
  // A host message, taken by the receiver in the next frame.
  void Send(const std::string& method, const std::string& payload) {
    Pasture::Host::HostMessages::Instance().Post(method, payload);
    // Post only queues the message. The frame hands it over, so callbacks have run by the time
    // Send returns and a test can check their effects at once.
    ui_.runtime->Frame();
  }
  static Common::GameCore::MVC::EViewState Waiting() {
    return Common::GameCore::UIMgr::GetState<Common::GameCore::MVC::WaitingView>();
  }

  // Declared first and so destroyed last, after the interface whose code may call it.
  FakeHost host_;
  PastureTest::TempDir data_;
  PastureTest::HeadlessInterface ui_;
};

TEST_F(Bridge, NoVideoIsPaidBeforeTheHostAnswers) {
  Pasture::AppFace::AppFaceMgr::Install();
  std::vector<bool> answers;
  Common::AppFace::Instance().WatchVideo([&](bool ok) { answers.push_back(ok); }, "more_chips", "");
  // Five seconds of frames without an answer: the request may neither time out into a reward nor
  // close the waiting view.
  ui_.runtime->RunFor(5);
  EXPECT_TRUE(answers.empty()) << "a reward was paid without a host answer";
  EXPECT_EQ(host_.calls.back(), "WatchVideoBridge");
  EXPECT_EQ(Waiting(), Common::GameCore::MVC::EViewState::Open);
  // An answer other than 1 also ends the wait: the callback gets false and the waiting view
  // closes, so the player isn't stuck behind it.
  Send("Response", "103:2");
  ASSERT_EQ(answers, std::vector<bool>{false});
  EXPECT_NE(Waiting(), Common::GameCore::MVC::EViewState::Open);
}

TEST_F(Bridge, VideoAndInterstitialCountsAndEvents) {
  Pasture::AppFace::AppFaceMgr::Install();
  std::vector<std::pair<bool, int32_t>> videos;
  for (const char* answer : {"1", "1", "0", "1", "junk"}) {
    Pasture::Mgr::GameMgr::WatchVideo([&](bool ok, int32_t code) { videos.emplace_back(ok, code); }, "auto_merge");
    // Each request is answered before the next is made; a second one during the wait would be
    // refused and the counts would not add up.
    Send("Response", std::string("103:") + answer);
  }
  // The text "junk" is no number and comes out as code 0, a failure. That makes three successes
  // and two failures.
  const std::vector<std::pair<bool, int32_t>> expected{{true, 1}, {true, 1}, {false, 0}, {true, 1}, {false, 0}};
  EXPECT_EQ(videos, expected);
  auto& prefs = Pasture::Manage::GameDataPrefs::Instance();
  EXPECT_EQ(prefs.WatchVideoSucceedTimes(), 3);
  EXPECT_EQ(prefs.WatchVideoFailedTimes(), 2);
  // The object of each event is the running count after that video. Successes and failures are
  // numbered apart, so the failures start again at 1.
  EXPECT_EQ(host_.Objects("video_show"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(host_.Objects("video_show_failed"), (std::vector<std::string>{"1", "2"}));

  std::vector<bool> ads;
  // Four requests but three answers: 5 counts as shown, 0 and -1 as failed, and 1000 touches
  // neither count.
  for (const char* answer : {"5", "0", "-1", "1000"}) {
    Pasture::Mgr::GameMgr::PlayFullAd("newMerge", [&](bool ok) { ads.push_back(ok); });
    Send("Response", std::string("104:") + answer);
  }
  EXPECT_EQ(ads, (std::vector<bool>{true, false, false}));  // 1000 ends the wait without an answer
  EXPECT_EQ(prefs.PlayAdsSucceedTimes(), 1);
  EXPECT_EQ(prefs.PlayAdsFailedTimes(), 2);
  // Even the answer that runs no callback has to free the key, or later interstitials would be
  // refused.
  EXPECT_FALSE(HostAnswers::Instance().Waiting(104));
}

TEST_F(Bridge, ASecondVideoWhileOneWaitsIsRefusedAndTheFirstStillCompletes) {
  int first = 0, second = 0;
  EXPECT_TRUE(Pasture::GameToPlatform::WatchVideo([&](bool, int32_t) { ++first; }));
  // The refusal comes back as false at once. The second callback is dropped, not queued, as the
  // single answer below shows.
  EXPECT_FALSE(Pasture::GameToPlatform::WatchVideo([&](bool, int32_t) { ++second; }));
  EXPECT_EQ(Common::GameCore::UIMgr::GetState<Common::GameCore::MVC::Toast>(), Common::GameCore::MVC::EViewState::Open);
  Send("Response", "103:1");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(Bridge, BuyChannelNoticesPassOnlyDuringTheSplash) {
  int notices = 0;
  auto receipt = Common::GameCore::NoticeCenter::Instance().Register(
      Pasture::ENotice::BuyChannel,
      Common::GameCore::NoticeListener::Make(this, "test", [&](int32_t, const std::any&) { ++notices; }));
  ui_.runtime->scenes().Register("Splash", [] {});
  // No splash scene is loaded yet, so this notice is dropped. It isn't kept for later either: the
  // count after the second message is 1, not 2.
  Send("NotifyBuyChannel", "1");
  EXPECT_EQ(notices, 0);
  ui_.runtime->scenes().LoadScene("Splash");
  // Gives the scene change a frame to take effect before the next message is posted.
  ui_.runtime->Frame();
  Send("NotifyBuyChannel", "1");
  EXPECT_EQ(notices, 1);
}

TEST_F(Bridge, RefusedBridgeCallsGiveEmptyResults) {
  host_.refuse = true;
  // The exception from the bridge must not reach the game: an integer call falls back to 0 and a
  // string call to an empty string.
  EXPECT_EQ(Pasture::GameToPlatform::GetVersionCode(), 0);
  EXPECT_EQ(Pasture::GameToPlatform::GetDevicesInfo(), "");
  EXPECT_EQ(Pasture::GameToPlatform::GetABDataById(728), "");
  // There is no result to check here; the call passes if the bridge's exception does not escape.
  Pasture::GameToPlatform::Upload103("merge_count", "3");
  host_.refuse = false;
  EXPECT_EQ(Pasture::GameToPlatform::GetDevicesInfo(), R"({"did":"x"})");  // an empty answer is asked again
  EXPECT_EQ(Pasture::GameToPlatform::GetDevicesInfo(), R"({"did":"x"})");
  // Three calls were made but one is recorded: the refused one threw before recording, the next
  // reached the host, and the last was served from the kept answer.
  EXPECT_EQ(std::count(host_.calls.begin(), host_.calls.end(), "GetDevicesInfoBridge"), 1);
}

TEST_F(Bridge, AnotherDevicesStoreIsMovedAsideNotLost) {
  auto& prefs = Common::GameCore::CommonPrefsMgr::Instance();
  // The identifier is set before the first check, since that check stores it as the owner of this
  // progress.
  Engine::Device::SetUniqueIdentifier("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
  Pasture::AppFace::AppFaceMgr::Install();
  EXPECT_FALSE(Common::GameCore::InitMgr::CheckStore());  // first launch: stored, nothing erased
  EXPECT_EQ(prefs.VersionCodeForFirstInstall(), 42);
  // An entry that only the first device's store has; it shows below whether the old data was
  // erased here and kept there.
  prefs.SetString("progress", "level 30");
  EXPECT_TRUE(host_.Objects("all_local_record_clean").empty());

  // The same store now meets a different identifier, as when a player's data is carried over to
  // another device.
  Engine::Device::SetUniqueIdentifier("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
  // True means the store was erased. That must be reported by exactly one event, and the new
  // identifier becomes the stored one.
  EXPECT_TRUE(Common::GameCore::InitMgr::CheckStore());
  EXPECT_EQ(host_.Objects("all_local_record_clean").size(), 1u);
  EXPECT_FALSE(prefs.HasKey("progress"));
  EXPECT_EQ(prefs.DeviceUniqueIdentifier(), "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
  // The erasing launch stores the first-install version and the first-run time again at once (this
  // run read the old ones before the erasure, so they only looked stored).
  prefs.Commit();
  EXPECT_TRUE(prefs.HasKey("version_code_for_first_install"));
  EXPECT_TRUE(prefs.HasKey("first_run_local_timestamp"));
  EXPECT_EQ(prefs.VersionCodeForFirstInstall(), 42);

  // The old store is whole in the moved-aside folder.
  std::vector<std::filesystem::path> files;
  // Directory order is not defined, but the check for exactly one file makes files[0] certain.
  for (const auto& e : std::filesystem::directory_iterator(Common::GameCore::StoreAside::Folder())) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  // Opened directly as a second store, beside the live one, so its raw entries can be compared
  // with the live keys.
  Engine::SqliteStore aside(files[0].string());
  const std::vector<std::string> liveKeys = Engine::PlayerStore::Instance().Keys();
  EXPECT_GT(aside.Keys().size(), 2u);
  bool hasProgress = false;
  // The search goes by difference, not by name: a key found in the old file and missing from the
  // live store belongs to what the erasure removed. Once one is found, the flag stays true.
  for (const std::string& k : aside.Keys()) hasProgress = hasProgress || std::find(liveKeys.begin(), liveKeys.end(), k) == liveKeys.end();
  EXPECT_TRUE(hasProgress) << "the progress entry is not among the moved-aside entries";
}

TEST(CrashReporter, AFatalSignalLeavesAReportThatIsAnnouncedOnce) {
  PastureTest::TempDir dir;
  const std::string folder = (dir.Path() / "crashes").string();
  // Both signals write into the same folder, so the second report must not replace the first.
  for (int sig : {SIGSEGV, SIGABRT}) {
    // The signal has to kill a process, so a child takes it. fork gives 0 in the child, the
    // child's id in the parent and -1 on failure.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Installed in the child only, so the test process keeps its own signal handling.
      Pasture::Host::CrashReporter::Install(folder);
      raise(sig);
      // Reached only if the signal did not end the process. _exit leaves without running the test
      // program's exit handlers, and the normal exit then fails the WIFSIGNALED check.
      _exit(0);
    }
    int status = 0;
    // Waits for the child to end, so its report is complete before the folder is read.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the process must still die of the signal";
    // The reporter must pass the same signal on after writing, so the system still sees the true
    // cause of death.
    EXPECT_EQ(WTERMSIG(status), sig);
  }
  std::vector<Pasture::Host::CrashReport> reports = Pasture::Host::CrashReporter::TakeUnannounced(folder);
  ASSERT_EQ(reports.size(), 2u);
  // Compared as a set, so the test does not depend on the order in which the reports are returned.
  std::set<std::string> signals{reports[0].signal, reports[1].signal};
  EXPECT_EQ(signals, (std::set<std::string>{"SIGSEGV", "SIGABRT"}));
  std::ifstream in(folder + "/" + reports[0].file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("backtrace:\n"), std::string::npos);
  EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 6) << text;
  // Taking the reports marks them as announced without deleting them: the second call finds
  // nothing new, yet the file is still there.
  EXPECT_TRUE(Pasture::Host::CrashReporter::TakeUnannounced(folder).empty());
  EXPECT_TRUE(std::filesystem::exists(folder + "/" + reports[0].file)) << "the report is kept";
}

}  // namespace
