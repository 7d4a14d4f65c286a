#pragma once
// Keeps a new business's first-run windows (agreement, welcome) away for as long as it lives,
// for tests about other windows that open viewers.
#include "frame/Openers.h"
#include "frame/WindowFactory.h"

#include <any>

namespace testsupport {

class NoFirstRun {
public:
  NoFirstRun() {
    if (const std::any* slot = WindowFactory::detail::Find(Key())) saved = *slot;
    WindowFactory::detail::Store(Key(), std::any());
  }
  ~NoFirstRun() { WindowFactory::detail::Store(Key(), saved); }
  NoFirstRun(const NoFirstRun&) = delete;
  NoFirstRun& operator=(const NoFirstRun&) = delete;

private:
  static QString Key() { return QString::fromLatin1(Openers::FirstRun.name); }
  std::any saved;
};

}  // namespace testsupport
