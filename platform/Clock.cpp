/*
 * Keeps the process's one clock behind a mutex, a SystemClock until another is installed.
 */
#include "platform/Clock.h"

#include <mutex>

namespace platform {

namespace {
std::mutex clockMutex;
std::shared_ptr<Clock>& Slot() {
  static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
  return clock;
}
}  // namespace

// The reference does not keep the clock alive: after an Install, whoever holds the returned
// pointer does.
const Clock& Clock::Current() {
  std::lock_guard lock(clockMutex);
  return *Slot();
}

std::shared_ptr<Clock> Clock::Install(std::shared_ptr<Clock> clock) {
  std::lock_guard lock(clockMutex);
  auto previous = Slot();
  Slot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
  return previous;
}

}  // namespace platform
