/*
 * Pins the generator to known fractions and to its exact 24-bit state. Each draw advances the
 * state and returns it as a fraction, while seeding replaces the upper 16 bits, so a sequence
 * depends on both the seed and the low byte left by earlier draws.
 */
#include "machine/random_generator.h"

#include <gtest/gtest.h>

namespace korvald {
namespace {

TEST(RandomGenerator, FirstFractionsFromTheStartState) {
  RandomGenerator random;
  EXPECT_NEAR(random.next(), 0.7055475, 5e-8);
  EXPECT_NEAR(random.next(), 0.533424, 5e-8);
  EXPECT_NEAR(random.next(), 0.5795186, 5e-8);
}

TEST(RandomGenerator, FractionIsStateOver2To24) {
  RandomGenerator random;
  for (int n = 0; n < 1000; ++n) {
    const float f = random.next();
    ASSERT_LT(random.state(), 1u << 24);
    // Exact comparison is sound: a float holds any 24-bit integer exactly, and dividing by a power
    // of two loses nothing.
    ASSERT_EQ(f, static_cast<float>(random.state()) / 16777216.0f);
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
  }
}

TEST(RandomGenerator, SeedXorsTheTopWordsIntoBits8To23AndKeepsTheLowByte) {
  struct Case {
    double seed;
    std::uint32_t top;  // (bits 48..63) XOR (bits 32..47) of the double
  };
  // 1.0 is 0x3FF0000000000000; 43200.5 is 0x40E5181000000000; 0.01 is 0x3F847AE147AE147B.
  const Case cases[] = {
      {1.0, 0x3FF0}, {43200.5, 0x40E5 ^ 0x1810}, {0.01, 0x3F84 ^ 0x7AE1}, {0.0, 0}};
  for (const auto& c : cases) {
    RandomGenerator random;
    // Read before seeding, as this byte must survive it: 1.0 gives 0x3FF000 plus the byte.
    const std::uint32_t low = random.state() & 0xFF;
    random.seed(c.seed);
    EXPECT_EQ(random.state(), (c.top << 8) | low) << c.seed;
  }
  RandomGenerator random;
  // A draw first, so the byte kept is that of the current state.
  random.next();
  const std::uint32_t low = random.state() & 0xFF;
  random.seed(1.0);
  EXPECT_EQ(random.state(), (0x3FF0u << 8) | low);
}

TEST(RandomGenerator, SameSeedSameSequence) {
  RandomGenerator a, b;
  a.seed(51234.56);
  b.seed(51234.56);
  for (int n = 0; n < 10; ++n) EXPECT_EQ(a.next(), b.next());
}

}  // namespace
}  // namespace korvald
