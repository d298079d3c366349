// The recording's file as the game writes it: block after block into NAME.part, then the
// compact form in its place.
#include "program/recording_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "fake_host.h"
#include "program/session.h"
#include "scratch_folder.h"

namespace korvald {
namespace {

namespace fs = std::filesystem;

// A file of hundreds of blocks, one every frame, is left as the one block of the compact
// form, and nothing of the blocks after it.
TEST(RecordingFile, AGameOfManyBlocksEndsAsItsCompactFormAlone) {
  const test_support::ScratchFolder folder("korvald-file");
  ASSERT_TRUE(folder.made());
  const fs::path name = folder.path("game.kvr");
  test_support::FakeHost host;
  test_support::scriptMovesAndQuit(host, 20, 13.0);

  Recorder recorder(thisProgramsHeader());
  RecordingFile file(name.string(), recorder.header(), std::chrono::steady_clock::duration::zero());
  Session session;
  session.recorder = &recorder;
  int frames = 0;
  session.atFrame = [&](Recorder& r, std::uint64_t steps) {
    file.atFrame(r, steps, host.now);
    ++frames;
  };
  ASSERT_EQ(playSession(host, session).status, 0);
  const Bytes compact = encode(recorder.recording());
  EXPECT_GT(frames, 500);
  // The blocks take far more room than the compact form: what lies beyond it must go.
  ASSERT_GT(fs::file_size(folder.path("game.kvr.part")), 2 * compact.size());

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
}

// A folder of the test's own, with a recorded game to write into it.
class RecordingFileIn : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.made()); }
  fs::path path(const std::string& name) const { return folder_.path(name); }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  static std::string contents(const fs::path& file) {
    Bytes bytes;
    std::string problem;
    return readWholeFile(file.string(), bytes, problem) ? bytes : "(" + problem + ")";
  }
  // Plays a short game into `file`, a block at every frame.
  static Recorder& play(Recorder& recorder, RecordingFile& file) {
    test_support::FakeHost host;
    host.key(1.0, "c");
    host.key(3.5, " ");
    host.key(5.0, "1");
    for (int i = 0; i < 12; ++i) host.key(6.0 + 0.3 * i, i % 2 == 0 ? "4" : " ");
    host.key(11.0, "q");
    host.key(12.0, "1");
    Session session;
    session.recorder = &recorder;
    session.atFrame = [&](Recorder& r, std::uint64_t steps) { file.atFrame(r, steps, host.now); };
    playSession(host, session);
    return recorder;
  }

 private:
  const test_support::ScratchFolder folder_{"korvald-file"};
};

// What cannot be made is said at once, before any game, and nothing there is touched.
TEST_F(RecordingFileIn, ARecordingThatCannotBeMadeIsSaidAtOnceAndTouchesNothing) {
  fs::create_directories(path("a folder"));
  std::ofstream(path("kept.kvr.part")) << "someone else's";
  std::ofstream(path("kept.kvr")) << "kept";
  std::ofstream(path("target")) << "the link's target";
  fs::create_symlink(path("target"), path("link.kvr"));
  fs::create_symlink(path("target"), path("linked.kvr.part"));
  ASSERT_EQ(::mkfifo(path("pipe.kvr").c_str(), 0644), 0);
  const struct {
    fs::path name;
    const char* says;
  } cases[] = {
      {path("missing") / "game.kvr", "cannot create"},
      {path("kept.kvr"), "File exists"},
      {path("a folder"), "it is a folder"},
      {path("link.kvr"), "it is not a regular file"},
      {path("linked.kvr"), "File exists"},
      {path("pipe.kvr"), "it is not a regular file"},
  };
  const std::vector<std::string> before = names();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.string());
    Recorder recorder(thisProgramsHeader());
    RecordingFile file(c.name.string(), recorder.header());
    EXPECT_FALSE(file.made());
    EXPECT_NE(file.problem().find("korvald: cannot write the recording "), std::string::npos);
    EXPECT_NE(file.problem().find(c.says), std::string::npos) << file.problem();
    file.finish(recorder);  // and nothing more happens at the end
  }
  EXPECT_EQ(names(), before);
  EXPECT_EQ(contents(path("kept.kvr")), "kept");
  EXPECT_EQ(contents(path("kept.kvr.part")), "someone else's");
  EXPECT_EQ(contents(path("target")), "the link's target");
  EXPECT_TRUE(fs::is_symlink(path("link.kvr")));
}

// Writes that fail once `room` bytes have gone into the folder's files, as on a full disk.
struct FullDisk {
  std::int64_t room = 0;
  RecordingFile::WriteCall write() {
    return [this](int descriptor, const void* bytes, std::size_t count, off_t at) -> ssize_t {
      if (room <= 0) {
        errno = ENOSPC;
        return -1;
      }
      const std::size_t taken = std::min<std::size_t>(count, static_cast<std::size_t>(room));
      room -= static_cast<std::int64_t>(taken);
      return ::pwrite(descriptor, bytes, taken, at);
    };
  }
};

// A full disk from the start: said at once, and no empty .part left to block the next game.
TEST_F(RecordingFileIn, ADiskFullFromTheStartLeavesNothing) {
  FullDisk disk;
  for (const std::int64_t room : {0, 5}) {
    disk.room = room;
    Recorder recorder(thisProgramsHeader());
    RecordingFile file(path("game.kvr").string(), recorder.header(), {}, disk.write());
    EXPECT_FALSE(file.made());
    EXPECT_NE(file.problem().find("No space left on device"), std::string::npos) << file.problem();
    EXPECT_EQ(names(), std::vector<std::string>{});
  }
}

