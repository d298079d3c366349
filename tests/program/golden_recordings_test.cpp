// The games kept in tests/recordings, played back on the machine alone: each must end as it
// did when it was played. They change only when the game is meant to change.
#include <gtest/gtest.h>

#include <filesystem>

#include "program/recording_file.h"
#include "program/session.h"

namespace korvald {
namespace {

TEST(GoldenRecordings, EachPlaysBackToTheEndingItWasRecordedWith) {
  const std::filesystem::path folder =
      std::filesystem::path(KORVALD_SOURCE_DIR) / "tests/recordings";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".kvr") continue;
    Bytes bytes;
    std::string problem;
    ASSERT_TRUE(readWholeFile(entry.path().string(), bytes, problem)) << problem;
    auto decoded = decode(bytes);
    ASSERT_TRUE(std::holds_alternative<Recording>(decoded)) << entry.path();
    const Recording& recording = std::get<Recording>(decoded);
    EXPECT_TRUE(recording.ending.has_value()) << entry.path();
    const VerifyResult result = verify(recording);
    EXPECT_TRUE(result.matches) << entry.path() << ": " << result.line;
    ++checked;
  }
  EXPECT_GE(checked, 2);
}

}  // namespace
}  // namespace korvald
