#include "machine/random_generator.h"

#include <cstring>

namespace korvald {

namespace {
constexpr std::uint32_t kMask = (1u << 24) - 1;
}

float RandomGenerator::next() {
  state_ = static_cast<std::uint32_t>((std::uint64_t{state_} * 16598013u + 12820163u) & kMask);
  return static_cast<float>(state_) / static_cast<float>(1u << 24);
}

void RandomGenerator::seed(double value) {
  // memcpy rather than std::bit_cast: the web build's standard library has no bit_cast yet.
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  const auto top = static_cast<std::uint32_t>((bits >> 48) ^ ((bits >> 32) & 0xFFFF)) & 0xFFFF;
  state_ = (top << 8) | (state_ & 0xFF);
}

}  // namespace korvald
