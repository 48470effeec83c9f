#include "engine/core/Random.hpp"

namespace Engine::Random {

std::mt19937_64& Generator() {
  static std::mt19937_64 gen(std::random_device{}());
  return gen;
}

void InitState(uint64_t seed) { Generator().seed(seed); }

int Range(int min, int max) {
  if (max <= min) return min;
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
