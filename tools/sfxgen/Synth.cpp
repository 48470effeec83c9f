/*
 * Builds sounds as lists of float samples and turns them into finished 16-bit audio. The
 * generators (tones, bells, plucked strings, noise) each return a mono list, shaped by an envelope
 * or by their own decay, which Buffer::Mix adds into a mono or stereo buffer at a chosen time.
 * Reverb then derives a separate wet buffer for the caller to blend in, WrapLoop folds an
 * overhanging tail back for looping clips, and Finish sets the level. ToPcm16 comes last, because
 * it clips whatever still exceeds full scale.
 */
#include "Synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Sfx {
namespace {
constexpr double kTau = 2 * std::numbers::pi;

// Truncates to whole frames and turns a negative time into zero, so the cast to an unsigned size
// never sees a negative number.
size_t Frames(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kRate); }

// Band-limited step correction for square and saw waves, so high notes do not alias into a buzz.
double PolyBlep(double phase, double dt) {
  // `phase` runs from 0 to 1 and `dt` is its step per sample. Only the sample on either side of
  // the wrap is corrected: the value nears +1 just before it and is -1 at phase 0. A square wave
  // jumping from -1 to 1 thus passes through 0 instead of stepping at once.
  if (phase < dt) {
    double t = phase / dt;
    return t + t - t * t - 1;
  }
  if (phase > 1 - dt) {
    double t = (phase - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}
}  // namespace

void Buffer::Mix(const std::vector<float>& mono, double startSeconds, float gain, float pan) {
  size_t start = Frames(startSeconds);
  if (start >= frames() + mono.size()) return;
  float left = gain, right = gain;
  if (channels == 2) {
    // Constant-power pan.
    double a = (std::clamp(pan, -1.0f, 1.0f) + 1) * std::numbers::pi / 4;
    // The factor of root two makes the centre neutral: at pan 0 both cosine and sine are 0.707, so
    // each side gets exactly `gain`. Hard left gives 1.41 times the gain on the left and nothing
    // on the right.
    left = gain * static_cast<float>(std::cos(a)) * std::numbers::sqrt2_v<float>;
    right = gain * static_cast<float>(std::sin(a)) * std::numbers::sqrt2_v<float>;
  }
  // The buffer grows with silence to hold the whole sound, so callers can start from an empty
  // buffer and need not work out its length.
  if (start + mono.size() > frames()) data.resize((start + mono.size()) * static_cast<size_t>(channels), 0.0f);
  for (size_t i = 0; i < mono.size(); ++i) {
    if (channels == 2) {
      at(start + i, 0) += mono[i] * left;
      at(start + i, 1) += mono[i] * right;
    } else {
      at(start + i, 0) += mono[i] * gain;
    }
  }
}

// Equal temperament around note 69 at 440 Hz: twelve steps up double the frequency, so 81 gives
// 880.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Accepts a capital letter A to G, an optional # or b, and one octave digit from 0 to 8 with
// nothing after it; anything else returns -1. "A4" is 9 + 12 * 5 = 69, and "G#6" is 8 + 12 * 7 =
// 92.
int NoteNumber(const std::string& name) {
  static constexpr std::array<int, 7> kSemis{9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return -1;
  int n = kSemis[static_cast<size_t>(name[0] - 'A')];
  size_t i = 1;
  if (name[i] == '#') {
    ++n, ++i;
  } else if (name[i] == 'b') {
    --n, ++i;
  }
  if (i >= name.size() || name[i] < '0' || name[i] > '8' || i + 1 != name.size()) return -1;
  return n + 12 * (name[i] - '0' + 1);
}

std::vector<float> Tone(double seconds, Wave wave, const std::function<double(double)>& hz,
                        const std::function<double(double)>& amp) {
  std::vector<float> out(Frames(seconds));
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double dt = hz(t) / kRate;
    double v = 0;
    switch (wave) {
      case Wave::Sine:
        v = std::sin(kTau * phase);
        break;
      case Wave::Triangle:
        v = 1 - 4 * std::abs(phase - 0.5);
        break;
      case Wave::Square:
        // A square wave has two jumps per cycle. The rise at phase 0 is corrected directly, and
        // the fall at 0.5 by the same curve shifted half a cycle and subtracted.
        v = (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
        break;
      case Wave::Saw:
        v = 2 * phase - 1 - PolyBlep(phase, dt);
        break;
    }
    out[i] = static_cast<float>(v * amp(t));
    // Phase is accumulated step by step rather than computed as frequency times time, so a gliding
    // or wavering pitch bends without jumps in the waveform. Dropping the whole part keeps it in
    // the 0 to 1 range that the wave formulas and PolyBlep expect.
    phase += dt;
    phase -= std::floor(phase);
  }
  return out;
}

std::vector<float> Bell(double seconds, double hz, double decay, double brightness) {
  // Partial ratios of a small struck bar: bright but not metallic.
  static constexpr std::array<std::array<double, 3>, 5> kPartials{
      {{1.0, 1.0, 1.0}, {2.0, 0.45, 1.6}, {3.01, 0.22, 2.4}, {4.17, 0.12, 3.3}, {5.43, 0.06, 4.2}}};
  std::vector<float> out(Frames(seconds));
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double attack = std::min(1.0, t / 0.002);
    double v = 0;
    for (const auto& [ratio, level, speed] : kPartials) {
      double f = hz * ratio;
      // Partials near or above half the sample rate would fold back as false lower tones, so they
      // are left out. High notes therefore have fewer overtones.
      if (f > kRate * 0.45) continue;
      v += level * std::pow(brightness, ratio - 1) * std::exp(-t * speed / decay) * std::sin(kTau * f * t);
    }
    out[i] = static_cast<float>(attack * v * 0.6);
  }
  return out;
}

std::vector<float> Pluck(double seconds, double hz, double damping, uint32_t seed) {
  std::vector<float> out(Frames(seconds));
  // The line holds one cycle of the note, so its length sets the pitch. Being a whole number of
  // samples, it rounds high notes slightly off; the minimum of 2 keeps a neighbour to average
  // with.
  size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / hz));
  std::vector<float> line(period);
  Noise noise(seed);
  // A softened excitation gives a rounder, harp-like tone.
  float prev = 0;
  for (float& s : line) {
    prev = 0.5f * prev + 0.5f * noise.Next();
    s = prev;
  }
  size_t idx = 0;
  // The averaging of neighbours is the string's loss of highs; `damping` takes a little more each pass.
  auto keep = static_cast<float>(0.5 * (1 - std::clamp(damping, 0.0, 1.0)));
  for (float& o : out) {
    size_t next = (idx + 1) % period;
    o = line[idx];
    line[idx] = keep * (line[idx] + line[next]);
    idx = next;
  }
  return out;
}

