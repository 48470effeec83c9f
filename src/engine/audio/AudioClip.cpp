/*
 * Describes a sound file as a clip without decoding its samples. FromFile reads the whole file,
 * lets its first bytes pick a parser and keeps the format, channels, rate and length; the bytes
 * are then dropped. Load instead asks the audio system, which holds the cache.
 */
#include "engine/audio/AudioClip.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/Wav.hpp"
#include "engine/log/Log.hpp"
#include "engine/resources/Assets.hpp"

namespace Engine {

AudioClip::AudioClip(std::string path, std::string file, Format format, int channels, int frequency, int64_t samples)
    : path_(std::move(path)),
      file_(std::move(file)),
      format_(format),
      channels_(channels),
      frequency_(frequency),
      samples_(samples) {
  size_t slash = path_.find_last_of('/');
  name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

AudioClipPtr AudioClip::Load(const std::string& path) { return AudioSystem::Instance().LoadClip(path); }

AudioClipPtr AudioClip::FromFile(const std::string& path, const std::string& file) {
  auto bytes = Assets::ReadFile(file);
  if (!bytes) {
    Log::Error("audio clip {} cannot be read from {}", path, file);
    return nullptr;
  }
  std::string error;
  // The content decides, not the file extension: an Ogg stream in a file named .wav still loads as
  // Ogg. Everything else goes to ParseWav, whose error then explains the failure.
  if (bytes->size() >= 4 && bytes->compare(0, 4, "OggS") == 0) {
    Result<OggInfo> ogg = ParseOggVorbis(*bytes);
    if (ogg) {
      return std::make_shared<AudioClip>(path, file, Format::OggVorbis, ogg->channels, ogg->sampleRate, ogg->frames);
    }
    error = ogg.error();
  } else {
    Result<WavInfo> wav = ParseWav(*bytes);
    if (wav) return std::make_shared<AudioClip>(path, file, Format::Wav, wav->channels, wav->sampleRate, wav->frames());
    error = wav.error();
  }
  Log::Error("audio clip {} ({}) is not playable: {}", path, file, error);
  return nullptr;
}

}  // namespace Engine
