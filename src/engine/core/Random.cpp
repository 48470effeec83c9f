/*
 * Keeps one seeded Mersenne Twister for game draws and derives side seeds by mixing the current
 * seed, without touching that generator.
 */
#include "engine/core/Random.hpp"

namespace Engine::Random {

namespace {
uint64_t& CurrentSeed() {
  static uint64_t seed = std::random_device{}();
  return seed;
}

uint64_t& SideStreams() {
  static uint64_t streams = 0;
  return streams;
}

uint64_t SplitMix64(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
}  // namespace

std::mt19937_64& Generator() {
  // Built from CurrentSeed(), so Seed() matches the stream even if InitState never ran.
  static std::mt19937_64 gen(CurrentSeed());
  return gen;
}

void InitState(uint64_t seed) {
  CurrentSeed() = seed;
  SideStreams() = 0;
  Generator().seed(seed);
}

uint64_t Seed() { return CurrentSeed(); }

uint64_t Derive(uint64_t stream) { return SplitMix64(CurrentSeed() ^ SplitMix64(stream)); }

// The counter is raised first: after InitState the first call gives Derive(1).
uint64_t NextSideSeed() { return Derive(++SideStreams()); }

int Range(int min, int max) {
  if (max <= min) return min;
  // Both ends are inclusive here: Range(0, 3) draws 0, 1 or 2.
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(Generator());
}

float Range(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> d(min, max);
  return d(Generator());
}

float Value() { return Range(0.0f, 1.0f); }

}  // namespace Engine::Random
