// The speaker's square wave: its frequency, its length in ticks, and edges without a click.
#include "platform/window/square_wave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace korvald {
namespace {

// Tones are started on a SquareWave and its output is pulled in blocks, each fill carrying on
// where the last one stopped, so a test can stop one sample short of the end or change tone
// midway. The buffer begins as 1234 rather than 0, so silence has to be written by fill and cannot
// be left over. Timing is checked by counting samples at 48 kHz.
std::vector<std::int16_t> samples(SquareWave& wave, std::size_t count) {
  std::vector<std::int16_t> out(count, 1234);
  wave.fill(out);
  return out;
}

// The lengths of the runs of one sign, zeros ending a run.
std::vector<int> halfPeriods(const std::vector<std::int16_t>& wave) {
  std::vector<int> runs;
  int run = 0;
  int sign = 0;
  for (const std::int16_t sample : wave) {
    // Gives -1, 0 or 1, so height does not matter and the ramps count towards their half periods.
    const int now = (sample > 0) - (sample < 0);
    if (now != sign && run > 0) runs.push_back(run), run = 0;
    sign = now;
    if (now != 0) ++run;
  }
  if (run > 0) runs.push_back(run);
  return runs;
}

TEST(SquareWave, SoundsTheFrequencyForTheTicksAndThenIsSilent) {
  SquareWave wave;
  EXPECT_EQ(samples(wave, 100), std::vector<std::int16_t>(100, 0)) << "silent before a tone";
  wave.start(100, 2);  // two ticks: 0.1099 s
  const std::vector<std::int16_t> out = samples(wave, 48000);
  std::size_t last = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != 0) last = i;
  }
  EXPECT_NE(out[0], 0);
  EXPECT_EQ(last + 1, 5275u) << "2 / 18.2 s at 48 kHz";
  EXPECT_FALSE(wave.sounding());
  // Cut at the tone's end. At 100 Hz a half period is 240 samples: 21 of them make 5040, and the
  // remaining 235 form a shorter 22nd run, which the loop below leaves out.
  const std::vector<int> runs = halfPeriods({out.begin(), out.begin() + 5275});
  ASSERT_EQ(runs.size(), 22u) << "eleven periods of 100 Hz";
  for (std::size_t i = 0; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i], 240) << "half period " << i;
}

TEST(SquareWave, LastsTheSamplesOfTicksOf1Over18Point2SecondsForEveryDurationTheGameCanPlay) {
  for (int duration = 0; duration <= 65535; ++duration) {
    ASSERT_EQ(SquareWave::samplesOf(duration), std::llround(duration / 18.2 * 48000)) << duration;
  }
  SquareWave wave;
  wave.start(440, 7);
  // Seven ticks are 18461.5 samples, rounded to 18462, so this reads 18461 and leaves one.
  samples(wave, static_cast<std::size_t>(SquareWave::samplesOf(7) - 1));
  EXPECT_TRUE(wave.sounding()) << "one sample before the end";
  samples(wave, 1);
  EXPECT_FALSE(wave.sounding());
}

TEST(SquareWave, RampsUpAndDownOverAFewMillisecondsAtAModerateHeight) {
  SquareWave wave;
  wave.start(1000, 1);
  // One tick is 2637 samples, so the last one read is the end of the ramp down.
  const std::vector<std::int16_t> out = samples(wave, 2637);
  int highest = 0;
  for (const std::int16_t sample : out) highest = std::max(highest, std::abs(int{sample}));
  EXPECT_EQ(highest, SquareWave::kAmplitude);
  EXPECT_LT(SquareWave::kAmplitude, 32767 / 4);
  // The first and last samples are small steps from silence; the middle is at full height.
  EXPECT_LE(std::abs(int{out.front()}), 100);
  EXPECT_LE(std::abs(int{out.back()}), 100);
  EXPECT_EQ(std::abs(int{out[1300]}), SquareWave::kAmplitude);
  EXPECT_LT(std::abs(int{out[SquareWave::kRampSamples / 2]}), SquareWave::kAmplitude * 3 / 4);
}

TEST(SquareWave, ANewToneTakesOverWithoutDroppingToSilence) {
  SquareWave wave;
  wave.start(500, 4);
  samples(wave, 1000);
  // The first tone lasts 10549 samples and is at full height after 1000. A half period of 250 Hz
  // is 96 samples, so the sign may flip within the 100 read, hence the absolute values.
  wave.start(250, 1);
  const std::vector<std::int16_t> out = samples(wave, 100);
  for (const std::int16_t sample : out) EXPECT_EQ(std::abs(int{sample}), SquareWave::kAmplitude);
}

TEST(SquareWave, InaudibleTonesAreSilence) {
  // 30000 Hz lies above 24000, half the sample rate, so 48 kHz output cannot carry it.
  for (const int frequency : {0, -5, 30000}) {
    SquareWave wave;
    wave.start(frequency, 3);
    EXPECT_FALSE(wave.sounding()) << frequency;
    EXPECT_EQ(samples(wave, 10), std::vector<std::int16_t>(10, 0));
  }
}

}  // namespace
}  // namespace korvald
