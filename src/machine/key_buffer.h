#pragma once
// The type-ahead queue: like the PC's keyboard buffer it holds 15 keys, and a key typed
// while it is full is lost.
#include <array>
#include <cstddef>
#include <string>

namespace korvald {

class KeyBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;

  // False (and the key dropped) when the buffer is full.
  bool push(std::string key) {
    if (count_ == kCapacity) return false;
    keys_[(first_ + count_) % kCapacity] = std::move(key);
    ++count_;
    return true;
  }
  // The oldest key, or "" when there is none.
  std::string pop() {
    if (count_ == 0) return {};
    std::string key = std::move(keys_[first_]);
    first_ = (first_ + 1) % kCapacity;
    --count_;
    return key;
  }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  bool full() const { return count_ == kCapacity; }
  void clear() { first_ = count_ = 0; }

 private:
  std::array<std::string, kCapacity> keys_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

}  // namespace korvald
