#pragma once
// Letting the event loop breathe during long work, and the user's request to cancel it.
#include <functional>

namespace platform {

// Processes pending events except user input, at most about every 10 ms; nothing while a
// YieldBlock is alive.
void YieldToEventLoop();

// Held while work must not let other handlers run (a database transaction is pending): a
// handler run then could see or end that work half done.
class YieldBlock {
public:
  YieldBlock();
  ~YieldBlock();
  YieldBlock(const YieldBlock&) = delete;
  YieldBlock& operator=(const YieldBlock&) = delete;
};
bool YieldsBlocked();

// Whether the user asked to cancel the running operation. Replaceable for tests.
bool UserCancelled();
void SetUserCancelledTest(std::function<bool()> test);

}  // namespace platform
