#pragma once
// Reading and writing the sound files the game ships. Only what the audio layer needs without a decoder:
// the format and length of a clip (so a silent device can tell when a clip ends), 16-bit PCM samples
// for checks, and a 16-bit PCM writer for the clip generator.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.hpp"

namespace Engine {

struct WavInfo {
  int format = 0;  // 1 = integer PCM, 3 = IEEE float (WAVE_FORMAT_EXTENSIBLE is folded into these)
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  size_t dataOffset = 0;  // byte offset of the first sample in the file
  size_t dataBytes = 0;

  int64_t frames() const {
    int frameBytes = channels * (bitsPerSample / 8);
    return frameBytes > 0 ? static_cast<int64_t>(dataBytes / static_cast<size_t>(frameBytes)) : 0;
  }
  double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }
};

// Parses a RIFF/WAVE file. Fails with the reason for anything that is not a complete, playable PCM or
// float WAV: wrong magic, no "fmt " or "data" chunk, a chunk running past the end.
Result<WavInfo> ParseWav(std::string_view bytes);

// The interleaved samples of a 16-bit PCM file parsed by ParseWav (empty for other sample formats).
std::vector<int16_t> ReadPcm16(std::string_view bytes, const WavInfo& info);

// A complete 16-bit PCM WAV file of the interleaved `samples`.
std::string EncodeWav16(std::span<const int16_t> samples, int sampleRate, int channels);

struct OggInfo {
  int channels = 0;
  int sampleRate = 0;
  int64_t frames = 0;
  double seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0; }
};

// Channel count, rate and length of an Ogg Vorbis file, from its identification header and the
// granule position of its last page. Fails with the reason when the stream is not Ogg Vorbis.
Result<OggInfo> ParseOggVorbis(std::string_view bytes);

}  // namespace Engine
