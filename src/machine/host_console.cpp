#include "machine/host_console.h"

#include <utility>

namespace korvald {

HostConsole::HostConsole(Host& host, MachineCosts costs)
    : EmulatedConsole(costs), host_(host), pace_(host.framesPerSecond()) {
  pace_.rebase(emulatedNanoseconds(), host_.monotonicNanoseconds());
}

void HostConsole::finish() noexcept {
  try {
    host_.present(screen());
  } catch (...) {
    // Nothing to be done: the host is given back all the same.
  }
}

void HostConsole::atFrameDeadline() {
  const bool changed = host_.present(screen());
  const std::uint64_t keysBefore = keysArrived_;
  std::int64_t now = host_.monotonicNanoseconds();
  std::int64_t ahead = pace_.ahead(emulatedNanoseconds(), now);
  // The sleep takes the keys and events in; with no time to sleep, only a look for them.
  if (ahead <= 0) takeInput(0);
  for (; ahead > 0; ahead = pace_.ahead(emulatedNanoseconds(), now)) {
    if (pace_.idle() && keysArrived_ != keysBefore) {
      // The game was only waiting for this key: it need not sleep out the idle stretch.
      pace_.rebase(emulatedNanoseconds(), now);
      break;
    }
    takeInput(ahead);
    now = host_.monotonicNanoseconds();
  }
  pace_.framePresented(emulatedNanoseconds(), changed, !host_.keyPending(), screen().revision());
}

void HostConsole::takeInput(std::int64_t nanoseconds) {
  host_.wait(nanoseconds, events_);
  // Taken out first: presenting may let the host report more.
  std::vector<HostEvent> events;
  events.swap(events_);
  for (HostEvent& event : events) {
    switch (event.kind) {
      case HostEvent::Kind::Key:
        typeAhead().push(std::move(event.text));  // lost when the queue is full
        ++keysArrived_;
        break;
      case HostEvent::Kind::End:
        throw ProgramExit{event.status};
      case HostEvent::Kind::Redraw:
        host_.present(screen());
        break;
      case HostEvent::Kind::Resumed:
        host_.present(screen());
        pace_.rebase(emulatedNanoseconds(), host_.monotonicNanoseconds());
        break;
    }
  }
}

}  // namespace korvald
