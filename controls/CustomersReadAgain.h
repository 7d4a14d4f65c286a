#pragma once
// A reading of the viewer's customers brought up to date with a few customers written since it
// was read (this program's own saves, CustomerChanges): those are read again by their numbers and
// put at their places in the list's order, the others kept as read. After a save of one customer
// of a million, a viewer reads that customer and a score of rows, not the whole table.
#include "controls/CustomerRows.h"

#include <QString>
#include <QStringList>
#include <optional>

struct ReadAgainResult {
  ListedCustomers listed;
  bool same = false;  // it shows what the reading showed, row for row
};

// On any thread, touching nothing but the file (a read-only connection of its own). Each
// customer of the numbers leaves the reading and, where the table still holds it, comes back at
// the place the table's own order gives it among the customers kept. None, with the engine's
// message in failure, when the table could not be read.
std::optional<ReadAgainResult> ReadAgain(const ListedCustomers& read, const QStringList& numbers, const QString& file,
                                         QString* failure);
