#pragma once
// The machine's random numbers: a 24-bit linear congruential generator.
#include <cstdint>

namespace korvald {

class RandomGenerator {
 public:
  static constexpr std::uint32_t kStartState = 327680;

  // The next number in [0, 1): state = (state * 16598013 + 12820163) mod 2^24, over 2^24.
  float next();
  // The XOR of the top two 16-bit words of the double's bits goes into state bits 8..23;
  // bits 0..7 are kept.
  void seed(double value);
  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = kStartState;
};

}  // namespace korvald
