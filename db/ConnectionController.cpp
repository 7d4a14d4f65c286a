#include "db/ConnectionController.h"

#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "db/DatabaseCopy.h"
#include "platform/Clock.h"
#include "platform/EngineFile.h"
#include "platform/EventLoop.h"
#include "platform/HolderBeat.h"
#include "platform/RegularFiles.h"

#include <QFile>
#include <QSet>
#include <cerrno>
#include <QFileInfo>
#include <sqlite3.h>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

using SharedLibrary::EndOfLine;

namespace {
// The files whose being out of reach was said, until they are reached again.
QSet<QString>& UnreachableSaid() {
  static QSet<QString> said;
  return said;
}
}  // namespace

// Holds the controller's busy flag for one guarded operation. Never held across a message
// box or a yield, so a handler that runs meanwhile cannot wait on it forever.
class BusyFlag {
public:
  explicit BusyFlag(ConnectionController& c) : c_(c) { c_.DatabaseInUse = true; }
  ~BusyFlag() { c_.DatabaseInUse = false; }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;

private:
  ConnectionController& c_;
};

ConnectionController::ConnectionController(const QString& file, bool readOnly)
    : file_(file), readOnly_(readOnly), d(std::make_unique<platform::SQLiteDatabase>(file, readOnly)) {
  d->SetShortColumnNames(false);
  d->SetBeforeWrite([this](const void* owner) { return OpenSavepoint(owner); });
}

ConnectionController::~ConnectionController() { Close(); }

void ConnectionController::WaitForDatabase(bool allowCancel) {
  // Nothing can end the wait while yields are held back (a transaction is pending).
  while (DatabaseInUse && !platform::YieldsBlocked()) {
    if (allowCancel && platform::UserCancelled()) break;
    platform::YieldToEventLoop();
  }
}

bool ConnectionController::OpenDatabase(QString* failureMessage) {
  // Inside a transaction the file was looked for at its first statement and is looked for
  // again before its commit (ReleaseFinished), not on every statement.
  if (DatabaseOpened && d && TransactionPending()) return true;
  // The file is looked for on every other call: one deleted under an open database is refused,
  // and one whose folder cannot be reached (a lost mount) is said as that, with the system's words.
  int error = 0;
  const QString missing = !d ? QStringLiteral("Database file could not be found")
                             : platform::WhyNoFile(d->DatabaseFile(), &error).isEmpty()
                                   ? QString()
                                   : platform::MissingDatabaseWords(d->DatabaseFile());
  if (!missing.isEmpty()) {
    if (d) d->MarkError(missing);
    OpenFailed = true;
    unreachable_ = error != 0 && error != ENOENT;
    // Every operation meets the same unreachable file: said by the first, and not at all when
    // the business's keeper found its folder lost (the program says that once, as it ends).
    if (unreachable_ && d) platform::HolderBeat::NoteUnreachable(d->DatabaseFile(), error);
    if (unreachable_ && (UnreachableSaid().contains(file_) || platform::HolderBeat::FolderLost())) {
      failureMessage->clear();
    } else {
      *failureMessage = QStringLiteral("Could not open database") + EndOfLine + missing;
    }
    if (unreachable_) UnreachableSaid().insert(file_);
    return false;
  }
  UnreachableSaid().remove(file_);
  unreachable_ = false;
  OpenFailed = false;
  if (DatabaseOpened) return true;
  if (d->Connect()) {
    d->SetShortColumnNames(false);
    // A foreign file is read a table at a time: no table of it can give more than the file
    // and its write-ahead log hold, and a view that does (rows without end) is stopped there.
    if (readOnly_) {
      constexpr qint64 kSlack = qint64(1) << 20;
      const QString file = d->DatabaseFile();
      const qint64 holds = QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size();
      d->SetReadBound(size_t(holds + kSlack));
      // Reading a table takes the engine one or two steps per byte of the file, sorted or not;
      // a view that loops without ever giving a row would take them without end. A few
      // seconds' worth above a generous share per byte ends it, with Ctrl+Q still at hand.
      constexpr unsigned long long kStepsPerByte = 8;
      constexpr unsigned long long kStepsAtLeast = 256ull << 20;
      d->SetStepBound(kStepsAtLeast + kStepsPerByte * static_cast<unsigned long long>(holds));
    }
    DatabaseOpened = true;
    return true;
  }
  DatabaseOpened = false;
  OpenFailed = true;
  // A file that is no database (or a link to one) is said to be so; a file another program
  // holds keeps the usual words.
  const int code = d->ErrorCode();
  QString reason = QStringLiteral("Database is unavailable, possibly in use by another user");
  if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) {
    // The engine calls some reads the disk refused damage: the file is read again, noting each
    // refused read, and called damaged only when it fails the check by itself.
    const QString file = QFileInfo(d->DatabaseFile()).absoluteFilePath();
    QString why;
    switch (DatabaseCopy::CheckNow(file, DatabaseCopy::Check::Pages, &why)) {
      case DatabaseCopy::Found::Damaged: reason = QStringLiteral("The file is not a database, or is damaged: ") + file; break;
      case DatabaseCopy::Found::Unreadable: reason = QStringLiteral("The file could not be read: ") + why; break;
      case DatabaseCopy::Found::Whole:
        reason = QStringLiteral("The file could not be read just now, though reading it again finds no damage: ") + file;
        break;
    }
  } else if (code != SQLITE_BUSY && code != SQLITE_LOCKED && code != 0) {
    reason = QStringLiteral("Database is unavailable: ") + d->ErrorMessage() + QStringLiteral(": ") +
             QFileInfo(d->DatabaseFile()).absoluteFilePath();
  }
  *failureMessage = QStringLiteral("Could not open database") + EndOfLine + reason;
  return false;
}

