#include "db/SequenceController.h"

#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"

namespace {

const QString kRead = QStringLiteral("SELECT current_value FROM sequence WHERE sequence_name = ?");
// One statement both advances and reads the counter, so two issues can never answer the
// same value, whatever runs in between.
const QString kAdvance = QStringLiteral(
    "UPDATE sequence SET current_value = current_value + 1 WHERE sequence_name = ? RETURNING current_value");
const QString kDelete = QStringLiteral("DELETE FROM sequence WHERE sequence_name = ?");

void ReportIssueFailure(const QString& name, const QString& databaseMessage) {
  SharedLibrary::MyMsgBox(QStringLiteral("Database Error: Could not issue a new identifier for ") + name +
                          SharedLibrary::EndOfLine + databaseMessage);
}

}  // namespace

qint64 SequenceController::GetNextSequence(const QString& name,
                                           const std::shared_ptr<ConnectionController>& controller) {
  Connection conn(QStringLiteral("SequenceController.GetNextSequence"), controller);
  if (!conn.Open()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Database Open failed"));
    return 0;
  }
  qint64 next = 0;
  // A counter that stands at -1 would issue 0, which no record may have: it is advanced twice.
  for (int attempt = 0; attempt < 2 && next == 0; ++attempt) {
    conn.Query(kAdvance, {name});
    if (conn.Error()) {
      ReportIssueFailure(name, conn.GetErrorMessage());
      conn.RollBack();
      return 0;
    }
    if (conn.results && conn.results->RecordCount() > 0) {
      next = conn.results->IdxField(1).Int64Value();
      continue;
    }
    // No row yet: the counter starts at 1.
    platform::DatabaseRecord row;
    row.Column(QStringLiteral("sequence_name"), name);
    row.IntegerColumn(QStringLiteral("current_value"), 1);
    conn.Insert(QStringLiteral("sequence"), row);
    if (conn.Error()) {
      ReportIssueFailure(name, conn.GetErrorMessage());
      conn.RollBack();
      return 0;
    }
    next = 1;
  }
  // The identifier is handed out only once it is stored: read it back and commit.
  const platform::Variant stored = conn.QuerySingle(kRead, {name});
  const bool readError = conn.Error();
  const QString readMessage = conn.GetErrorMessage();
  if (!readError) conn.Commit();
  if (readError || conn.Error() || stored.StringValue().isEmpty() || stored.Int64Value() != next) {
    const QString message = readError ? readMessage
                            : conn.Error() ? conn.GetErrorMessage()
                                           : QStringLiteral("The new value could not be stored");
    conn.RollBack();
    ReportIssueFailure(name, message);
    return 0;
  }
  conn.Close();
  return next;
}

qint64 SequenceController::GetNextSequence(const QString& name) {
  return GetNextSequence(name, GlobalVariables::ConnController);
}

bool SequenceController::CreateSequence(const QString& name, qint64 value,
                                        const std::shared_ptr<ConnectionController>& controller) {
  Connection conn(QStringLiteral("SequenceController.CreateSequence"), controller);
  if (!conn.Open()) return false;
  conn.Execute(kDelete, {name});
  bool stored = false;
  if (!conn.Error()) {
    platform::DatabaseRecord row;
    row.Column(QStringLiteral("sequence_name"), name);
    row.IntegerColumn(QStringLiteral("current_value"), value);
    conn.Insert(QStringLiteral("sequence"), row);
    stored = !conn.Error();
  }
  // The counter is replaced whole or not at all: a failed insert must not leave it deleted.
  if (stored) {
    // Confirm the row really is there (a database that never opened ran nothing).
    stored = conn.QuerySingle(kRead, {name}).StringValue() == QString::number(value) && !conn.Error();
  }
  if (!stored) conn.RollBack();
  conn.Close();
  return stored;
}

bool SequenceController::CreateSequence(const QString& name, qint64 value) {
  return CreateSequence(name, value, GlobalVariables::ConnController);
}

qint64 SequenceController::GetCurrentValue(const QString& name) {
  Connection conn(QStringLiteral("SequenceController.GetCurrentValue"), GlobalVariables::ConnController);
  if (!conn.Open()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Database Open failed"));
    return 0;
  }
  const qint64 value = conn.QuerySingle(kRead, {name}).Int64Value();
  conn.Close();
  return value;
}
