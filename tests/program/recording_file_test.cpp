// The recording's file as the game writes it: block after block into NAME.part, then the
// compact form in its place.
#include "program/recording_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "fake_host.h"
#include "program/session.h"

namespace korvald {
namespace {

namespace fs = std::filesystem;

// A file of hundreds of blocks, one every frame, is left as the one block of the compact
// form, and nothing of the blocks after it.
TEST(RecordingFile, AGameOfManyBlocksEndsAsItsCompactFormAlone) {
  const fs::path folder =
      fs::temp_directory_path() / ("korvald-file-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path name = folder / "game.kvr";
  test_support::FakeHost host;
  host.key(1.0, "c");
  host.key(3.5, " ");
  host.key(5.0, "1");
  for (int i = 0; i < 20; ++i) host.key(6.0 + 0.25 * i, i % 3 == 0 ? "4" : i % 3 == 1 ? " " : "6");
  host.key(13.0, "q");
  host.key(14.0, "1");

  Recorder recorder(thisProgramsHeader());
  RecordingFile file(name.string(), std::chrono::steady_clock::duration::zero());
  Session session;
  session.recorder = &recorder;
  int frames = 0;
  session.atFrame = [&](Recorder& r, std::uint64_t steps) {
    file.atFrame(r, steps);
    ++frames;
  };
  ASSERT_EQ(playSession(host, session).status, 0);
  const Bytes compact = encode(recorder.recording());
  EXPECT_GT(frames, 500);
  // The blocks take far more room than the compact form: what lies beyond it must go.
  ASSERT_GT(fs::file_size(folder / "game.kvr.part"), 2 * compact.size());

  file.finish(recorder);
  EXPECT_EQ(file.problem(), "");
  Bytes bytes;
  std::string problem;
  ASSERT_TRUE(readWholeFile(name.string(), bytes, problem)) << problem;
  EXPECT_EQ(bytes.size(), compact.size());
  EXPECT_TRUE(bytes == compact) << "the file is not the compact form";
  auto decoded = decode(bytes);
  ASSERT_TRUE(std::holds_alternative<Recording>(decoded))
      << std::get<DecodeFailure>(decoded).detail;
  EXPECT_EQ(std::get<Recording>(decoded), recorder.recording());
  const VerifyResult result = verify(std::get<Recording>(decoded));
  EXPECT_TRUE(result.matches) << result.line;
  fs::remove_all(folder);
}

}  // namespace
}  // namespace korvald
