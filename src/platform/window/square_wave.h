#pragma once
// The PC speaker's sound: a square wave of the game's frequency for the game's duration,
// its edges ramped over a few milliseconds so that the tone starts and stops without a
// click. Filled into the audio device's buffers as it asks for them.
#include <cstdint>
#include <span>

namespace korvald {

class SquareWave {
 public:
  static constexpr int kSampleRate = 48000;
  // About a fifth of full scale: a speaker's beep, not a blast.
  static constexpr std::int16_t kAmplitude = 6000;
  static constexpr int kRampSamples = kSampleRate * 4 / 1000;

  // The samples a tone of `duration` ticks lasts (at most 65535, as the console plays
  // them), to the nearest: the machine's tone length at the sample rate.
  static std::int64_t samplesOf(int duration);
  // A tone of `frequency` hertz for `duration` ticks of 1/18.2 s starts with the next
  // sample. A tone still sounding gives way to it without a break in the wave.
  void start(int frequency, int duration);
  // The next samples: the tone, then silence.
  void fill(std::span<std::int16_t> samples);
  bool sounding() const { return position_ < length_; }

 private:
  // Counted in cycles times the sample rate, so that every period is exact: high in the
  // first half of kSampleRate, low in the second.
  std::int64_t step_ = 0;
  std::int64_t phase_ = 0;
  std::int64_t position_ = 0;
  std::int64_t length_ = 0;
};

}  // namespace korvald