void ConnectionController::ShowOpenFailure(const QString& message) {
  if (!message.isEmpty()) SharedLibrary::MyMsgBox(message);
}

template <class Work>
void ConnectionController::RunStatement(Connection* connection, bool reading, Work work) {
  WaitWhileLent();
  UpdateConnection(connection);
  WaitForDatabase(reading);
  QString failure;
  {
    BusyFlag busy(*this);
    if (OpenDatabase(&failure)) {
      d->SetWriteOwner(connection);
      // A foreign file is read by the import alone, a table at a time: reading a hundred
      // thousand customers, or sorting every entry before the first row, held the window's
      // thread for a second on a slow machine. Its statements run beside the event loop.
      if (readOnly_) {
        // Ctrl+Q or Ctrl+"." typed meanwhile end the statement at its next step: a source
        // whose rows never end would otherwise hold the import, and the quit, for ever.
        platform::RunBesideEventLoop(work, [this] {
          if (platform::CancelRequestSeen()) d->Interrupt();
        });
      } else {
        work();
      }
      SyncWithEngine();
    }
  }
  ShowOpenFailure(failure);
  ShowQueuedMessagesIfIdle();
}

std::unique_ptr<platform::RecordSet> ConnectionController::Query(Connection* connection, const QString& sql,
                                                                 const std::vector<platform::Variant>& params) {
  std::unique_ptr<platform::RecordSet> results;
  RunStatement(connection, true, [&] { results = d->SQLSelect(sql, params); });
  return results;
}

bool ConnectionController::QueryEach(Connection* connection, const QString& sql,
                                     const std::vector<platform::Variant>& params,
                                     const std::function<void(const platform::SelectRow&)>& each) {
  bool ran = false;
  RunStatement(connection, true, [&] { ran = d->SQLSelectEach(sql, params, each); });
  return ran;
}

