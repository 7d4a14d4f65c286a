#pragma once
// Moves entries from one project of a customer to another: every entry's project_id is
// rewritten and both projects recompute balance, hours and status, all in one transaction.
#include <QList>

namespace EntryMove {

// Moves the entries to the target project (source and target as project identifiers; the
// automatic project UnassociatedProjectID is never saved). All or nothing: on any failure the
// work is rolled back, the failure is shown and the answer is false.
bool MoveEntries(const QList<int>& entryIDs, int sourceProjectID, int targetProjectID);

}  // namespace EntryMove
