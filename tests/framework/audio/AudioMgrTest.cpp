/*
 * Drives the audio manager on a virtual clock with silent clips, so a check such as "half a second
 * in" gives the same answer on each run and needs no sound hardware. The suite names are aliases
 * of one fixture and merely sort the tests into switches, effects, music, cleaning and the
 * manager's life. A call on the manager goes through the AudioCfg row to a source, and the tests
 * look at both ends: the sources the manager holds, and the silent device's list of started clips.
 * Tests that wait for a sound to end must advance the runtime, since the virtual clock does not
 * move by itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/log/Log.hpp"
#include "framework/audio/AudioFixture.hpp"
#include "framework/audio/AudioMgr.hpp"
#include "framework/store/CommonPrefsMgr.hpp"

using Common::GameCore::AudioMgr;
using Common::GameCore::CommonPrefsMgr;

namespace {

using AudioSwitches = AudioTest::AudioWorld;
using AudioEffects = AudioTest::AudioWorld;
using AudioMusic = AudioTest::AudioWorld;
using AudioCleaning = AudioTest::AudioWorld;
using AudioManagerLife = AudioTest::AudioWorld;

// One on/off switch described as data, so the relaunch test can treat all three alike. The
// callables look the manager up when they run and hold no pointer to it, which matters because
// Relaunch destroys the instance between calls.
struct SwitchCase {
  const char* name;
  const char* key;
  std::function<bool()> get;
  std::function<void(bool)> set;
};

std::vector<SwitchCase> Switches() {
  return {
      {"music", AudioMgr::kMusicOnKey, [] { return AudioMgr::MusicOn(); },
       [](bool v) { AudioMgr::Instance().SetMusicOn(v); }},
      {"sound", AudioMgr::kSoundOnKey, [] { return AudioMgr::SoundOn(); },
       [](bool v) { AudioMgr::Instance().SetSoundOn(v); }},
      {"vibration", AudioMgr::kVibrationOnKey, [] { return AudioMgr::VibrationOn(); },
       [](bool v) { AudioMgr::SetVibrationOn(v); }},
  };
}

}  // namespace

TEST_F(AudioSwitches, StartOnAndSurviveARelaunchInThePreferenceStore) {
  // The switches take turns in one world. Each begins at its default of on because it has its own
  // key, so the values stored for the switch before it do not reach it.
  for (const SwitchCase& c : Switches()) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.get()) << "a new installation has every switch on";
    c.set(false);
    EXPECT_FALSE(c.get());
    Relaunch();
    EXPECT_FALSE(c.get()) << "the switch comes back from the store after a relaunch";
    // Reads the store directly with true as the fallback, so a value that was never written would
    // show up as a failure here.
    EXPECT_FALSE(CommonPrefsMgr::Instance().GetBool(c.key, true)) << "stored under its own key";
    c.set(true);
    Relaunch();
    EXPECT_TRUE(c.get());
  }
}

TEST_F(AudioSwitches, AreReadFromTheStoreAtEachUse) {
  AudioMgr& audio = Audio();
  // Writes the preference behind the manager's back, without SetSoundOn. The next play call must
  // obey it, so the manager may not keep a copy of the switch.
  CommonPrefsMgr::Instance().SetBool(AudioMgr::kSoundOnKey, false);
  EXPECT_EQ(audio.PlayClipById(1), nullptr);
  CommonPrefsMgr::Instance().SetBool(AudioMgr::kSoundOnKey, true);
  EXPECT_NE(audio.PlayClipById(1), nullptr);
}

TEST_F(AudioEffects, ClipZeroPlaysTheFirstRowAndGroupsGetTheirOwnSource) {
  AudioMgr& audio = Audio();
  Engine::AudioSource* click = audio.PlayClipById(0);
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->clip()->path(), "Audio/click");
  EXPECT_TRUE(click->isPlaying());
  EXPECT_EQ(audio.sourceList().size(), 1u);

  Engine::AudioSource* coin = audio.PlayClipById(4);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(audio.groupSource(1), coin);
  EXPECT_NE(coin, click);
  EXPECT_EQ(audio.sourceList().size(), 1u) << "a grouped clip does not take a one-shot source";
  // Row 5 has volume 80, so the source gets 80 / 100 = 0.8. The call also starts the merge clip,
  // which is why it is third in the list below.
  EXPECT_FLOAT_EQ(audio.PlayClipById(5)->volume(), 0.8f) << "the table's volume is in percent";
  EXPECT_EQ(Started(), (std::vector<std::string>{"Audio/click", "Audio/coin", "Audio/merge"}));
}

TEST_F(AudioEffects, WithSoundOffNothingPlaysAndNoSourceIsMade) {
  AudioMgr& audio = Audio();
  audio.SetSoundOn(false);
  EXPECT_EQ(audio.PlayClipById(1), nullptr);
  EXPECT_EQ(audio.PlayClipById(4), nullptr);
  EXPECT_EQ(audio.PlayClipByIdAndIndex(6, 1), nullptr);
  EXPECT_TRUE(audio.sourceList().empty());
  EXPECT_EQ(audio.groupCount(), 0u);
  EXPECT_TRUE(Started().empty());
}

// Starts one sound of each kind: a one-shot (2), a grouped effect (4) and the background (3).
// Switching sound off must clear the first two and leave the third. A frame runs before the device
// is asked what still plays.
TEST_F(AudioEffects, TurningSoundOffStopsEveryEffectAtOnce) {
  AudioMgr& audio = Audio();
  audio.PlayClipById(2);
  audio.PlayClipById(4);
  audio.PlayBGM(3);
  ASSERT_EQ(device().PlayingPaths().size(), 3u);
  audio.SetSoundOn(false);
  runtime().Frame();
  EXPECT_EQ(device().PlayingPaths(), std::vector<std::string>{"Audio/bgm"}) << "the music is not an effect";
  EXPECT_TRUE(audio.sourceList().empty());
  EXPECT_EQ(audio.groupCount(), 0u);
}

TEST_F(AudioEffects, AGroupDropsOrRestartsANewSoundByItsSkipFlag) {
  struct Case {
    int id;
    int group;
    bool skip;
  };
  // Both clips last 1 s and are asked for again at 0.5 s. Coin skips, so it stays at 0.5 and has
  // ended by 1.1 s. Merge restarts at 0, so it is only 0.6 s in at that moment and still plays.
  // After one more second both groups are idle and a third request starts a sound for either.
  for (const Case& c : {Case{4, 1, true}, Case{5, 2, false}}) {
    SCOPED_TRACE(c.id);
    AudioMgr& audio = Audio();
    // The manager and device are shared by both cases, so the list is emptied to make the counts
    // below start from zero.
    device().ClearStarted();
    Engine::AudioSource* first = audio.PlayClipById(c.id);
    runtime().RunFor(0.5);
    ASSERT_TRUE(first->isPlaying());
    Engine::AudioSource* second = audio.PlayClipById(c.id);
    EXPECT_EQ(second, first) << "one source per group";
    EXPECT_EQ(Started().size(), c.skip ? 1u : 2u);
    EXPECT_NEAR(second->time(), c.skip ? 0.5 : 0.0, 0.02) << "skip leaves the playing sound alone, else it restarts";
    runtime().RunFor(0.6);
    EXPECT_EQ(second->isPlaying(), !c.skip) << "a restarted sound runs its full length";
    runtime().RunFor(1.0);
    audio.PlayClipById(c.id);
    EXPECT_EQ(Started().size(), c.skip ? 2u : 3u) << "an idle group plays the next sound whatever the flag";
  }
}

TEST_F(AudioEffects, OneShotSourcesAreReusedOnlyWhenIdle) {
  AudioMgr& audio = Audio();
  Engine::AudioSource* a = audio.PlayClipById(1);
  Engine::AudioSource* b = audio.PlayClipById(1);
  EXPECT_NE(a, b) << "overlapping sounds need two sources";
  // Both clicks last 0.2 s, so after 0.3 s both sources are idle. The dialog must take the first
  // in the list and must not add a third.
  runtime().RunFor(0.3);
  EXPECT_EQ(audio.PlayClipById(2), a) << "the first idle source is reused";
  EXPECT_EQ(audio.sourceList().size(), 2u);
}

TEST_F(AudioEffects, AFormatNamePlaysTheIndexedClip) {
  // Row 6 is named card_{0}, and the index 2 fills the placeholder to give card_2.
  Engine::AudioSource* s = Audio().PlayClipByIdAndIndex(6, 2);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->clip()->path(), "Audio/card_2");
}

TEST_F(AudioEffects, UnknownRowsAndMissingClipsAreLoggedAndPlayNothing) {
  struct Case {
    std::function<Engine::AudioSource*()> play;
    const char* logged;
  };
  // Three ways to find nothing: no row at all (99), a row whose file does not exist (7), and a
  // format name filled with an index that has no clip (card_9). The last two log the clip name,
  // after formatting.
  const Case cases[] = {
      {[] { return AudioMgr::Instance().PlayClipById(99); }, "no clip id=99"},
      {[] { return AudioMgr::Instance().PlayClipById(7); }, "Play clip null: nothing"},
      {[] { return AudioMgr::Instance().PlayClipByIdAndIndex(6, 9); }, "Play clip null: card_9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    Engine::LogCapture log;
    EXPECT_EQ(c.play(), nullptr);
    EXPECT_TRUE(log.Contains(c.logged)) << log.Joined();
  }
  // A negative id is refused as well. It stands outside the table because no log line is expected
  // of it here.
  EXPECT_EQ(Audio().PlayClipById(-1), nullptr);
  EXPECT_TRUE(Started().empty());
}

TEST_F(AudioEffects, StopClipByIdStopsOnlyAGroup) {
  AudioMgr& audio = Audio();
  Engine::AudioSource* coin = audio.PlayClipById(4);
  Engine::AudioSource* click = audio.PlayClipById(1);
  {
    Engine::LogCapture log;
    // Clip 1 has source 0, which means no group, so there is no single source to stop by id. The
    // call logs that and the click plays on.
    audio.StopClipById(1);
    EXPECT_TRUE(log.Contains("stop clip of sourceId 0"));
  }
  EXPECT_TRUE(click->isPlaying());
  audio.StopClipById(4);
  EXPECT_FALSE(coin->isPlaying());
}

TEST_F(AudioEffects, VibrationFollowsItsSwitch) {
  Engine::LogLevel saved = Engine::Log::GetLevel();
  // The test looks for the vibration in the log, so the level is lowered to Debug first. The level
  // is shared by the whole process and has to be put back at the end.
  Engine::Log::SetLevel(Engine::LogLevel::Debug);
  AudioMgr& audio = Audio();
  {
    Engine::LogCapture log;
    audio.Vibrate(30);
    EXPECT_TRUE(log.Contains("vibrate 30 ms"));
  }
  AudioMgr::SetVibrationOn(false);
  {
    Engine::LogCapture log;
    audio.Vibrate(30);
    EXPECT_FALSE(log.Contains("vibrate")) << log.Joined();
  }
  Engine::Log::SetLevel(saved);
}

TEST_F(AudioMusic, PlaysTheRowLoopedAtItsVolumeAndMutesWithTheSwitch) {
  AudioMgr& audio = Audio();
  audio.PlayBGM(3);
  Engine::AudioSource* bgm = audio.bgmSource();
  ASSERT_NE(bgm, nullptr);
  EXPECT_TRUE(bgm->isPlaying());
  EXPECT_TRUE(bgm->loop());
  EXPECT_FLOAT_EQ(bgm->volume(), 0.6f);
  EXPECT_FALSE(bgm->mute());

  runtime().RunFor(0.5);
  audio.SetMusicOn(false);
  EXPECT_TRUE(bgm->mute()) << "muted at once";
  EXPECT_TRUE(bgm->isPlaying()) << "a muted source keeps its place";
  runtime().RunFor(0.5);
  audio.SetMusicOn(true);
  EXPECT_FALSE(bgm->mute());
  EXPECT_EQ(Started().size(), 1u) << "unmuting does not restart the music";
  // Half a second audible plus half a second muted makes 1.0, so the position moved on while
  // muted. The clip is 2 s long, so the loop has not wrapped yet.
  EXPECT_NEAR(bgm->time(), 1.0, 0.05);
}

TEST_F(AudioMusic, StartsMutedWhenMusicIsOffAndStopForgetsTheSource) {
  AudioMgr& audio = Audio();
  AudioMgr::Instance().SetMusicOn(false);
  audio.PlayBGM(3);
  Engine::AudioSource* first = audio.bgmSource();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->mute());

  // MuteMusic acts on the current source even though the music switch was set off above.
  audio.MuteMusic(false);
  EXPECT_FALSE(first->mute());
  audio.MuteMusic(true);
  EXPECT_TRUE(first->mute());

  audio.StopBGM();
  // The manager forgets the source within the call, while the device is checked only after a frame
  // has run.
  EXPECT_EQ(audio.bgmSource(), nullptr);
  runtime().Frame();
  EXPECT_TRUE(device().PlayingPaths().empty()) << "a stopped background is silent and gone";
  audio.PlayBGM(3);
  EXPECT_NE(audio.bgmSource(), nullptr);
  EXPECT_EQ(Started().size(), 2u);
  audio.PlayBGM(-1);
  EXPECT_EQ(Started().size(), 2u) << "a negative id plays nothing";
}

TEST_F(AudioCleaning, EveryTenSecondsIdleSourcesGoAndPlayingOnesStay) {
  AudioMgr& audio = Audio();
  runtime().Frame();  // the manager starts (its cleaning routine with it)
  audio.PlayBGM(3);
  audio.PlayClipById(1);  // 0.2 s
  audio.PlayClipById(4);  // 1 s
  audio.SetMusicOn(false);
  // The click ends after 0.2 s and the coin after 1 s, yet both sources are still held at 9.5 s.
  // Another 0.6 s brings the clock past 10 s, where the cleaning routine takes them.
  runtime().RunFor(9.5);
  EXPECT_EQ(audio.sourceList().size(), 1u) << "nothing is reclaimed before 10 s";
  EXPECT_EQ(audio.groupCount(), 1u);
  runtime().RunFor(0.6);
  EXPECT_TRUE(audio.sourceList().empty());
  EXPECT_EQ(audio.groupCount(), 0u);
  EXPECT_NE(audio.bgmSource(), nullptr) << "a looping, muted background counts as playing";
}

TEST_F(AudioCleaning, CleanNoUseSourceAlsoDropsABackgroundThatEnded) {
  AudioMgr& audio = Audio();
  audio.PlayBGM(3);
  // Stops the source directly and not through StopBGM, so the manager still holds it and the
  // cleaning has an idle background to find.
  audio.bgmSource()->Stop();
  Engine::AudioSource* playing = audio.PlayClipById(2);
  audio.CleanNoUseSource();
  EXPECT_EQ(audio.bgmSource(), nullptr);
  EXPECT_EQ(audio.sourceList(), std::vector<Engine::AudioSource*>{playing});

  audio.PlayBGM(3);
  audio.PlayClipById(4);
  // The dialog and the coin are still playing here, since no time has passed. CleanAllSource drops
  // them regardless, unlike CleanNoUseSource above.
  audio.CleanAllSource();
  EXPECT_TRUE(audio.sourceList().empty());
  EXPECT_EQ(audio.groupCount(), 0u);
  EXPECT_NE(audio.bgmSource(), nullptr) << "cleaning all effects keeps the music";
}

TEST_F(AudioManagerLife, ASecondManagerRemovesItsOwnObject) {
  AudioMgr& first = Audio();
  Engine::GameObject* extra = Engine::CreateGameObject("AnotherAudio");
  extra->AddComponent<AudioMgr>();
  // The duplicate must go already while it is being added, without waiting for a frame, and the
  // first instance must stay the one that Instance returns.
  EXPECT_TRUE(extra->IsDestroyed());
  EXPECT_EQ(&AudioMgr::Instance(), &first);
  EXPECT_EQ(first.gameObject().scene(), &runtime().world().persistentScene()) << "the manager survives scene changes";
}
