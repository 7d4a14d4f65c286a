#pragma once
// Watches the engine's statements: while an object lives, each statement whose text contains
// the given part calls back at its first step, or at each row it gives, on the thread that runs
// it. Seen on every connection opened after the first watch was made.
#include <functional>
#include <string>

namespace testsupport {

class StatementWatch {
public:
  enum class At { Start, Row };
  StatementWatch(At at, std::string part, std::function<void()> each);
  ~StatementWatch();
  StatementWatch(const StatementWatch&) = delete;
  StatementWatch& operator=(const StatementWatch&) = delete;

private:
  At at_;
  std::string part_;
  std::function<void()> each_;
};

}  // namespace testsupport
