/*
 * Clears the four dependent tables before the entry rows, because each subquery finds its ids
 * through table entry. The first failure ends the run, with the earlier deletions still pending
 * for the caller to roll back.
 */
#include "records/EntryDeletion.h"

#include "db/Connection.h"

namespace entry_deletion {

QString DeleteEntries(Connection& conn, const QString& selection, const std::vector<platform::Variant>& params) {
  for (const char* table : {"entry_time_log", "recurring", "tax_relation", "entry_invoice"}) {
    conn.Execute(QStringLiteral("DELETE FROM %1 WHERE entry_id IN (SELECT entry_id FROM entry WHERE %2)")
                     .arg(QLatin1String(table), selection),
                 params);
    if (!conn.Controller() || conn.Error()) return QLatin1String(table);
  }
  conn.Execute(QStringLiteral("DELETE FROM entry WHERE %1").arg(selection), params);
  if (!conn.Controller() || conn.Error()) return QStringLiteral("entry");
  return {};
}

}  // namespace entry_deletion
