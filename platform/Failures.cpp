/*
 * Gathers the call stack as readable lines when a failure is constructed, so the stack shows where
 * it was raised.
 */
#include "platform/Failures.h"

#include <execinfo.h>
#include <memory>

namespace platform {

QStringList CurrentStack() {
  // Deeper stacks lose their outermost frames.
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  QStringList stack;
  std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count), &std::free);
  // Without memory for the symbols the failure carries an empty stack.
  if (!symbols) return stack;
  // The first frames are this function and the failure's constructor.
  for (int i = 2; i < count; ++i) stack << QString::fromLocal8Bit(symbols.get()[i]);
  return stack;
}

Failure::Failure(const QString& message, int errorNumber)
    : std::runtime_error(message.toStdString()), errorNumber_(errorNumber), message_(message),
      stack_(CurrentStack()) {}

}  // namespace platform
