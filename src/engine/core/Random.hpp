#pragma once
// The engine's random generator: one seeded stream for the whole game, so a run with --seed repeats.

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

}  // namespace Engine::Random
