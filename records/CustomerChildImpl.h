/*
 * Loads, inserts, rewrites and deletes the records of a customer for whatever class R is given.
 * Each operation takes table, columns and message texts from R::Table(), builds its SQL from them
 * and mostly runs it in a RecordOperation named after the class. Two stand apart: FKDelete with a
 * Connection works on the caller's connection, and GetNextSequence asks the shared sequence
 * controller. An identifier has to be drawn and put into the record before Create, which writes
 * the key with the other columns.
 */
#pragma once
// The definitions of the customer child operations; each child's source file includes this
// and instantiates CustomerChild for its class.
#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/SequenceController.h"
#include "records/CustomerChild.h"
#include "records/RecordOperation.h"

template <class R>
std::unique_ptr<R> CustomerChild<R>::ListForCustomer(const QString& customerNumber, bool* failed) {
  const CustomerChildTable<R>& t = R::Table();
  RecordOperation op(t.className + u'.' + t.listOperation);
  op.conn.Query(QStringLiteral("SELECT %1 FROM %2 WHERE customer_id = ? ORDER BY %3")
                    .arg(SelectList(t.columns), t.table, t.orderBy),
                {customerNumber});
  const bool readFailed = op.ReportFailure(t.messages.listError);
  // Set on success as well as on failure, so a caller can tell a null list that means "no records"
  // from one that means "not read".
  if (failed) *failed = readFailed;
  if (readFailed || !op.conn.HasResults()) return nullptr;
  return ReadList(*op.conn.results, t.columns);
}

template <class R>
bool CustomerChild<R>::Create() {
  return Create(GlobalVariables::ConnController);
}

template <class R>
bool CustomerChild<R>::Create(const std::shared_ptr<ConnectionController>& controller) {
  const CustomerChildTable<R>& t = R::Table();
  RecordOperation op(t.className + QStringLiteral(".Create"), controller);
  op.conn.Insert(t.table, InsertRecord(Self(), t.columns));
  return !op.ReportFailure(t.messages.createError);
}

template <class R>
bool CustomerChild<R>::Save() {
  const CustomerChildTable<R>& t = R::Table();
  // Looks the row up by its key, then edits it in place; columns outside t.saved keep their stored
  // values.
  RecordOperation op(t.className + QStringLiteral(".Save"));
  // The key is selected too, so that the write-back finds exactly this row again.
  op.conn.Query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = ?").arg(t.key, SelectList(t.saved), t.table),
                {Self().*t.id});
  if (op.ReportFailure(t.messages.saveError)) return false;
  if (!op.conn.HasResults()) {
    SharedLibrary::MyMsgBox(t.messages.saveMissing + SharedLibrary::EndOfLine +
                            QStringLiteral("It may have been changed in another Window."));
    return false;
  }
  platform::RecordSet& row = *op.conn.results;
  row.Edit();
  SetRowFields(row, Self(), t.saved);
  // A write-back the database refused is reported, never taken for a saved change.
  if (!row.Update()) {
    op.Report(t.messages.saveError);
    return false;
  }
  return true;
}

template <class R>
bool CustomerChild<R>::Delete(int id) {
  const CustomerChildTable<R>& t = R::Table();
  RecordOperation op(t.className + QStringLiteral(".Delete"));
  op.conn.Query(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(t.key, t.table), {id});
  bool deleted = false;
  // A row that is not found skips the DELETE and leaves deleted false, without a message.
  if (!op.ReportFailure(t.messages.deleteError) && op.conn.HasResults()) {
    op.conn.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.table, t.key), {id});
    deleted = !op.Failed();
  }
  // Runs for a missing row too, so nothing that must survive may be pending on this connection.
  if (!deleted) op.conn.RollBack();
  return deleted;
}

template <class R>
bool CustomerChild<R>::Delete() {
  // An identifier of 0 or less ends here without touching the database or rolling anything back.
  const int id = Self().*R::Table().id;
  return id > 0 && Delete(id);
}

template <class R>
bool CustomerChild<R>::FKDelete(const QString& customerNumber) {
  RecordOperation op(R::Table().className + QStringLiteral(".FKDelete"));
  const bool deleted = FKDelete(op.conn, customerNumber);
  if (!deleted) op.conn.RollBack();
  return deleted;
}

template <class R>
bool CustomerChild<R>::FKDelete(Connection& conn, const QString& customerNumber) {
  const CustomerChildTable<R>& t = R::Table();
  // One statement: the customer's records go together or not at all.
  conn.Execute(QStringLiteral("DELETE FROM %1 WHERE customer_id = ?").arg(t.table), {customerNumber});
  // A connection without a controller counts as a failure, just like an error from the statement.
  if (!conn.Controller() || conn.Error()) {
    SharedLibrary::MyMsgBox(t.messages.fkDeleteError + SharedLibrary::EndOfLine + conn.GetErrorMessage());
    return false;
  }
  return true;
}

template <class R>
int CustomerChild<R>::GetNextSequence() {
  // 0 is never a usable identifier: Delete() refuses it.
  if (!GlobalVariables::Sequences) return 0;
  return static_cast<int>(GlobalVariables::Sequences->GetNextSequence(R::Table().table));
}
