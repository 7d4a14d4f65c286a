#pragma once
// Letting the event loop breathe during long work, and the user's request to cancel it.
#include <functional>

namespace platform {

// Processes pending events except user input, at most about every 10 ms.
void YieldToEventLoop();

// Whether the user asked to cancel the running operation. Replaceable for tests.
bool UserCancelled();
void SetUserCancelledTest(std::function<bool()> test);

}  // namespace platform
