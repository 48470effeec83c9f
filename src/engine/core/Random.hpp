#pragma once
// The engine's random generator: one seeded stream for the whole game, so a run with --seed repeats.
//
// The generators themselves (std::mt19937_64, std::mt19937) give the same bits on every standard
// library; the std distributions do not (each library maps bits to a range its own way). So bits
// become ranges here, in a few lines of our own, and a seeded run replays the same on libstdc++ and
// libc++ alike. Everything that draws from a seeded generator for the game, its effects or its tools
// goes through these mappings rather than a std distribution.

#include <cstdint>
#include <random>

namespace Engine::Random {

void InitState(uint64_t seed);
std::mt19937_64& Generator();
// [min, max) for integers (max <= min gives min), [min, max] for floats.
int Range(int min, int max);
float Range(float min, float max);
// [0, 1].
float Value();

// The seed of the stream (the one InitState was given; unseeded, one drawn at first use).
uint64_t Seed();
// A seed for a side stream of its own, such as an effect's: a mix of Seed() and `stream` that draws
// nothing from the game's stream, so effects shown or not never move the game's draws.
uint64_t Derive(uint64_t stream);
// Derive of the next side stream: the first, second, ... since the last InitState.
uint64_t NextSideSeed();

// ---- bits to ranges, for any standard generator (the same results on every library)

// 64 random bits: one draw of a 64-bit generator, or two of a 32-bit one (high word first).
template <typename Gen>
uint64_t Bits64(Gen& gen) {
  static_assert(Gen::min() == 0, "a generator whose values start at zero");
  if constexpr (Gen::max() == UINT64_MAX) {
    return gen();
  } else {
    static_assert(Gen::max() == UINT32_MAX, "a 32- or 64-bit generator");
    const uint64_t high = gen();
    return (high << 32) | static_cast<uint64_t>(gen());
  }
}

// Uniform in [0, n) (n > 0), without bias: the high word of a 128-bit product, drawing again when
// the low word falls in the short stretch that would favour some results (Lemire's method).
template <typename Gen>
uint64_t Below(Gen& gen, uint64_t n) {
  if (n <= 1) return 0;
  unsigned __int128 product = static_cast<unsigned __int128>(Bits64(gen)) * n;
  uint64_t low = static_cast<uint64_t>(product);
  if (low < n) {
    const uint64_t threshold = (0 - n) % n;  // 2^64 mod n
    while (low < threshold) {
      product = static_cast<unsigned __int128>(Bits64(gen)) * n;
      low = static_cast<uint64_t>(product);
    }
  }
  return static_cast<uint64_t>(product >> 64);
}

// Uniform in [min, max); max <= min gives min.
template <typename Gen>
int64_t IntIn(Gen& gen, int64_t min, int64_t max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(max) - static_cast<uint64_t>(min);
  return static_cast<int64_t>(static_cast<uint64_t>(min) + Below(gen, span));
}

// [0, 1] in steps of 2^-24 (every step a float holds exactly), both ends included.
template <typename Gen>
float Unit(Gen& gen) {
  const auto steps = static_cast<float>(Bits64(gen) >> 40);
  return steps / 16777215.0f;
}

// [0, 1) in steps of 2^-53, for double-precision chances.
template <typename Gen>
double UnitHalfOpen(Gen& gen) {
  return static_cast<double>(Bits64(gen) >> 11) * 0x1.0p-53;
}

// [min, max]; max <= min gives min.
template <typename Gen>
float FloatIn(Gen& gen, float min, float max) {
  if (max <= min) return min;
  // Two statements, so no compiler fuses the multiply and add into one differently rounded step.
  const float offset = (max - min) * Unit(gen);
  return min + offset;
}

}  // namespace Engine::Random
