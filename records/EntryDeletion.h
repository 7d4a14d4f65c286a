#pragma once
// The statements that delete entries with everything that hangs on them, run on one
// connection so that the caller commits or rolls back all of it at once.
#include "platform/Variant.h"

#include <QString>
#include <vector>

class Connection;

namespace entry_deletion {

// Deletes the time logs, recurring schedules, tax links and invoice links of the entries
// that selection (a condition on table entry, its values in params) picks, then the entries.
// Answers the table whose deletion failed, or the empty text when all went.
QString DeleteEntries(Connection& conn, const QString& selection, const std::vector<platform::Variant>& params);

}  // namespace entry_deletion
