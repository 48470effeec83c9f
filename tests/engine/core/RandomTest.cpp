#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Random.hpp"

using namespace Engine;

namespace {

// Hands out the given words in order (then zeros), so a test chooses the bits a mapping sees.
template <typename Word>
struct ScriptedBits {
  using result_type = Word;
  static constexpr Word min() { return 0; }
  static constexpr Word max() { return static_cast<Word>(~Word{0}); }
  std::vector<Word> words;
  size_t next = 0;
  Word operator()() { return next < words.size() ? words[next++] : 0; }
};

using Bits64Source = ScriptedBits<uint64_t>;
constexpr uint64_t kHalf = uint64_t{1} << 63;

// The draws of a seeded run. The expected values were worked out apart from this code (the
// generator as the C++ standard defines it, then the mappings' arithmetic by hand), so a change of
// mapping, of library or of the generator shows here before it moves a recorded game.
TEST(Random, SeededDrawsArePinned) {
  Random::InitState(7);
  std::vector<int> ints;
  for (int i = 0; i < 6; ++i) ints.push_back(Random::Range(0, 100));
  EXPECT_EQ(ints, (std::vector<int>{75, 94, 11, 89, 14, 5}));
  std::vector<int> signedInts;
  for (int i = 0; i < 3; ++i) signedInts.push_back(Random::Range(-50, 50));
  EXPECT_EQ(signedInts, (std::vector<int>{33, 40, -25}));
  EXPECT_EQ(Random::Value(), 0.7179057f);
  EXPECT_EQ(Random::Value(), 0.755745053f);
  EXPECT_EQ(Random::Value(), 0.596188784f);
  EXPECT_EQ(Random::Range(-1.0f, 2.0f), 0.19233644f);
  EXPECT_EQ(Random::Range(-1.0f, 2.0f), -0.0744138956f);

  // Seeding again replays the stream from its start.
  Random::InitState(7);
  EXPECT_EQ(Random::Range(0, 100), 75);
  EXPECT_EQ(Random::Seed(), 7u);
}

// The generator itself: the value the standard gives for the 10 000th draw of a default-seeded one.
TEST(Random, GeneratorIsTheStandardOne) {
  std::mt19937_64 gen;
  gen.discard(9999);
  EXPECT_EQ(gen(), 9981545732273789042ull);
}

TEST(Random, BelowTakesTheHighWordOfTheProduct) {
  struct Case {
    uint64_t bits;
    uint64_t n;
    uint64_t expected;
  };
  const Case cases[] = {
      {kHalf | 1, 10, 5},     // half-way lands half-way
      {UINT64_MAX, 10, 9},    // the top of the bits is the top of the range
      {UINT64_MAX, 1, 0},     // a range of one value
      {kHalf, 1ull << 40, 1ull << 39},
      {UINT64_MAX, UINT64_MAX, UINT64_MAX - 1},
  };
  for (const Case& c : cases) {
    Bits64Source bits{{c.bits}};
    EXPECT_EQ(Random::Below(bits, c.n), c.expected) << "bits " << c.bits << " n " << c.n;
  }
}

TEST(Random, BelowDrawsAgainWhereTheProductWouldFavourSomeResults) {
  // n = 3: 2^64 mod 3 = 1, so a low word of 0 (bits 0) would make 0 one draw likelier than 1 and 2.
  Bits64Source bits{{0, UINT64_MAX}};
  EXPECT_EQ(Random::Below(bits, 3), 2u);
  EXPECT_EQ(bits.next, 2u);
  // A low word at the threshold is kept: 3 * 0xAAAAAAAAAAAAAAAB = 2 * 2^64 + 1.
  Bits64Source kept{{0xAAAAAAAAAAAAAAABull, 0}};
  EXPECT_EQ(Random::Below(kept, 3), 2u);
  EXPECT_EQ(kept.next, 1u);
}

TEST(Random, ThirtyTwoBitGeneratorsGiveTheHighWordFirst) {
  ScriptedBits<uint32_t> bits{{0x12345678u, 0x9abcdef0u}};
  EXPECT_EQ(Random::Bits64(bits), 0x123456789abcdef0ull);
}

TEST(Random, IntegerRangesIncludeTheLowEndOnly) {
  struct Case {
    uint64_t bits;
    int64_t min, max, expected;
  };
  const Case cases[] = {
      {kHalf | 1, -5, 5, 0},
      {UINT64_MAX, -5, 5, 4},            // max itself is never drawn
      {kHalf, 3, 3, 3},                  // empty range: min
      {kHalf, 3, -3, 3},                 // reversed: min
      {UINT64_MAX, INT64_MIN, INT64_MAX, INT64_MAX - 1},  // the whole span does not overflow
  };
  for (const Case& c : cases) {
    Bits64Source bits{{c.bits}};
    EXPECT_EQ(Random::IntIn(bits, c.min, c.max), c.expected) << c.min << ".." << c.max;
  }
}

TEST(Random, FloatRangesIncludeBothEnds) {
  struct Case {
    uint64_t bits;
    float min, max, expected;
  };
  const Case cases[] = {
      {0, 0, 1, 0},
      {UINT64_MAX, 0, 1, 1},
      {UINT64_MAX, -2, 6, 6},
      {0, -2, 6, -2},
      {UINT64_MAX, 4, 4, 4},  // empty range: min
      {UINT64_MAX, 4, 1, 4},  // reversed: min
  };
  for (const Case& c : cases) {
    Bits64Source bits{{c.bits}};
    EXPECT_EQ(Random::FloatIn(bits, c.min, c.max), c.expected) << c.min << ".." << c.max;
  }
  // Only the top 24 bits count: the lowest 40 never move a float draw.
  Bits64Source low{{(uint64_t{1} << 40) - 1}};
  EXPECT_EQ(Random::Unit(low), 0.0f);
  Bits64Source halfOpen{{UINT64_MAX}};
  EXPECT_LT(Random::UnitHalfOpen(halfOpen), 1.0);
}

}  // namespace
