#pragma once
// A host that hands every call on to another: a benchmark or test watches one call or two
// of a real host by overriding just those, and everything else reaches the host as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "machine/host.h"

namespace korvald {

class ForwardingHost : public Host {
 public:
  // `host` may be a member of the derived class: nothing is asked of it before it is made.
  explicit ForwardingHost(Host& host) : host_(host) {}

  int framesPerSecond() const override { return host_.framesPerSecond(); }
  bool present(const Screen& screen) override { return host_.present(screen); }
  void wait(std::int64_t nanoseconds, std::vector<HostEvent>& events) override {
    host_.wait(nanoseconds, events);
  }
  bool keyPending() const override { return host_.keyPending(); }
  void soundTone(int frequency, int duration) override { host_.soundTone(frequency, duration); }
  std::int64_t monotonicNanoseconds() override { return host_.monotonicNanoseconds(); }
  std::int64_t nanosecondsAfterWait() override { return host_.nanosecondsAfterWait(); }
  double localSecondsSinceMidnight() override { return host_.localSecondsSinceMidnight(); }
  void showStatus(const std::string& text) override { host_.showStatus(text); }
  void showNews(const std::string& text) override { host_.showNews(text); }
  void showPosition(std::int64_t at, std::int64_t length) override {
    host_.showPosition(at, length);
  }

 private:
  Host& host_;
};

}  // namespace korvald
