#pragma once
// A sound clip: a WAV or Ogg Vorbis file under the assets root, known by its resource path without
// extension ("Audio/click"). The clip itself only knows where its file is and how long it plays; the
// device that plays it decodes the samples when it needs them.

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class AudioClip {
 public:
  enum class Format { Wav, OggVorbis };

  AudioClip(std::string path, std::string file, Format format, int channels, int frequency, int64_t samples);

  // The last part of the resource path ("click" for "Audio/click").
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  // The file on disk.
  const std::string& file() const { return file_; }
  Format format() const { return format_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Length in sample frames and in seconds.
  int64_t samples() const { return samples_; }
  double length() const { return frequency_ > 0 ? static_cast<double>(samples_) / frequency_ : 0; }

  // The clip at `path` (".wav", else ".ogg"), read once and cached by the audio system. nullptr with a
  // logged error naming the path when there is no such file or it is not a playable clip.
  static std::shared_ptr<const AudioClip> Load(const std::string& path);
  // A clip from a file anywhere, not cached (tools, tests). nullptr with a logged error when unplayable.
  static std::shared_ptr<const AudioClip> FromFile(const std::string& path, const std::string& file);

 private:
  std::string path_;
  std::string name_;
  std::string file_;
  Format format_;
  int channels_;
  int frequency_;
  int64_t samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace Engine
