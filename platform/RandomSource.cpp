/*
 * Draws random numbers from the source installed in one shared slot.
 */
#include "platform/RandomSource.h"

#include "platform/ServiceSlot.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace platform {

namespace {
ServiceSlot<RandomSource, SystemRandomSource> slot;
}  // namespace

RandomSource& RandomSource::Current() { return slot.Current(); }

std::shared_ptr<RandomSource> RandomSource::Install(std::shared_ptr<RandomSource> source) {
  return slot.Install(std::move(source));
}

int RandomSource::Bounded(int bound) {
  if (bound < 1) return 0;
  // With bound 6 a draw of 0.99 gives 5; the clamp also turns a draw of 1.0, which a fixed
  // sequence may hold, into 5.
  return std::clamp(int(std::floor(Next() * bound)), 0, bound - 1);
}

double SystemRandomSource::Next() {
  static std::mutex mutex;
  static QRandomGenerator generator = QRandomGenerator::securelySeeded();
  // All instances share the generator, so draws take turns.
  std::lock_guard lock(mutex);
  return generator.generateDouble();
}

}  // namespace platform
