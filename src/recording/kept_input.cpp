#include "recording/kept_input.h"

#include <string>
#include <string_view>
#include <utility>

#include "recording/events.h"

namespace korvald {
namespace {

using namespace events;

// A kept recording's input, read from its bytes as a playback asks for it: one cursor for
// the clock reads and one for the keys, each walking the blocks' events and passing over
// the other's. The bytes were checked whole before, so nothing here can be out of place.
class KeptInputSource final : public InputSource {
 public:
  explicit KeptInputSource(std::shared_ptr<const KeptInput> kept)
      : kept_(std::move(kept)), clock_(*kept_), keys_(*kept_), clockReadsLeft_(kept_->clockReads) {}

  bool nextClockRead(std::int64_t& centiseconds) override {
    if (!clock_.next(Cursor::kClock)) return false;
    --clockReadsLeft_;
    centiseconds = clock_.clock;
    return true;
  }
  const RecordedKey* nextKey() override {
    if (!keyWaiting_) {
      if (!keys_.next(Cursor::kKey)) return nullptr;
      key_.keyReads = keys_.reads;
      key_.key = keys_.key;
      keyWaiting_ = true;
    }
    return &key_;
  }
  void takeKey() override { keyWaiting_ = false; }
  std::size_t clockReadsLeft() const override { return clockReadsLeft_; }

 private:
  struct Cursor {
    enum Stream { kClock, kKey };
    explicit Cursor(const KeptInput& input)
        : bytes(input.bytes),
          at(input.firstBlock),
          end(input.wholeEnd),
          common(commonKeys(input.formatVersion)) {}

    // Moves on to the next event of `stream`: false when there is none.
    bool next(Stream stream) {
      for (;;) {
        if (payloadLeft == 0) {
          if (payloadEnd != 0) at = payloadEnd + 4;  // past the block's checksum
          if (at >= end) return false;
          payloadLeft = number();  // the next block's length
          payloadEnd = at + payloadLeft;
        }
        const std::uint64_t value = number();
        const unsigned tag = value & 15;
        const std::uint64_t argument = value >> 4;
        if (tag == kCheckpoint && common == kCheckpoint) {
          at += 4;
        } else if (tag < common || tag == kOtherKey) {
          reads += argument;
          if (tag == kOtherKey) {
            const std::size_t length = number();
            key.assign(bytes.substr(at, length));
            at += length;
          } else {
            key = kCommonKeys[tag];
          }
          if (stream == kKey) return settle();
        } else if (tag == kClockRead) {
          clock += unzigzag(argument);
          if (stream == kClock) return settle();
        } else {
          at = payloadEnd;  // a mark or the ending: the block is done
        }
        settle();
      }
    }
    std::uint64_t number() {
      std::uint64_t value = 0;
      for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        value |= std::uint64_t{byte & 0x7Fu} << shift;
        if ((byte & 0x80) == 0) return value;
      }
    }
    bool settle() {
      payloadLeft = at < payloadEnd ? payloadEnd - at : 0;
      return true;
    }

    std::string_view bytes;
    std::size_t at;
    std::size_t end;
    std::size_t common;
    std::size_t payloadLeft = 0;
    std::size_t payloadEnd = 0;
    std::int64_t clock = 0;
    std::uint64_t reads = 0;
    std::string key;
  };

  std::shared_ptr<const KeptInput> kept_;
  Cursor clock_;
  Cursor keys_;
  std::size_t clockReadsLeft_;
  RecordedKey key_;
  bool keyWaiting_ = false;
};

}  // namespace

std::unique_ptr<InputSource> readKeptInput(std::shared_ptr<const KeptInput> kept) {
  return std::make_unique<KeptInputSource>(std::move(kept));
}

}  // namespace korvald
