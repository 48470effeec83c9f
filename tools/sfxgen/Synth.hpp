#pragma once
// A small offline synthesiser for the game's clips: float buffers, oscillators, envelopes, filters and
// a reverb, all deterministic (the noise source is seeded), so a clip's file is the same on every build.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Sfx {

constexpr int kRate = 44100;

// Interleaved float samples in -1..1 (more while mixing).
struct Buffer {
  int channels = 1;
  std::vector<float> data;

  Buffer() = default;
  Buffer(int ch, size_t frames) : channels(ch), data(frames * static_cast<size_t>(ch), 0.0f) {}
  size_t frames() const { return data.size() / static_cast<size_t>(channels); }
  float& at(size_t frame, int ch) { return data[frame * static_cast<size_t>(channels) + static_cast<size_t>(ch)]; }
  float at(size_t frame, int ch) const { return data[frame * static_cast<size_t>(channels) + static_cast<size_t>(ch)]; }
  // Adds a mono signal at `startSeconds` with a stereo position (-1 left .. 1 right; ignored for mono).
  void Mix(const std::vector<float>& mono, double startSeconds, float gain = 1, float pan = 0);
};

double NoteHz(int midi);
// "C4", "F#5", "Bb3" -> MIDI note number; -1 for an unknown name.
int NoteNumber(const std::string& name);

// Seeded white noise in -1..1.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

enum class Wave { Sine, Triangle, Square, Saw };

// One voice: a waveform whose frequency follows `hz(t)` and whose level follows `amp(t)` (t in seconds).
std::vector<float> Tone(double seconds, Wave wave, const std::function<double(double)>& hz,
                        const std::function<double(double)>& amp);
// A bell or mallet: a few inharmonic partials with their own decays.
std::vector<float> Bell(double seconds, double hz, double decay, double brightness = 1);
// Plucked string (Karplus-Strong), seeded.
std::vector<float> Pluck(double seconds, double hz, double damping, uint32_t seed);
// Filtered noise burst with an attack/decay shape.
std::vector<float> NoiseBurst(double seconds, double attack, double decay, double lowHz, double highHz, uint32_t seed);

// Attack, hold-free decay to sustain, release at `length`: a classic ADSR level at time t.
double Adsr(double t, double length, double a, double d, double s, double r);
// Exponential fall from 1 after a linear attack.
double Pluckish(double t, double attack, double decay);

// One-pole filters in place.
void LowPass(std::vector<float>& x, double hz);
void HighPass(std::vector<float>& x, double hz);

// Schroeder-style room on a stereo buffer: returns the wet signal (same size) to mix back in.
Buffer Reverb(const Buffer& in, float roomSize, float damping);

// Peak-normalises to `peak`, then short fades at both ends so a clip never starts or stops with a click.
void Finish(Buffer& b, float peak, double fadeInSeconds = 0.002, double fadeOutSeconds = 0.01);
// Folds everything after `loopFrames` back onto the start (tails of the last notes sound at the loop's
// beginning, as they would when the loop repeats), then cuts to exactly `loopFrames`.
void WrapLoop(Buffer& b, size_t loopFrames);

std::vector<int16_t> ToPcm16(const Buffer& b);

}  // namespace Sfx