bool ConnectionController::QueryEachInRuns(Connection* connection, const QString& sql,
                                           const std::vector<platform::Variant>& params, size_t runRows,
                                           const std::function<void(const platform::SelectRow&)>& each,
                                           const std::function<bool()>& afterRun) {
  std::unique_ptr<platform::SelectCursor> cursor;
  RunStatement(connection, true, [&] { cursor = d->SQLSelectCursor(sql, params); });
  if (!cursor) return false;
  for (;;) {
    long long handed = -1;
    RunStatement(connection, true, [&] { handed = cursor->Next(runRows, each); });
    // The statement failed, or the database did not open again (its failure was said).
    if (handed < 0) return false;
    if (handed > 0 && !afterRun()) return true;
    if (runRows == 0 || size_t(handed) < runRows) return true;
  }
}

std::unique_ptr<platform::RecordSet> ConnectionController::QueryReadOnly(Connection* connection,
                                                                         const QString& sql,
                                                                         const platform::QueryLimits& limits) {
  std::unique_ptr<platform::RecordSet> results;
  RunStatement(connection, true, [&] { results = d->SQLSelectReadOnly(sql, limits); });
  return results;
}

bool ConnectionController::QueryReadOnlyEach(Connection* connection, const QString& sql,
                                             const platform::QueryLimits& limits,
                                             const std::function<bool(const platform::SelectRow&)>& each) {
  bool ran = false;
  RunStatement(connection, true, [&] { ran = d->SQLSelectReadOnlyEach(sql, limits, each); });
  return ran;
}

void ConnectionController::Insert(Connection* connection, const QString& table,
                                  const platform::DatabaseRecord& record) {
  RunStatement(connection, false, [&] { d->InsertRecord(table, record); });
}

void ConnectionController::Execute(Connection* connection, const QString& sql,
                                   const std::vector<platform::Variant>& params) {
  RunStatement(connection, false, [&] { d->SQLExecute(sql, params); });
}

bool ConnectionController::Begin(Connection* connection) {
  WaitWhileLent();
  UpdateConnection(connection);
  WaitForDatabase(false);
  QString failure;
  bool begun = false;
  {
    BusyFlag busy(*this);
    if (OpenDatabase(&failure)) {
      d->ClearError();
      begun = OpenSavepoint(connection);
    }
  }
  ShowOpenFailure(failure);
  return begun;
}

void ConnectionController::Commit(Connection* connection) {
  WaitWhileLent();
  WaitForDatabase(false);
  {
    BusyFlag busy(*this);
    // A file that never opened holds nothing to commit: its open failure was reported already.
    if (!DatabaseOpened) OpenFailed = false;
    if (d && DatabaseOpened) {
      d->ClearError();
      SyncWithEngine();
      if (TakeDiscarded(connection)) {
        d->MarkError(QStringLiteral("The changes were lost: the transaction they belonged to was rolled back"));
      } else if (const int i = OpenSavepointOf(connection); i >= 0) {
        Savepoints[i].released = true;
        // Refused: the work stays this owner's, to roll back or commit again.
        if (!ReleaseFinished() && i < static_cast<int>(Savepoints.size())) Savepoints[i].released = false;
      }
      UpdatePendingState();
    }
  }
  ShowQueuedMessagesIfIdle();
}

void ConnectionController::RollBack(Connection* connection) {
  WaitWhileLent();
  WaitForDatabase(false);
  {
    BusyFlag busy(*this);
    if (!DatabaseOpened) OpenFailed = false;
    if (d && DatabaseOpened) {
      d->ClearError();
      SyncWithEngine();
      TakeDiscarded(connection);  // already undone
      if (const int i = OpenSavepointOf(connection); i >= 0) {
        const QByteArray& name = Savepoints[i].name;
        if (d->ExecControl("ROLLBACK TO " + name) && d->ExecControl("RELEASE " + name)) {
          // Savepoints opened inside this one are undone with it.
          for (size_t k = i + 1; k < Savepoints.size(); ++k) {
            if (!Savepoints[k].released) Discarded.push_back(Savepoints[k].owner);
          }
          Savepoints.resize(i);
          ReleaseFinished();
        }
        SyncWithEngine();
      }
      UpdatePendingState();
    }
  }
  ShowQueuedMessagesIfIdle();
}

