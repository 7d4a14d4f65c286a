/*
 * Builds and runs the list, read, insert, rewrite, delete and use-count statements of a record
 * class from the description its Table() returns, so neither SQL nor message handling is repeated
 * per class. The methods that select ask ReportFailure first and HasResults second, because an
 * empty result means "no such row" only once a failure is ruled out. Load and BeingUsed reduce the
 * finer answers of LoadRow and UsedCheck to a bool. Table and column names are put into the text,
 * while identifiers are bound to the ? marks.
 */
#pragma once
// The definitions of the catalogue operations; each member's source file includes this and
// instantiates CatalogueRecord for its class.
#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/SequenceController.h"
#include "records/CatalogueRecord.h"
#include "records/RecordOperation.h"

namespace catalogue_detail {

inline QString Missing(const QString& firstLine) {
  return firstLine + SharedLibrary::EndOfLine + QStringLiteral("It may have been changed in another Window.");
}

}  // namespace catalogue_detail

template <class R>
std::unique_ptr<R> CatalogueRecord<R>::GetAll(bool* failed) {
  const CatalogueTable<R>& t = Table();
  RecordOperation op(t.className + QStringLiteral(".GetAll"));
  op.conn.Query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(SelectList(t.columns), t.table, t.orderBy));
  const bool readFailed = op.ReportFailure(t.messages.getAllError);
  // Set before the early return, so a null list with false here means an empty table, and with
  // true a failed query.
  if (failed) *failed = readFailed;
  if (readFailed || !op.conn.HasResults()) return nullptr;
  return ReadList(*op.conn.results, t.columns);
}

template <class R>
bool CatalogueRecord<R>::Create() {
  return Create(GlobalVariables::ConnController);
}

template <class R>
bool CatalogueRecord<R>::Create(const std::shared_ptr<ConnectionController>& controller) {
  const CatalogueTable<R>& t = Table();
  RecordOperation op(t.className + QStringLiteral(".Create"), controller);
  op.conn.Insert(t.table, InsertRecord(Self(), t.columns));
  return !op.ReportFailure(t.messages.createError);
}

template <class R>
bool CatalogueRecord<R>::Save() {
  const CatalogueTable<R>& t = Table();
  RecordOperation op(t.className + QStringLiteral(".Save"));
  // The row is picked by the identifier in the record itself, so that field must still hold the
  // stored value when Save is called. The selected columns are the ones SetRowFields then fills.
  op.conn.Query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(SelectList(t.columns), t.table, t.key),
                {Self().*t.id});
  if (op.ReportFailure(t.messages.saveError)) return false;
  if (!op.conn.HasResults()) {
    SharedLibrary::MyMsgBox(catalogue_detail::Missing(t.messages.saveMissing));
    return false;
  }
  platform::RecordSet& row = *op.conn.results;
  row.Edit();
  SetRowFields(row, Self(), t.columns);
  // A write-back the database refused is reported, never taken for a saved change.
  if (!row.Update()) {
    op.Report(t.messages.saveError);
    return false;
  }
  return true;
}

template <class R>
bool CatalogueRecord<R>::Delete(int id) {
  const CatalogueTable<R>& t = Table();
  RecordOperation op(t.className + QStringLiteral(".Delete"));
  // %1 stands twice for the key: with key tax_id and table tax this reads SELECT tax_id FROM tax
  // WHERE tax_id = ?. Looking first tells a row that is already gone from a delete that failed.
  op.conn.Query(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(t.key, t.table), {id});
  if (op.ReportFailure(t.messages.deleteError)) {
    op.conn.RollBack();
    return false;
  }
  if (!op.conn.HasResults()) {
    SharedLibrary::MyMsgBox(catalogue_detail::Missing(t.messages.deleteMissing));
    // The row is absent, which is the state the caller asked for, so this counts as success
    // although a message was shown.
    return true;
  }
  op.conn.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.table, t.key), {id});
  if (op.ReportFailure(t.messages.deleteError)) {
    op.conn.RollBack();
    return false;
  }
  return true;
}

template <class R>
int CatalogueRecord<R>::GetNextSequence() {
  if (!GlobalVariables::Sequences) return 0;
  return static_cast<int>(GlobalVariables::Sequences->GetNextSequence(Table().table));
}

template <class R>
LoadOutcome CatalogueRecord<R>::LoadRow(int id, const std::shared_ptr<ConnectionController>& controller) {
  const CatalogueTable<R>& t = Table();
  RecordOperation op(t.className + QStringLiteral(".Load"), controller);
  op.conn.Query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(SelectList(t.columns), t.table, t.key), {id});
  if (op.ReportFailure(t.messages.loadError)) return LoadOutcome::Failed;
  if (!op.conn.HasResults()) {
    SharedLibrary::MyMsgBox(t.messages.loadMissing + QString::number(id) + QStringLiteral(" was not found"));
    return LoadOutcome::Missing;
  }
  // Reached only with a row in hand, so the two returns above leave the record's fields as they
  // were.
  ReadRow(Self(), *op.conn.results, t.columns);
  return LoadOutcome::Found;
}

template <class R>
bool CatalogueRecord<R>::Load(int id, const std::shared_ptr<ConnectionController>& controller) {
  return LoadRow(id, controller) == LoadOutcome::Found;
}

template <class R>
bool CatalogueRecord<R>::BeingUsed(int id) {
  return UsedCheck(id).value_or(true);
}

template <class R>
std::optional<bool> CatalogueRecord<R>::UsedCheck(int id) {
  const CatalogueTable<R>& t = Table();
  RecordOperation op(t.className + QStringLiteral(".BeingUsed"));
  op.conn.Query(QStringLiteral("SELECT COUNT(*) AS uses FROM %1 WHERE %2 = ?").arg(t.usedTable, t.key), {id});
  if (op.ReportFailure(t.messages.usedError)) return std::nullopt;
  // A count of 0 gives false and a count of 3 gives true. Only the one table named in usedTable is
  // counted.
  return op.conn.HasResults() && op.conn.results->Field(QStringLiteral("uses")).Int64Value() > 0;
}
