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

// The seed of the stream (the one InitState was given; unseeded, one drawn at first use).
uint64_t Seed();
// A seed for a side stream of its own, such as an effect's: a mix of Seed() and `stream` that draws
// nothing from the game's stream, so effects shown or not never move the game's draws.
uint64_t Derive(uint64_t stream);
// Derive of the next side stream: the first, second, ... since the last InitState.
uint64_t NextSideSeed();

}  // namespace Engine::Random