// A statement that could not run because the file would not open failed too: reading it as
// "no rows" would let a locked file pass for an empty one.
bool ConnectionController::Error() const {
  WaitWhileLent();
  return (DatabaseOpened || OpenFailed) && d && d->Error();
}

QString ConnectionController::GetErrorMessage() const {
  WaitWhileLent();
  return Error() ? d->ErrorMessage() : QStringLiteral("There is no current database error");
}

bool ConnectionController::Check() {
  WaitWhileLent();
  QString failure;
  if (OpenDatabase(&failure)) {
    Cleanup();
    return true;
  }
  ShowOpenFailure(failure);
  return false;
}

void ConnectionController::CloseDatabase() {
  if (DatabaseOpened && d) {
    d->Commit();
    DropSavepoints();
    // Closing would discard what could not be committed: say so rather than lose it quietly.
    if (d->Error()) {
      const QString message = d->ErrorMessage();
      d->Close();
      DatabaseOpened = false;
      DatabaseInUse = false;
      SharedLibrary::MyMsgBox(QStringLiteral("Database Error: Could not save the changes to the database") +
                              EndOfLine + message);
      return;
    }
    d->Close();
  }
  DatabaseOpened = false;
  DatabaseInUse = false;
  DropSavepoints();
}

void ConnectionController::Close() {
  WaitWhileLent();
  // Each connection unregisters itself; one dropped meanwhile (its owner let it go while
  // the event loop ran) is skipped.
  const std::vector<Connection*> registered = Connections;
  for (Connection* connection : registered) {
    if (!IsRegistered(connection)) continue;
    connection->Close();
    platform::YieldToEventLoop();
  }
  Connections.clear();
  LastAccessed.clear();
  CloseDatabase();
  d.reset();
}

bool ConnectionController::Copy(const QString& from, const QString& to) {
  SharedLibrary::MethodEnter(QStringLiteral("ConnectionController.Copy"));
  if (from.isEmpty() || !QFileInfo::exists(from)) {
    SharedLibrary::MyMsgBox(QStringLiteral("Original File not valid to be copied"));
    return false;
  }
  if (to.isEmpty()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Copy of file failed"));
    return false;
  }
  // The copy is made beside the destination and renamed over it only when complete, so a
  // failed copy never destroys the file it was to replace. A refused copy is reported at once.
  QTemporaryFile temp(to + QStringLiteral(".XXXXXX"));
  if (!temp.open()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Copy of file failed"));
    return false;
  }
  // Through the engine's own file: the file may be a business open here, and closing a
  // descriptor of our own would end the locks its connections hold.
  const platform::EngineFile source(from);
  bool copied = source.IsOpen();
  QByteArray block(1 << 20, '\0');
  for (qint64 at = 0; copied;) {
    int got = 0;
    copied = source.Read(block.data(), int(block.size()), at, &got) && temp.write(block.constData(), got) == got;
    if (got < block.size()) break;
    at += got;
  }
  copied = copied && temp.flush() && ::fsync(temp.handle()) == 0 &&
           ::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(to).constData()) == 0;
  if (!copied) {
    SharedLibrary::MyMsgBox(QStringLiteral("Copy of file failed"));
    return false;
  }
  temp.setAutoRemove(false);
  const QDateTime started = platform::Clock::Current().Now();
  for (;;) {
    if (QFileInfo::exists(to)) {
      SharedLibrary::MethodLeave(QStringLiteral("ConnectionController.Copy"));
      return true;
    }
    if (started.msecsTo(platform::Clock::Current().Now()) > 3000) {
      SharedLibrary::MyMsgBox(QStringLiteral("Copy of file failed"));
      return false;
    }
    platform::YieldToEventLoop();
  }
}
