#pragma once
// The game's music and sound effects by clip id (rows of the AudioCfg table), and the player's three
// switches. One component for the whole run, on an object that survives scene changes: a second
// manager destroys its own object when it is created.
//
// Sources, all on the manager's object: one for the background music, a list of one-shot sources for
// rows without a group (an idle one is reused before a new one is made), and one source per group
// (AudioCfg.source other than 0), where a new sound cuts off the playing one unless the row says
// `skip`, which drops the new sound instead. Every 10 s of game time the idle sources are reclaimed.
//
// The switches live in the preference store ("_MusicOn", "_SoundOn", "_VibrationOn", default on) and
// are read there at each use, so a value written by anyone else applies at once.
//
// Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "framework/config/AudioCfg.hpp"

namespace Common::GameCore {

class AudioMgr : public Engine::Behaviour {
 public:
  using AudioCfg = Config::Data::AudioCfg;

  static constexpr const char* kMusicOnKey = "_MusicOn";
  static constexpr const char* kSoundOnKey = "_SoundOn";
  static constexpr const char* kVibrationOnKey = "_VibrationOn";
  // Seconds of game time between two reclaims of idle sources.
  static constexpr double kCleanInterval = 10.0;

  // The manager; made on first use on a new object "AudioMgr" that survives scene changes.
  static AudioMgr& Instance();
  // The manager if one exists, else nullptr (never creates one).
  static AudioMgr* InstanceOrNull();
  static bool Exists() { return InstanceOrNull() != nullptr; }

  // ---- switches
  static bool MusicOn();
  // Stores the value, then mutes or unmutes the background music (it never restarts it).
  void SetMusicOn(bool on);
  static bool SoundOn();
  // Stores the value, then destroys every effect source: whatever plays stops at once.
  void SetSoundOn(bool on);
  static bool VibrationOn();
  static void SetVibrationOn(bool on);

  // ---- background music
  // The row `id` (ignored below 0): clip, loop and volume from the row, muted while music is off,
  // played from the start on the background source (made on first use).
  void PlayBGM(int id);
  // Mutes / unmutes the background source, if there is one.
  void MuteBGM();
  void PlayBGM();
  // Mutes the background source and forgets it; the next PlayBGM(id) makes a new one.
  void StopBGM();
  void MuteMusic(bool mute);
  // Destroys every effect source, whatever `mute` says.
  void MuteSound(bool mute);

  // ---- effects
  // The row `id` (0 is read as 1): nothing below 0 or while sound is off; a missing row ("no clip
  // id=") or clip ("Play clip null: ") is logged. The playing source, or nullptr.
  Engine::AudioSource* PlayClipById(int id);
  // As PlayClipById, with the row's clip name used as a format whose "{0}" is `index`.
  Engine::AudioSource* PlayClipByIdAndIndex(int id, int index);
  // Stops the group source of the row's group (rows without a group are logged and left alone).
  void StopClipById(int id);
  // Plays on an idle one-shot source.
  Engine::AudioSource* PlayClip(Engine::AudioClipPtr clip, bool loop, float volume);
  // Plays on the source of the row's group (see the skip rule above).
  Engine::AudioSource* PlayClipByGroup(Engine::AudioClipPtr clip, const AudioCfg& cfg);
  // The first one-shot source that is not playing, or a new one added to the list.
  Engine::AudioSource* GetSource();
  // The clip at "Audio/" + path (nullptr, logged by the loader, when there is none).
  Engine::AudioClipPtr LoadClip(const std::string& path);

  // Vibration.Vibrate(milliseconds) while the vibration switch is on.
  void Vibrate(int64_t milliseconds);

  // Destroys every source that is not playing, the background one included (a looping or muted
  // background counts as playing).
  void CleanNoUseSource();
  // Destroys every one-shot and group source; the background source stays.
  void CleanAllSource();

  // ---- state, for the debug panel and tests
  Engine::AudioSource* bgmSource() const { return m_BgmSource.Get(); }
  // Live one-shot sources, in creation order.
  std::vector<Engine::AudioSource*> sourceList() const;
  // The group's source, or nullptr.
  Engine::AudioSource* groupSource(int group) const;
  size_t groupCount() const;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  const AudioCfg* FindRow(int& id, const char* what);
  Engine::AudioSource* AddSource();
  Engine::Routine CleanLoop();
  void DestroyEffectSources();

  Engine::Handle<Engine::AudioSource> m_BgmSource;
  std::vector<Engine::Handle<Engine::AudioSource>> m_SourceList;
  std::map<int, Engine::Handle<Engine::AudioSource>> m_SourceGroup;
  bool duplicate_ = false;

  static inline Engine::Handle<AudioMgr> instance_;
};

}  // namespace Common::GameCore
