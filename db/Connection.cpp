/*
 * Passes statements and transaction calls on to a shared controller, giving this object as their
 * owner so that the controller can tell one connection's work from another's. The statement
 * methods note the text in History before they run it, and the selects first drop the previous
 * results. Failures are not thrown: the caller asks Error() after a call. Close commits, gives up
 * the controller and so ends the connection's use; later calls find no controller and do no
 * database work.
 */
#include "db/Connection.h"

#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"

#include <algorithm>

namespace {
void SayNotSaved(const QString& reason) {
  SharedLibrary::MyMsgBox(QStringLiteral("Database Error: Could not save the changes to the database") +
                          SharedLibrary::EndOfLine + reason);
}
}  // namespace

// Takes its own share of the controller that is current at this moment; replacing the global one
// later does not move this connection to it.
Connection::Connection() : ConnCtrl(GlobalVariables::ConnController) {}

Connection::Connection(std::shared_ptr<ConnectionController> controller) : ConnCtrl(std::move(controller)) {}

Connection::Connection(const QString& name) : Name(name), ConnCtrl(GlobalVariables::ConnController) {}

Connection::Connection(const QString& name, std::shared_ptr<ConnectionController> controller)
    : Name(name), ConnCtrl(std::move(controller)) {}

// Within a destructor the call reaches this class's Close, not an override in a derived class.
// After an earlier Close it finds no controller and does nothing more.
Connection::~Connection() {
  Close();
  History.clear();
}

bool Connection::Open() {
  if (ConnCtrl) ConnCtrl->RegisterConnection(this);
  return true;
}

void Connection::Close() {
  if (ConnCtrl) {
    // Keeps the controller alive until this close is complete.
    const std::shared_ptr<ConnectionController> controller = ConnCtrl;
    // Only this connection's own work is committed; inside another's transaction it joins that.
    controller->Commit(this);
    // Must be asked straight after the commit, as the controller's next transaction call clears
    // the error.
    if (controller->Error()) {
      // Nothing of it may be left pending for someone else's commit to store.
      const QString message = controller->GetErrorMessage();
      // The message was copied first because RollBack clears the error it comes from. The user is
      // told last, when the work is undone and this connection is no longer registered.
      controller->RollBack(this);
      controller->UnRegisterConnection(this);
      SayNotSaved(message);
    } else {
      controller->UnRegisterConnection(this);
    }
  }
  results.reset();
  ConnCtrl.reset();
}

// The error belongs to the controller, so connections that share one also share it: read it before
// anything else uses the database. Without a controller, and so after Close, the answer is false.
bool Connection::Error() const { return ConnCtrl && ConnCtrl->Error(); }

QString Connection::GetErrorMessage() const {
  return ConnCtrl ? ConnCtrl->GetErrorMessage() : QStringLiteral("UNKNOWN ERROR");
}

void Connection::Query(const QString& sql, const Params& params) {
  // Dropped before the new statement runs, so a failed query leaves results null rather than the
  // rows of the one before.
  results.reset();
  CurrentStatement = sql;
  AddHistory(QStringLiteral("QUERY"), sql);
  if (ConnCtrl) results = ConnCtrl->Query(this, sql, params);
}

void Connection::QueryReadOnly(const QString& sql, const platform::QueryLimits& limits) {
  results.reset();
  CurrentStatement = sql;
  AddHistory(QStringLiteral("QUERY"), sql);
  if (ConnCtrl) results = ConnCtrl->QueryReadOnly(this, sql, limits);
}

bool Connection::QueryReadOnlyEach(const QString& sql, const platform::QueryLimits& limits,
                                   const std::function<bool(const platform::SelectRow&)>& each) {
  results.reset();
  CurrentStatement = sql;
  AddHistory(QStringLiteral("QUERY"), sql);
  return ConnCtrl && ConnCtrl->QueryReadOnlyEach(this, sql, limits, each);
}

// False both for a failed query, where results is null, and for one that found no rows; only the
// second is logged. Error() tells them apart.
bool Connection::HasResults() {
  if (!results) return false;
  if (results->RecordCount() >= 1) return true;
  LogNoResults();
  return false;
}

void Connection::LogNoResults() const {
  SharedLibrary::WriteDebug(QStringLiteral("NO RESULTS RETURNED FOR STATEMENT:") + SharedLibrary::EndOfLine +
                            QStringLiteral("    ") + CurrentStatement);
}

int Connection::QueryEach(const QString& sql, const Params& params,
                          const std::function<void(const platform::SelectRow&)>& each) {
  results.reset();
  CurrentStatement = sql;
  AddHistory(QStringLiteral("QUERY"), sql);
  if (!ConnCtrl) return -1;
  int rows = 0;
  // The callback runs within this call, so capturing the local count by reference holds. A failure
  // after some rows were handed over still answers -1, not their number.
  const bool ran = ConnCtrl->QueryEach(this, sql, params, [&](const platform::SelectRow& row) {
    ++rows;
    each(row);
  });
  if (!ran) return -1;
  if (rows == 0) LogNoResults();
  return rows;
}