// The disk fills during the game, or at its end: whatever was valid in the .part stays so;
// the whole game is in NAME whenever there is room for it at the end.
TEST_F(RecordingFileIn, WhatWasValidStaysValidWhereverTheDiskFills) {
  // How much the game writes as it goes, and as the compact form.
  FullDisk disk;
  std::size_t streamed = 0;
  Bytes compact;
  {
    disk.room = std::numeric_limits<std::int64_t>::max();
    Recorder recorder(thisProgramsHeader());
    RecordingFile file(path("sizes.kvr").string(), recorder.header(), {}, disk.write());
    play(recorder, file);
    streamed = fs::file_size(path("sizes.kvr.part"));
    compact = encode(recorder.recording());
    file.finish(recorder);
    fs::remove(path("sizes.kvr"));
  }
  ASSERT_GT(streamed, compact.size() + 100);
  const struct {
    const char* when;
    std::int64_t room;
    bool whole;  // the whole game is kept in NAME
  } cases[] = {
      {"at the end, in the compact form", static_cast<std::int64_t>(streamed) + 10, false},
      {"half way", static_cast<std::int64_t>(streamed / 2), false},
      {"never", static_cast<std::int64_t>(streamed + compact.size()), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    disk.room = c.room;
    Recorder recorder(thisProgramsHeader());
    RecordingFile file(path("game.kvr").string(), recorder.header(), {}, disk.write());
    play(recorder, file);
    file.finish(recorder);
    if (c.whole) {
      EXPECT_EQ(file.problem(), "");
      EXPECT_EQ(names(), std::vector<std::string>{"game.kvr"});
      EXPECT_TRUE(contents(path("game.kvr")) == compact);
    } else {
      EXPECT_NE(file.problem().find("No space left on device"), std::string::npos)
          << file.problem();
      // The blocks written are all there, cut at a block's end: an interrupted game.
      EXPECT_EQ(names(), std::vector<std::string>{"game.kvr.part"});
      const Bytes kept = contents(path("game.kvr.part"));
      EXPECT_GT(kept.size(), recorder.header().size());
      auto decoded = decode(kept);
      ASSERT_TRUE(std::holds_alternative<Recording>(decoded))
          << std::get<DecodeFailure>(decoded).detail;
      EXPECT_FALSE(std::get<Recording>(decoded).ending.has_value());
      EXPECT_TRUE(verify(std::get<Recording>(decoded)).matches);
      fs::remove(path("game.kvr.part"));
    }
  }
}

// Room for the compact form only once the game has ended (a block failed on the way): the
// whole game is kept, and nothing is said.
TEST_F(RecordingFileIn, ABlockLostOnTheWayIsNoLossWhenTheEndHasRoom) {
  FullDisk disk;
  disk.room = 200;  // the header and a few blocks, then full
  Recorder recorder(thisProgramsHeader());
  RecordingFile file(path("game.kvr").string(), recorder.header(), {}, disk.write());
  play(recorder, file);
  disk.room = std::numeric_limits<std::int64_t>::max();  // room again
  file.finish(recorder);
  EXPECT_EQ(file.problem(), "");
  EXPECT_EQ(names(), std::vector<std::string>{"game.kvr"});
  EXPECT_TRUE(contents(path("game.kvr")) == encode(recorder.recording()));
}

// The compact form is on the disk before it has the name: a crash in between leaves the
// .part, never an empty NAME. One that cannot be synced is never named: the blocks are.
TEST_F(RecordingFileIn, TheCompactFormIsOnTheDiskBeforeItIsNamed) {
  for (const bool compactSyncFails : {false, true}) {
    SCOPED_TRACE(compactSyncFails ? "its sync fails" : "synced");
    std::vector<std::vector<std::string>> atSyncs;  // the folder at each sync
    const RecordingFile::SyncCall sync = [&](int descriptor) {
      atSyncs.push_back(names());
      if (compactSyncFails && atSyncs.size() == 1) {
        errno = EIO;
        return -1;
      }
      return ::fsync(descriptor);
    };
    Recorder recorder(thisProgramsHeader());
    RecordingFile file(path("game.kvr").string(), recorder.header(), {}, ::pwrite, {}, sync);
    play(recorder, file);
    file.finish(recorder);
    EXPECT_EQ(file.problem(), "");
    ASSERT_EQ(atSyncs.size(), compactSyncFails ? 2u : 1u);
    for (const std::vector<std::string>& there : atSyncs) {
      EXPECT_EQ(std::count(there.begin(), there.end(), "game.kvr"), 0) << "named before synced";
      EXPECT_EQ(std::count(there.begin(), there.end(), "game.kvr.part"), 1);
    }
    EXPECT_EQ(names(), std::vector<std::string>{"game.kvr"});
    const Bytes kept = contents(path("game.kvr"));
    EXPECT_EQ(kept == encode(recorder.recording()), !compactSyncFails);
    auto decoded = decode(kept);
    ASSERT_TRUE(std::holds_alternative<Recording>(decoded))
        << std::get<DecodeFailure>(decoded).detail;
    EXPECT_EQ(std::get<Recording>(decoded).ending, recorder.recording().ending);
    fs::remove(path("game.kvr"));
  }
}

}  // namespace
}  // namespace korvald