std::vector<float> NoiseBurst(double seconds, double attack, double decay, double lowHz, double highHz, uint32_t seed) {
  std::vector<float> out(Frames(seconds));
  Noise noise(seed);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    out[i] = static_cast<float>(noise.Next() * Pluckish(t, attack, decay));
  }
  // A limit of zero or less switches that filter off. Filtering follows the envelope, so the
  // burst's edges are smoothed along with the noise.
  if (highHz > 0) LowPass(out, highHz);
  if (lowHz > 0) HighPass(out, lowHz);
  return out;
}

double Adsr(double t, double length, double a, double d, double s, double r) {
  if (t < 0) return 0;
  double level;
  if (t < a) {
    level = t / a;
  } else if (t < a + d) {
    level = 1 - (1 - s) * (t - a) / d;
  } else {
    level = s;
  }
  if (t > length) {
    // If the note ends during attack or decay, the release starts from the level reached by then
    // rather than from `s`, which avoids a click. Length 0.18 with a 0.1, d 0.5 and s 0.5 is
    // released from 0.92.
    double held = length < a ? length / a : (length < a + d ? 1 - (1 - s) * (length - a) / d : s);
    level = held * std::max(0.0, 1 - (t - length) / r);
  }
  return level;
}

double Pluckish(double t, double attack, double decay) {
  if (t < 0) return 0;
  // With an attack of zero this branch is never taken, since negative times have already returned,
  // so there is no division by zero.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// One-pole filter, in place: `y` moves a fraction `a` of the way to each sample. The fraction
// grows with the cutoff, so a higher `hz` follows the input more closely.
void LowPass(std::vector<float>& x, double hz) {
  double a = 1 - std::exp(-kTau * hz / kRate);
  double y = 0;
  for (float& s : x) {
    y += a * (s - y);
    s = static_cast<float>(y);
  }
}

void HighPass(std::vector<float>& x, double hz) {
  double a = 1 - std::exp(-kTau * hz / kRate);
  double low = 0;
  for (float& s : x) {
    low += a * (s - low);
    // What the running low-pass has followed is taken away, leaving the fast changes.
    s = static_cast<float>(s - low);
  }
}

// Returns only the reverberated signal, in stereo and exactly as long as the input; the caller
// adds the dry sound and picks the balance. Both sides are fed the same mono sum, so the input's
// panning does not carry over.
Buffer Reverb(const Buffer& in, float roomSize, float damping) {
  // Four damped combs and two all-passes per side; the right side's delays are slightly longer for width.
  static constexpr std::array<int, 4> kCombs{1557, 1617, 1491, 1422};
  static constexpr std::array<int, 2> kAllPasses{556, 441};
  constexpr int kSpread = 23;
  Buffer out(2, in.frames());
  for (int ch = 0; ch < 2; ++ch) {
    std::vector<std::vector<float>> combs;
    std::vector<size_t> ci(kCombs.size(), 0);
    std::vector<float> lows(kCombs.size(), 0);
    for (int len : kCombs) combs.emplace_back(static_cast<size_t>(len + ch * kSpread), 0.0f);
    std::vector<std::vector<float>> aps;
    std::vector<size_t> ai(kAllPasses.size(), 0);
    for (int len : kAllPasses) aps.emplace_back(static_cast<size_t>(len + ch * kSpread), 0.0f);
    for (size_t f = 0; f < in.frames(); ++f) {
      float x = in.channels == 2 ? 0.5f * (in.at(f, 0) + in.at(f, 1)) : in.at(f, 0);
      x *= 0.15f;
      float acc = 0;
      for (size_t c = 0; c < combs.size(); ++c) {
        float y = combs[c][ci[c]];
        lows[c] = y * (1 - damping) + lows[c] * damping;
        // Each comb is a ring: the slot just read is the oldest, and overwriting it makes the
        // value return one full ring later. `roomSize` is the feedback gain and must stay below 1
        // for the echoes to die away, while `damping` dulls them on every pass.
        combs[c][ci[c]] = x + lows[c] * roomSize;
        ci[c] = (ci[c] + 1) % combs[c].size();
        acc += y;
      }
      for (size_t a = 0; a < aps.size(); ++a) {
        float b = aps[a][ai[a]];
        // The all-passes run in series on the summed combs, smearing the echoes into a denser
        // tail.
        aps[a][ai[a]] = acc + b * 0.5f;
        acc = b - acc;
        ai[a] = (ai[a] + 1) % aps[a].size();
      }
      out.at(f, ch) = acc;
    }
  }
  return out;
}

void Finish(Buffer& b, float peak, double fadeInSeconds, double fadeOutSeconds) {
  float max = 0;
  for (float s : b.data) max = std::max(max, std::abs(s));
  // A silent buffer is left as it is, since scaling it would divide by zero.
  if (max > 0) {
    float g = peak / max;
    for (float& s : b.data) s *= g;
  }
  size_t frames = b.frames();
  size_t in = std::min(frames, Frames(fadeInSeconds));
  size_t out = std::min(frames, Frames(fadeOutSeconds));
  for (size_t f = 0; f < in; ++f) {
    for (int c = 0; c < b.channels; ++c) b.at(f, c) *= static_cast<float>(f) / static_cast<float>(in);
  }
  // Counts back from the last frame, which is multiplied by 0. A fade time of zero skips the loop,
  // as a seamless loop needs, because any fade would dip at the seam.
  for (size_t f = 0; f < out; ++f) {
    for (int c = 0; c < b.channels; ++c) b.at(frames - 1 - f, c) *= static_cast<float>(f) / static_cast<float>(out);
  }
}

void WrapLoop(Buffer& b, size_t loopFrames) {
  if (b.frames() < loopFrames) b.data.resize(loopFrames * static_cast<size_t>(b.channels), 0.0f);
  // Frames past the end are added onto the start: with a loop of 1512000 frames, frame 1512100
  // lands on frame 100. `loopFrames` must not be zero for a buffer that has frames.
  for (size_t f = loopFrames; f < b.frames(); ++f) {
    for (int c = 0; c < b.channels; ++c) b.at(f % loopFrames, c) += b.at(f, c);
  }
  b.data.resize(loopFrames * static_cast<size_t>(b.channels));
}

std::vector<int16_t> ToPcm16(const Buffer& b) {
  std::vector<int16_t> out(b.data.size());
  for (size_t i = 0; i < out.size(); ++i) {
    // Clamping comes before scaling so that the rounded value fits 16 bits; results stay within
    // -32767 to 32767.
    float s = std::clamp(b.data[i], -1.0f, 1.0f);
    out[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
  }
  return out;
}

}  // namespace Sfx
