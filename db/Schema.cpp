// Making a new business database file with every table and index.
#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"
#include "db/SchemaTables.h"
#include "platform/EventLoop.h"

#include <QFile>
#include <QFileInfo>

using SharedLibrary::EndOfLine;

bool ConnectionController::MakeTable(const Schema::Table& table) {
  const QString traceName = QStringLiteral("ConnectionController.") + table.creator;
  SharedLibrary::MethodEnter(traceName);
  bool result = true;
  // The database object's own error state is read after each statement: a failed open
  // counts as a failure here, unlike the controller's Error().
  const auto run = [&](const QString& sql, const QString& message) {
    Execute(nullptr, sql);
    if (!d || d->Error()) {
      SharedLibrary::MyMsgBox(message + EndOfLine + (d ? d->ErrorMessage() : QStringLiteral("No database")));
      result = false;
    }
  };
  run(Schema::CreateStatement(table), QStringLiteral("Error making the %1 table.").arg(table.name));
  for (const Schema::Index& index : table.indexes) run(QString::fromUtf8(index.statement), index.failureMessage);
  SharedLibrary::MethodLeave(traceName);
  return result;
}

bool ConnectionController::CreateDatabase() {
  WaitWhileLent();
  if (DatabaseOpened) {
    SharedLibrary::MyMsgBox(QStringLiteral("Database is currently open, it must be closed before creating a new file."));
    return false;
  }
  // A read-only controller stands on a foreign file, which must never be replaced.
  if (!d || d->DatabaseFile().isEmpty() || readOnly_) {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not create database file."));
    return false;
  }
  const QString file = d->DatabaseFile();
  if (QFileInfo::exists(file)) {
    // A file that will not go away ends the creation instead of waiting for it forever.
    if (!QFile::remove(file) && QFileInfo::exists(file)) {
      SharedLibrary::MyMsgBox(QStringLiteral("Could not create new database"));
      return false;
    }
  }
  bool ok = d->CreateDatabaseFile();
  if (!ok) {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not create new database"));
  } else {
    for (const Schema::Table& table : Schema::Tables()) {
      if (!MakeTable(table)) {
        ok = false;
        break;
      }
    }
  }
  if (ok) {
    // The schema is made durable at once; the database stays open on the new file.
    Commit(nullptr);
    ok = !d->Error();
    if (!ok) SharedLibrary::MyMsgBox(QStringLiteral("Could not create new database") + EndOfLine + d->ErrorMessage());
  }
  if (!ok) {
    // Nothing of a partly made file may remain.
    if (d->IsConnected()) RollBack(nullptr);
    d->Close();
    DatabaseOpened = false;
    QFile::remove(file);
  }
  return ok;
}
