#include "Clips.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>

namespace Sfx {
namespace {

double Hz(const char* note) { return NoteHz(NoteNumber(note)); }

std::function<double(double)> Const(double v) {
  return [v](double) { return v; };
}

// Sweeps exponentially from `from` to `to` Hz over `seconds`, then holds.
std::function<double(double)> Glide(double from, double to, double seconds) {
  return [=](double t) { return from * std::pow(to / from, std::min(1.0, t / seconds)); };
}

std::function<double(double)> Decay(double attack, double decay) {
  return [=](double t) { return Pluckish(t, attack, decay); };
}

// A soft tap: a short falling sine with a breath of noise on top.
Buffer Click() {
  Buffer b(1, 0);
  b.Mix(Tone(0.09, Wave::Sine, Glide(1500, 700, 0.03), Decay(0.001, 0.018)), 0);
  b.Mix(Tone(0.09, Wave::Triangle, Glide(3000, 1400, 0.02), Decay(0.0005, 0.008)), 0, 0.25f);
  b.Mix(NoiseBurst(0.03, 0.0005, 0.004, 2500, 9000, 11), 0, 0.2f);
  Finish(b, 0.8f, 0.0005, 0.01);
  return b;
}

// A dialog popping open: a rising "bloop" and two light bells.
Buffer Dialog() {
  Buffer b(2, 0);
  b.Mix(Tone(0.22, Wave::Sine, Glide(320, 900, 0.12), [](double t) { return Adsr(t, 0.12, 0.01, 0.05, 0.7, 0.08); }), 0,
        0.7f);
  b.Mix(Bell(0.6, Hz("E6"), 0.35), 0.06, 0.35f, -0.3f);
  b.Mix(Bell(0.6, Hz("B6"), 0.3), 0.12, 0.3f, 0.3f);
  b.Mix(NoiseBurst(0.2, 0.05, 0.05, 1500, 7000, 21), 0, 0.08f);
  Buffer wet = Reverb(b, 0.7f, 0.4f);
  for (size_t i = 0; i < wet.data.size(); ++i) b.data[i] += wet.data[i] * 0.5f;
  Finish(b, 0.75f);
  return b;
}

// Two animals becoming one: a squishy rising plop followed by a bright two-note chime.
Buffer Merge() {
  Buffer b(2, 0);
  b.Mix(Tone(0.25, Wave::Sine, Glide(180, 620, 0.14), [](double t) { return Adsr(t, 0.12, 0.005, 0.06, 0.6, 0.1); }), 0,
        0.9f);
  b.Mix(
      Tone(0.25, Wave::Triangle, Glide(360, 1240, 0.14), [](double t) { return Adsr(t, 0.1, 0.005, 0.05, 0.4, 0.08); }),
      0, 0.25f);
  b.Mix(Bell(0.9, Hz("G6"), 0.4), 0.12, 0.45f, -0.2f);
  b.Mix(Bell(0.9, Hz("C7"), 0.45), 0.2, 0.4f, 0.25f);
  b.Mix(NoiseBurst(0.4, 0.01, 0.12, 5000, 12000, 31), 0.12, 0.06f);
  Buffer wet = Reverb(b, 0.75f, 0.35f);
  for (size_t i = 0; i < wet.data.size(); ++i) b.data[i] += wet.data[i] * 0.55f;
  Finish(b, 0.8f);
  return b;
}

// A new animal for the first time: a quick major arpeggio up into a shimmering chord.
Buffer MergeFirst() {
  Buffer b(2, 0);
  const char* run[] = {"C5", "E5", "G5", "C6", "E6"};
  double t = 0;
  for (int i = 0; i < 5; ++i, t += 0.085) {
    double hz = Hz(run[i]);
    float pan = -0.5f + 0.25f * static_cast<float>(i);
    b.Mix(Tone(0.35, Wave::Square, Const(hz), Decay(0.004, 0.09)), t, 0.12f, pan);
    b.Mix(Bell(0.8, hz * 2, 0.3), t, 0.3f, pan);
  }
  const char* chord[] = {"C5", "E5", "G5", "C6"};
  for (int i = 0; i < 4; ++i) {
    double hz = Hz(chord[i]);
    auto amp = [](double x) { return Adsr(x, 0.55, 0.02, 0.15, 0.6, 0.5); };
    b.Mix(Tone(
              1.2, Wave::Triangle, [hz](double x) { return hz * (1 + 0.004 * std::sin(6.28 * 5.5 * x)); }, amp),
          t, 0.22f, i % 2 ? 0.35f : -0.35f);
    b.Mix(Tone(1.2, Wave::Square, Const(hz * 1.002), amp), t, 0.05f);
  }
  // Sparkles falling over the chord.
  for (int i = 0; i < 7; ++i) {
    double hz = Hz("C7") * std::pow(2.0, (i % 3) * 4 / 12.0) * (i % 2 ? 1 : 1.5);
    b.Mix(Bell(0.5, hz, 0.18, 0.6), t + 0.05 + 0.09 * i, 0.18f, (i % 2 ? 0.6f : -0.6f));
  }
  b.Mix(NoiseBurst(1.0, 0.2, 0.3, 6000, 14000, 41), t, 0.05f);
  Buffer wet = Reverb(b, 0.82f, 0.3f);
  for (size_t i = 0; i < wet.data.size(); ++i) b.data[i] += wet.data[i] * 0.6f;
  Finish(b, 0.85f);
  return b;
}

// Sending an animal off: a soft descending whistle and a puff.
Buffer Release() {
  Buffer b(2, 0);
  b.Mix(
      Tone(
          0.45, Wave::Sine,
          [](double t) { return 950 * std::pow(0.35, std::min(1.0, t / 0.35)) * (1 + 0.02 * std::sin(6.28 * 9 * t)); },
          [](double t) { return Adsr(t, 0.32, 0.01, 0.1, 0.7, 0.1); }),
      0, 0.7f);
  b.Mix(NoiseBurst(0.35, 0.02, 0.08, 300, 2500, 51), 0.2, 0.35f);
  b.Mix(Bell(0.6, Hz("A6"), 0.3), 0.28, 0.25f, 0.3f);
  Buffer wet = Reverb(b, 0.7f, 0.4f);
  for (size_t i = 0; i < wet.data.size(); ++i) b.data[i] += wet.data[i] * 0.45f;
  Finish(b, 0.75f);
  return b;
}

// A coin: the two-step ping everyone knows coins by.
Buffer Coin() {
  Buffer b(2, 0);
  double hz1 = Hz("B5"), hz2 = Hz("E6");
  b.Mix(Tone(0.08, Wave::Square, Const(hz1), Decay(0.002, 0.05)), 0, 0.22f);
  b.Mix(Tone(0.5, Wave::Square, Const(hz2), Decay(0.002, 0.16)), 0.07, 0.22f);
  b.Mix(Bell(0.6, hz2 * 2, 0.25), 0.07, 0.35f);
  Buffer wet = Reverb(b, 0.6f, 0.45f);
  for (size_t i = 0; i < wet.data.size(); ++i) b.data[i] += wet.data[i] * 0.35f;
  Finish(b, 0.7f);
  return b;
}

// A diamond: glassy, high and sparkling.
Buffer Diamond() {
  Buffer b(2, 0);
  const char* notes[] = {"E6", "B6", "G#6", "E7"};
  for (int i = 0; i < 4; ++i) b.Mix(Bell(1.0, Hz(notes[i]), 0.45, 1.3), 0.06 * i, 0.35f, (i % 2 ? 0.5f : -0.5f));
  b.Mix(NoiseBurst(0.6, 0.05, 0.15, 7000, 16000, 61), 0, 0.08f);
  Buffer wet = Reverb(b, 0.85f, 0.25f);
  for (size_t i = 0; i < wet.data.size(); ++i) b.data[i] += wet.data[i] * 0.7f;
  Finish(b, 0.75f);
  return b;
}

// A purchase: a bright "cha" and a two-bell "ching".
Buffer Buy() {
  Buffer b(2, 0);
  b.Mix(NoiseBurst(0.12, 0.002, 0.03, 3000, 11000, 71), 0, 0.4f);
  b.Mix(Tone(0.12, Wave::Sine, Glide(500, 900, 0.05), Decay(0.002, 0.04)), 0, 0.4f);
  b.Mix(Bell(0.9, Hz("C7"), 0.4, 1.2), 0.08, 0.4f, -0.25f);
  b.Mix(Bell(0.9, Hz("G7"), 0.35, 1.2), 0.14, 0.32f, 0.25f);
  b.Mix(Tone(0.5, Wave::Square, Const(Hz("G6")), Decay(0.003, 0.1)), 0.08, 0.08f);
  Buffer wet = Reverb(b, 0.7f, 0.35f);
  for (size_t i = 0; i < wet.data.size(); ++i) b.data[i] += wet.data[i] * 0.4f;
  Finish(b, 0.75f);
  return b;
}

// A card turning over: a swish and a warm ding.
Buffer CardReveal() {
  Buffer b(2, 0);
  std::vector<float> swish = NoiseBurst(0.3, 0.12, 0.06, 800, 6000, 81);
  b.Mix(swish, 0, 0.5f, -0.3f);
  b.Mix(Tone(0.3, Wave::Sine, Glide(400, 1600, 0.2), [](double t) { return Adsr(t, 0.18, 0.1, 0.5, 0.5, 0.1); }), 0,
        0.12f);
  b.Mix(Bell(1.0, Hz("A6"), 0.45), 0.18, 0.45f, 0.1f);
  b.Mix(Bell(1.0, Hz("E7"), 0.35, 0.8), 0.2, 0.25f, 0.4f);
  Buffer wet = Reverb(b, 0.8f, 0.3f);
  for (size_t i = 0; i < wet.data.size(); ++i) b.data[i] += wet.data[i] * 0.55f;
  Finish(b, 0.75f);
  return b;
}

// ---- background loop ------------------------------------------------------------------------------

constexpr int kBars = 16;
constexpr int kBeatsPerBar = 4;
constexpr double kBpm = 112;  // 44100 * 60 / 112 = 23625 frames per beat: the loop ends on a frame
constexpr size_t kFramesPerBeat = 23625;
constexpr double kBeat = 60.0 / kBpm;
constexpr double kEighth = kBeat / 2;

// Melody in eighths: "note:length" tokens, "-" for rest; 8 eighths per bar.
constexpr const char* kMelody =
    "E5:2 G5:2 C6:2 G5:2 | A5:3 G5:1 E5:2 C5:2 | F5:2 A5:2 C6:2 A5:2 | G5:3 F5:1 E5:2 D5:2 |"
    "E5:2 G5:2 C6:3 D6:1 | E6:2 D6:2 C6:2 A5:2 | F5:2 A5:2 G5:2 F5:2 | E5:2 D5:2 G5:4 |"
    "A5:2 C6:2 A5:2 F5:2 | B5:2 D6:2 B5:2 G5:2 | G5:2 B5:2 E6:3 D6:1 | C6:4 A5:4 |"
    "A5:2 F5:2 D5:2 F5:2 | G5:2 B5:2 D6:2 B5:2 | C6:3 G5:1 E5:2 G5:2 | D5:2 E5:2 G5:2 -:2";

// One chord per bar: root for the bass, then the chord tones for pad and harp.
constexpr const char* kChords[kBars] = {"C3 C4 E4 G4", "A2 A3 C4 E4", "F2 F3 A3 C4", "G2 G3 B3 D4",
                                        "C3 C4 E4 G4", "A2 A3 C4 E4", "F2 F3 A3 C4", "G2 G3 B3 D4",
                                        "F2 F3 A3 C4", "G2 G3 B3 D4", "E2 E3 G3 B3", "A2 A3 C4 E4",
                                        "D3 D4 F4 A4", "G2 G3 B3 D4", "C3 C4 E4 G4", "G2 G3 B3 D4"};

std::vector<int> ChordNotes(const char* chord) {
  std::vector<int> out;
  std::istringstream in(chord);
  for (std::string n; in >> n;) out.push_back(NoteNumber(n));
  return out;
}

Buffer Bgm() {
  const double barSeconds = kBeat * kBeatsPerBar;
  Buffer b(2, 0);
  Buffer dry(2, 0);  // instruments kept out of the reverb (bass, drums)

  // Melody: a soft mallet doubled by a quiet sine an octave down, gently panned.
  {
    std::istringstream in(kMelody);
    double t = 0;
    for (std::string tok; in >> tok;) {
      if (tok == "|") continue;
      size_t colon = tok.find(':');
      int eighths = std::stoi(tok.substr(colon + 1));
      std::string note = tok.substr(0, colon);
      double len = eighths * kEighth;
      if (note != "-") {
        double hz = NoteHz(NoteNumber(note));
        b.Mix(Bell(len + 0.6, hz, 0.55, 0.7), t, 0.42f, 0.15f);
        b.Mix(Tone(
                  len + 0.3, Wave::Triangle, [hz](double x) { return hz * (1 + 0.003 * std::sin(6.28 * 5 * x)); },
                  [len](double x) { return Adsr(x, len * 0.9, 0.02, 0.1, 0.5, 0.2); }),
              t, 0.12f, 0.15f);
      }
      t += len;
    }
  }

  for (int bar = 0; bar < kBars; ++bar) {
    double start = bar * barSeconds;
    std::vector<int> notes = ChordNotes(kChords[bar]);
    // Pad: detuned triangles, slow attack, through a low-pass for warmth.
    for (size_t i = 1; i < notes.size(); ++i) {
      double hz = NoteHz(notes[i]);
      for (double detune : {0.997, 1.003}) {
        std::vector<float> pad = Tone(barSeconds + 0.5, Wave::Triangle, Const(hz * detune),
                                      [barSeconds](double x) { return Adsr(x, barSeconds, 0.35, 0.4, 0.7, 0.5); });
        LowPass(pad, 1800);
        b.Mix(pad, start, 0.045f, detune < 1 ? -0.5f : 0.5f);
      }
    }
    // Harp: chord tones up and down in eighths.
    static constexpr int kPattern[8] = {1, 2, 3, 2, 1, 2, 3, 2};
    for (int e = 0; e < 8; ++e) {
      int n = notes[static_cast<size_t>(kPattern[e])] + (e >= 4 && kPattern[e] == 3 ? 12 : 0);
      std::vector<float> p = Pluck(0.8, NoteHz(n), 0.004, static_cast<uint32_t>(1000 + bar * 8 + e));
      LowPass(p, 4000);
      b.Mix(p, start + e * kEighth, 0.16f, -0.35f + 0.1f * static_cast<float>(e % 4));
    }
    // Bass: root on 1 and 3, fifth-ish pickup on the "and" of 4.
    double root = NoteHz(notes[0]);
    for (auto [beat, mult, beats] :
         {std::tuple{0.0, 1.0, 1.6}, std::tuple{2.0, 1.0, 1.3}, std::tuple{3.5, 1.5, 0.45}}) {
      double hz = root * mult;
      double len = beats;
      std::vector<float> bass = Tone(len * kBeat + 0.2, Wave::Sine, Const(hz),
                                     [len](double x) { return Adsr(x, len * kBeat, 0.01, 0.2, 0.6, 0.12); });
      std::vector<float> body = Tone(len * kBeat + 0.2, Wave::Saw, Const(hz),
                                     [len](double x) { return Adsr(x, len * kBeat, 0.01, 0.15, 0.3, 0.1); });
      LowPass(body, 500);
      dry.Mix(bass, start + beat * kBeat, 0.38f);
      dry.Mix(body, start + beat * kBeat, 0.12f);
    }
    // Drums: a soft kick on 1 and 3, a shaker on every off-beat.
    for (int beat = 0; beat < 4; ++beat) {
      if (beat % 2 == 0) {
        dry.Mix(Tone(0.25, Wave::Sine, Glide(140, 48, 0.08), Decay(0.002, 0.08)), start + beat * kBeat, 0.4f);
      }
      dry.Mix(NoiseBurst(0.08, 0.004, 0.02, 6000, 14000, static_cast<uint32_t>(500 + bar * 4 + beat)),
              start + (beat + 0.5) * kBeat, 0.1f, beat % 2 ? 0.3f : -0.3f);
    }
  }

  Buffer wet = Reverb(b, 0.84f, 0.3f);
  size_t frames = std::max({b.frames(), dry.frames(), wet.frames()});
  Buffer mix(2, frames);
  for (size_t f = 0; f < frames; ++f) {
    for (int c = 0; c < 2; ++c) {
      float v = 0;
      if (f < b.frames()) v += b.at(f, c);
      if (f < wet.frames()) v += 0.6f * wet.at(f, c);
      if (f < dry.frames()) v += dry.at(f, c);
      mix.at(f, c) = v;
    }
  }
  // The reverb's tail sounds on after the last note; let it ring into the loop's beginning.
  WrapLoop(mix, BgmLoopFrames());
  // The plucked strings leave a small offset; taking out the mean (not a filter) keeps the seam intact.
  for (int c = 0; c < 2; ++c) {
    double sum = 0;
    for (size_t f = 0; f < mix.frames(); ++f) sum += mix.at(f, c);
    auto mean = static_cast<float>(sum / static_cast<double>(mix.frames()));
    for (size_t f = 0; f < mix.frames(); ++f) mix.at(f, c) -= mean;
  }
  Finish(mix, 0.7f, 0, 0);
  return mix;
}

}  // namespace

size_t BgmLoopFrames() { return kFramesPerBeat * kBeatsPerBar * kBars; }

const std::vector<ClipRecipe>& Recipes() {
  static const std::vector<ClipRecipe> recipes{
      {"click", "button tap", Click},
      {"dialog", "a dialog opens", Dialog},
      {"merge", "two animals merge", Merge},
      {"merge_first", "a new animal level for the first time", MergeFirst},
      {"release", "an animal is released for likes", Release},
      {"coin", "coins arrive", Coin},
      {"diamond", "diamonds arrive", Diamond},
      {"buy", "a purchase", Buy},
      {"card_reveal", "a reward card turns over", CardReveal},
      {"bgm", "the background music loop", Bgm},
  };
  return recipes;
}

const ClipRecipe* FindRecipe(const std::string& name) {
  for (const auto& r : Recipes()) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

}  // namespace Sfx
