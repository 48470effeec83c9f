/*
 * Keeps one seed, one 64-bit generator and a counter of side streams; InitState resets all three
 * together, so draws and side seeds repeat after it.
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
  static std::mt19937_64 gen(CurrentSeed());
  return gen;
}

void InitState(uint64_t seed) {
  CurrentSeed() = seed;
  SideStreams() = 0;
  Generator().seed(seed);
}

uint64_t Seed() { return CurrentSeed(); }

// Each step of the mix is reversible, so under one seed two different streams never get the same
// result.
uint64_t Derive(uint64_t stream) { return SplitMix64(CurrentSeed() ^ SplitMix64(stream)); }

// Counts before deriving, so the first side seed is Derive(1).
uint64_t NextSideSeed() { return Derive(++SideStreams()); }

int Range(int min, int max) { return static_cast<int>(IntIn(Generator(), min, max)); }

float Range(float min, float max) { return FloatIn(Generator(), min, max); }

float Value() { return Unit(Generator()); }

}  // namespace Engine::Random