// An afterRun that answers false stops the reading, but this counts as success: the rows handed
// over so far are returned, not -1.
long long Connection::QueryEachInRuns(const QString& sql, const Params& params, size_t runRows,
                                      const std::function<void(const platform::SelectRow&)>& each,
                                      const std::function<bool()>& afterRun) {
  results.reset();
  CurrentStatement = sql;
  AddHistory(QStringLiteral("QUERY"), sql);
  if (!ConnCtrl) return -1;
  long long rows = 0;
  const bool ran = ConnCtrl->QueryEachInRuns(
      this, sql, params, runRows,
      [&](const platform::SelectRow& row) {
        ++rows;
        each(row);
      },
      afterRun);
  if (!ran) return -1;
  if (rows == 0) LogNoResults();
  return rows;
}

void Connection::Insert(const QString& table, const platform::DatabaseRecord& record) {
  if (!ConnCtrl) return;
  // The test for an empty line matters because an unused slot has an empty table name, which would
  // otherwise match an empty table.
  const auto holds = [&table](const std::pair<QString, QString>& lines) {
    return !lines.second.isEmpty() && lines.first == table;
  };
  // Brings the matching slot to the front or, when neither matches, the older one, which is then
  // overwritten. Inserting into A, B, A, C leaves C and A: B was used least recently.
  if (!holds(InsertLines[0])) std::swap(InsertLines[0], InsertLines[1]);
  if (holds(InsertLines[0])) {
    History.append(InsertLines[0].second);
  } else {
    AddHistory(QStringLiteral("INSERT"), QStringLiteral("Table = ") + table);
    // Takes the line AddHistory has just appended, so nothing may be added to History between the
    // two.
    InsertLines[0] = {table, History.constLast()};
  }
  ConnCtrl->Insert(this, table, record);
}

// Leaves results alone, so rows from an earlier Query can still be read afterwards.
void Connection::Execute(const QString& sql, const Params& params) {
  CurrentStatement = sql;
  AddHistory(QStringLiteral("EXECUTE"), sql);
  if (ConnCtrl) ConnCtrl->Execute(this, sql, params);
}

bool Connection::Begin() { return ConnCtrl && ConnCtrl->Begin(this); }

void Connection::Commit() {
  if (ConnCtrl) ConnCtrl->Commit(this);
}

bool Connection::CommitOrSay() {
  Commit();
  if (!Error()) return true;
  // Copied before RollBack, which clears the controller's error. The box comes after the
  // roll-back, when this connection's transaction is no longer pending.
  const QString message = GetErrorMessage();
  RollBack();
  SayNotSaved(message);
  return false;
}

void Connection::RollBack() {
  if (ConnCtrl) ConnCtrl->RollBack(this);
}

// A failed statement and one without rows both give an empty string; only Error() tells them
// apart.
platform::Variant Connection::QuerySingle(const QString& sql, const Params& params) {
  results.reset();
  Query(sql, params);
  if (results && !results->AtEnd()) return results->IdxField(1);
  return platform::Variant(QString());
}

bool Connection::Check() { return ConnCtrl && ConnCtrl->Check(); }

void Connection::AddHistory(const QString& kind, const QString& statement) {
  // "KIND:" in a field of ten, a blank, then the statement with runs of blanks made single.
  QString line;
  line.reserve(11 + statement.size());
  line += kind;
  line += u':';
  // "QUERY:" is filled up with four blanks and "EXECUTE:" with two, so the statements line up. A
  // kind of ten or more characters would lose its colon here.
  line.truncate(10);
  while (line.size() < 10) line += u' ';
  line += u' ';
  // Most statements have no run of blanks: taken whole. One plain pass finds a run (every
  // statement passes here, so this is kept cheaper than a substring search).
  const auto twoBlanks = [](QChar a, QChar b) { return a == u' ' && b == u' '; };
  if (std::adjacent_find(statement.cbegin(), statement.cend(), twoBlanks) == statement.cend()) {
    line += statement;
    History.append(std::move(line));
    return;
  }
  // Starts as a null character, so a single leading blank is kept. Only blanks are joined, not
  // tabs or line breaks, and those inside quoted values are too: History can differ from the text
  // that ran, while CurrentStatement keeps it exactly.
  QChar previous;
  for (const QChar c : statement) {
    if (c == u' ' && previous == u' ') continue;
    line += c;
    previous = c;
  }
  History.append(std::move(line));
}
