#include "platform/window/square_wave.h"

#include <algorithm>
#include <cmath>

#include "machine/emulated_console.h"

namespace korvald {

std::int64_t SquareWave::samplesOf(int duration) {
  return std::llround(static_cast<double>(EmulatedConsole::toneNanoseconds(duration)) *
                      kSampleRate * 1e-9);
}

void SquareWave::start(int frequency, int duration) {
  // Above what a speaker gives and an ear hears, or below one cycle a second: silence.
  const bool audible = frequency >= 1 && frequency <= 20000 && duration > 0;
  const std::int64_t length = audible ? samplesOf(duration) : std::int64_t{0};
  if (length == 0) {
    // Silenced at once would click; a tone still sounding ramps down instead.
    if (sounding()) length_ = std::min(length_, position_ + kRampSamples);
    return;
  }
  // A tone still sounding is at full height: the new one goes on from there.
  position_ = sounding() ? std::min<std::int64_t>(kRampSamples, length / 2) : 0;
  length_ = position_ + length;
  step_ = frequency;
}

void SquareWave::fill(std::span<std::int16_t> samples) {
  for (std::int16_t& sample : samples) {
    if (!sounding()) {
      sample = 0;
      continue;
    }
    const double edge = static_cast<double>(std::min(position_ + 1, length_ - position_));
    const double envelope = std::min(1.0, edge / kRampSamples);
    const double height = kAmplitude * envelope;
    sample = static_cast<std::int16_t>(std::lround(2 * phase_ < kSampleRate ? height : -height));
    phase_ += step_;
    if (phase_ >= kSampleRate) phase_ -= kSampleRate;
    ++position_;
  }
}

}  // namespace korvald
