/*
 * Turns clip ids into sound: ConfigMgr supplies the row, ResMgr the clip, and an AudioSource on
 * the manager's own object is set up and played. Sources are held as handles that give null once
 * the source is gone, so the code fetches the pointer anew and checks it. A source returned to a
 * caller may later be taken for another sound or destroyed by a clean, so it is no lasting token.
 * Awake has to run before Start, since it decides whether this component is the manager or a
 * duplicate.
 */
#include "framework/audio/AudioMgr.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/log/Log.hpp"
#include "framework/audio/Vibration.hpp"
#include "framework/config/CompositeFormat.hpp"
#include "framework/config/ConfigMgr.hpp"
#include "framework/resources/ResMgr.hpp"
#include "framework/store/CommonPrefsMgr.hpp"

namespace Common::GameCore {

namespace {

// Null counts as not playing, so the group pass of CleanNoUseSource drops dead handles and idle
// sources by one test.
bool Playing(const Engine::AudioSource* s) { return s && s->isPlaying(); }

}  // namespace

AudioMgr& AudioMgr::Instance() {
  if (AudioMgr* mgr = InstanceOrNull()) return *mgr;
  Engine::GameObject* go = Engine::CreateGameObject("AudioMgr");
  // Awake runs inside AddComponent (the new object is active) and registers the manager.
  return go->AddComponent<AudioMgr>();
}

AudioMgr* AudioMgr::InstanceOrNull() { return instance_.Get(); }

// ---------------------------------------------------------------- lifecycle

void AudioMgr::Awake() {
  // Only a live manager other than this one makes this a duplicate. The flag is kept because Start
  // may still run on the doomed component and must not launch a second cleaning loop.
  if (AudioMgr* existing = instance_.Get(); existing && existing != this) {
    duplicate_ = true;
    Engine::Destroy(gameObject());
    return;
  }
  instance_ = Engine::Handle<AudioMgr>(this);
  m_SourceList.clear();
  m_SourceGroup.clear();
  Engine::DontDestroyOnLoad(&gameObject());
}

void AudioMgr::Start() {
  if (duplicate_) return;
  StartRoutine(CleanLoop());
}

void AudioMgr::OnDestroy() {
  // The end of a duplicate must leave the real manager registered, so the handle is reset only
  // when it names this object or already reads as empty.
  if (instance_.Get() == this || !instance_) instance_.Reset();
}

Engine::Routine AudioMgr::CleanLoop() {
  for (;;) {
    co_await Engine::WaitForSeconds(kCleanInterval);
    CleanNoUseSource();
  }
}

// ---------------------------------------------------------------- switches

bool AudioMgr::MusicOn() { return CommonPrefsMgr::Instance().GetBool(kMusicOnKey, true); }

void AudioMgr::SetMusicOn(bool on) {
  CommonPrefsMgr::Instance().SetBool(kMusicOnKey, on);
  if (Engine::AudioSource* bgm = m_BgmSource.Get()) bgm->SetMute(!on);
}

bool AudioMgr::SoundOn() { return CommonPrefsMgr::Instance().GetBool(kSoundOnKey, true); }

void AudioMgr::SetSoundOn(bool on) {
  CommonPrefsMgr::Instance().SetBool(kSoundOnKey, on);
  DestroyEffectSources();
}

bool AudioMgr::VibrationOn() { return CommonPrefsMgr::Instance().GetBool(kVibrationOnKey, true); }

void AudioMgr::SetVibrationOn(bool on) { CommonPrefsMgr::Instance().SetBool(kVibrationOnKey, on); }

// ---------------------------------------------------------------- music

void AudioMgr::PlayBGM(int id) {
  if (id < 0) return;
  const AudioCfg* row = ConfigMgr::Instance().GetConfig<AudioCfg>(id);
  if (!row) return;  // the registry has logged the missing row
  Engine::AudioSource* bgm = m_BgmSource.Get();
  if (!bgm) {
    bgm = &gameObject().AddComponent<Engine::AudioSource>();
    m_BgmSource = Engine::Handle<Engine::AudioSource>(bgm);
  }
  Engine::AudioClipPtr clip = LoadClip(row->Path());
  // A clip that cannot be loaded returns before the source is touched, so music already playing
  // goes on unchanged.
  if (!clip) return;
  bgm->SetClip(clip);
  bgm->SetLoop(row->Loop());
  bgm->SetVolume(row->Volume());
  // With music off the clip still plays, only muted, so SetMusicOn(true) makes it audible by
  // unmuting alone.
  bgm->SetMute(!MusicOn());
  bgm->Stop();  // rewinds, so the music plays from the start
  bgm->Play();
}

void AudioMgr::MuteBGM() {
  if (Engine::AudioSource* bgm = m_BgmSource.Get()) bgm->SetMute(true);
}

void AudioMgr::PlayBGM() {
  if (Engine::AudioSource* bgm = m_BgmSource.Get()) bgm->SetMute(false);
}

void AudioMgr::StopBGM() {
  MuteBGM();
  // A forgotten source would loop on silently for the rest of the run; it goes instead.
  if (Engine::AudioSource* bgm = m_BgmSource.Get()) Engine::Destroy(bgm);
  m_BgmSource.Reset();
}

void AudioMgr::MuteMusic(bool mute) {
  if (!m_BgmSource) return;
  if (mute) {
    MuteBGM();
  } else {
    PlayBGM();
  }
}

void AudioMgr::MuteSound(bool) { DestroyEffectSources(); }

// ---------------------------------------------------------------- effects

const AudioMgr::AudioCfg* AudioMgr::FindRow(int& id, const char* what) {
  // Written through the reference, so the caller's later log lines name the row that was really
  // used.
  if (id == 0) id = 1;
  const AudioCfg* row = ConfigMgr::Instance().GetConfig<AudioCfg>(id);
  if (!row) Engine::Log::Warn("no clip id={} ({})", id, what);
  return row;
}

Engine::AudioSource* AudioMgr::PlayClipById(int id) {
  if (id < 0 || !SoundOn()) return nullptr;
  const AudioCfg* row = FindRow(id, "play");
  if (!row) return nullptr;
  Engine::AudioClipPtr clip = LoadClip(row->Path());
  if (!clip) {
    Engine::Log::Warn("Play clip null: {}", row->Path());
    return nullptr;
  }
  if (row->SourceId() == 0) return PlayClip(clip, row->Loop(), row->Volume());
  return PlayClipByGroup(clip, *row);
}

Engine::AudioSource* AudioMgr::PlayClipByIdAndIndex(int id, int index) {
  if (id < 0 || !SoundOn()) return nullptr;
  const AudioCfg* row = FindRow(id, "play");
  if (!row) return nullptr;
  // The row's name is a pattern here: "step{0}" with index 3 gives "step3", loaded as
  // "Audio/step3". A name without an item is used as it stands, whatever the index.
  Engine::Result<std::string> path = FormatComposite(row->Path(), {std::to_string(index)});
  if (!path) {
    Engine::Log::Warn("clip name of id={} is not a format: {}", id, path.error());
    return nullptr;
  }
  Engine::AudioClipPtr clip = LoadClip(*path);
  if (!clip) {
    Engine::Log::Warn("Play clip null: {}", *path);
    return nullptr;
  }
  if (row->SourceId() == 0) return PlayClip(clip, row->Loop(), row->Volume());
  return PlayClipByGroup(clip, *row);
}

void AudioMgr::StopClipById(int id) {
  if (id < 0 || !SoundOn()) return;
  const AudioCfg* row = FindRow(id, "stop");
  if (!row) return;
  // Sounds without a group come from a pool that records no clip id, so nothing tells which source
  // belongs to this row.
  if (row->SourceId() == 0) {
    Engine::Log::Warn("stop clip of sourceId 0 (id={})", id);
    return;
  }
  if (Engine::AudioSource* s = groupSource(row->SourceId())) s->Stop();
}

Engine::AudioSource* AudioMgr::PlayClip(Engine::AudioClipPtr clip, bool loop, float volume) {
  Engine::AudioSource* source = GetSource();
  source->SetClip(std::move(clip));
  source->SetLoop(loop);
  source->SetVolume(volume);
  source->Play();
  return source;
}

Engine::AudioSource* AudioMgr::PlayClipByGroup(Engine::AudioClipPtr clip, const AudioCfg& cfg) {
  // Null covers both a group not used yet and one whose source has died; either way the map entry
  // is written with a new source.
  Engine::AudioSource* source = groupSource(cfg.SourceId());
  if (!source) {
    source = AddSource();
    m_SourceGroup[cfg.SourceId()] = Engine::Handle<Engine::AudioSource>(source);
  }
  // Must come before Stop, which would end the very sound that a skip row protects.
  if (source->isPlaying() && cfg.Skip()) return source;
  source->Stop();  // cuts off the group's sound and rewinds
  source->SetClip(std::move(clip));
  source->SetLoop(cfg.Loop());
  source->SetVolume(cfg.Volume());
  source->Play();
  return source;
}

Engine::AudioSource* AudioMgr::GetSource() {
  // Not playing is the only mark of a free source, so a caller has to start it before asking
  // again, or the same one is returned twice.
  for (const auto& h : m_SourceList) {
    Engine::AudioSource* s = h.Get();
    if (s && !s->isPlaying()) return s;
  }
  Engine::AudioSource* source = AddSource();
  m_SourceList.emplace_back(source);
  return source;
}

Engine::AudioSource* AudioMgr::AddSource() { return &gameObject().AddComponent<Engine::AudioSource>(); }

Engine::AudioClipPtr AudioMgr::LoadClip(const std::string& path) {
  return ResMgr::Instance().LoadClip("Audio/" + path);
}

void AudioMgr::Vibrate(int64_t milliseconds) {
  if (VibrationOn()) Vibration::Vibrate(milliseconds);
}

// ---------------------------------------------------------------- cleaning

void AudioMgr::CleanNoUseSource() {
  // Survivors are collected in order: of a playing, an idle and a dead entry, the first is kept,
  // the second destroyed and the third just dropped.
  std::vector<Engine::Handle<Engine::AudioSource>> kept;
  for (const auto& h : m_SourceList) {
    Engine::AudioSource* s = h.Get();
    if (!s) continue;
    if (Playing(s)) {
      kept.push_back(h);
    } else {
      Engine::Destroy(s);
    }
  }
  m_SourceList = std::move(kept);
  for (auto it = m_SourceGroup.begin(); it != m_SourceGroup.end();) {
    Engine::AudioSource* s = it->second.Get();
    if (Playing(s)) {
      ++it;
      continue;
    }
    if (s) Engine::Destroy(s);
    it = m_SourceGroup.erase(it);
  }
  if (Engine::AudioSource* bgm = m_BgmSource.Get(); bgm && !bgm->isPlaying()) {
    Engine::Destroy(bgm);
    m_BgmSource.Reset();
  }
}

void AudioMgr::CleanAllSource() { DestroyEffectSources(); }

void AudioMgr::DestroyEffectSources() {
  for (const auto& h : m_SourceList) {
    if (Engine::AudioSource* s = h.Get()) Engine::Destroy(s);
  }
  // Dropping the handles along with the sources keeps GetSource and groupSource from giving out
  // one that is being destroyed.
  m_SourceList.clear();
  for (const auto& [group, h] : m_SourceGroup) {
    if (Engine::AudioSource* s = h.Get()) Engine::Destroy(s);
  }
  m_SourceGroup.clear();
}

// ---------------------------------------------------------------- state

std::vector<Engine::AudioSource*> AudioMgr::sourceList() const {
  std::vector<Engine::AudioSource*> out;
  for (const auto& h : m_SourceList) {
    if (Engine::AudioSource* s = h.Get()) out.push_back(s);
  }
  return out;
}

Engine::AudioSource* AudioMgr::groupSource(int group) const {
  auto it = m_SourceGroup.find(group);
  return it == m_SourceGroup.end() ? nullptr : it->second.Get();
}

size_t AudioMgr::groupCount() const {
  // Counts live handles, not map entries: an entry whose source died elsewhere stays in the map
  // until a clean or the group's next play.
  return std::count_if(m_SourceGroup.begin(), m_SourceGroup.end(), [](const auto& e) { return e.second.IsAlive(); });
}

}  // namespace Common::GameCore
