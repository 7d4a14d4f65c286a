#pragma once
// Customers whose stored paper invoice copies lie beyond what the customer window takes (a
// forged or damaged row): they are billed with one copy, and the opening names them once.
#include <QStringList>
#include <memory>

class ConnectionController;

namespace CustomerCopies {

// At most `most` customer numbers, in number order, and how many there are in all.
struct Beyond {
  QStringList customers;
  long long count = 0;
};
Beyond BeyondBounds(const std::shared_ptr<ConnectionController>& controller, int most = 10);

}  // namespace CustomerCopies
