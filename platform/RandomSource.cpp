#include "platform/RandomSource.h"

#include "platform/ServiceSlot.h"

#include <QRandomGenerator>

namespace platform {

namespace {
ServiceSlot<RandomSource, SystemRandomSource> slot;
}  // namespace

RandomSource& RandomSource::Current() { return slot.Current(); }

std::shared_ptr<RandomSource> RandomSource::Install(std::shared_ptr<RandomSource> source) {
  return slot.Install(std::move(source));
}

int SystemRandomSource::InRange(int low, int high) {
  return static_cast<int>(QRandomGenerator::global()->bounded(static_cast<qint64>(low), static_cast<qint64>(high) + 1));
}

}  // namespace platform
