#pragma once
// The one way into a business database file: opens it lazily, runs one statement at a time
// behind its busy flag, keeps each connection's transaction as a savepoint (the rule is in
// Connection.h), and keeps the registry of the connections that use it. The file is closed
// (committed first) when the last connection goes.
#include "platform/DatabaseRecord.h"
#include "platform/EventLoop.h"
#include "platform/RecordSet.h"
#include "platform/SQLiteDatabase.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class Connection;
namespace Schema {
struct Table;
}

class ConnectionController {
public:
  // readOnly: a foreign file (an import source) that is read and never written.
  explicit ConnectionController(const QString& file, bool readOnly = false);
  virtual ~ConnectionController();
  ConnectionController(const ConnectionController&) = delete;
  ConnectionController& operator=(const ConnectionController&) = delete;

  // Makes the file anew with every table and index (see Schema.cpp).
  virtual bool CreateDatabase();
  virtual bool Copy(const QString& from, const QString& to);
  virtual bool Error() const;
  virtual QString GetErrorMessage() const;
  virtual std::unique_ptr<platform::RecordSet> Query(Connection* connection, const QString& sql,
                                                     const std::vector<platform::Variant>& params = {});
  // Hands each row of a select to each as it is read (see SQLiteDatabase::SQLSelectEach); the
  // busy flag is up meanwhile, so each must neither use the database nor yield. On a read-only
  // controller each runs on a thread beside the event loop (as every statement there does), so
  // it must touch only what it fills. False when the statement failed (Error()).
  virtual bool QueryEach(Connection* connection, const QString& sql, const std::vector<platform::Variant>& params,
                         const std::function<void(const platform::SelectRow&)>& each);
  // The same, a run of at most runRows rows at a time (0: all of them in one run): after each
  // run, with the statement waiting where it stopped and the busy flag down, afterRun is called
  // on this thread and may use other databases and yield; false from it ends the read there
  // (not as failed). False when the statement failed (Error()).
  virtual bool QueryEachInRuns(Connection* connection, const QString& sql,
                               const std::vector<platform::Variant>& params, size_t runRows,
                               const std::function<void(const platform::SelectRow&)>& each,
                               const std::function<bool()>& afterRun);
  // Runs text that is not ours only when it is one statement that only reads (see
  // SQLiteDatabase::SQLSelectReadOnly).
  virtual std::unique_ptr<platform::RecordSet> QueryReadOnly(Connection* connection, const QString& sql,
                                                             const platform::QueryLimits& limits = {});
  // The same, each row handed to each as it is read and none kept (see
  // SQLiteDatabase::SQLSelectReadOnlyEach), under QueryEach's rules for each.
  virtual bool QueryReadOnlyEach(Connection* connection, const QString& sql, const platform::QueryLimits& limits,
                                 const std::function<bool(const platform::SelectRow&)>& each);
  virtual void Insert(Connection* connection, const QString& table, const platform::DatabaseRecord& record);
  // The connection's own transaction: its savepoint is released (the file committed only when
  // it is the outermost) or rolled back. Null stands for the controller's own work.
  virtual void RollBack(Connection* connection);
  virtual void Execute(Connection* connection, const QString& sql,
                       const std::vector<platform::Variant>& params = {});
  virtual void UnRegisterConnection(Connection* connection);
  virtual void RegisterConnection(Connection* connection);
  virtual void Commit(Connection* connection);
  // Opens the connection's savepoint before it writes, so that what runs until its commit nests
  // inside it. False (with the error set) when the database cannot be opened.
  virtual bool Begin(Connection* connection);
  virtual void UpdateConnection(Connection* connection);
  virtual bool Check();
  virtual void DebugConnections();
  virtual void Close();

  QString DatabaseFile() const { return file_; }
  bool IsDatabaseOpened() const { return DatabaseOpened; }
  int ConnectionCount() const { return static_cast<int>(Connections.size()); }
  bool IsRegistered(const Connection* connection) const { return Find(connection) >= 0; }
  bool TransactionPending() const { return !Savepoints.empty(); }
  bool IsBusy() const { return DatabaseInUse; }

  // Runs work that uses this database (a transaction and its statements) on a thread beside the
  // event loop, so the windows answer while it runs, and returns once it has ended. Until then
  // the database is the work's: a statement of this thread (a handler run meanwhile) waits for
  // that end, so no handler runs inside its transaction or sees it half done; timer-driven
  // database work skips its tick and message boxes wait, as during any transaction. The work
  // must not touch what the handlers may change. Runs it in place inside a transaction or
  // where platform::RunBesideEventLoop would.
  void RunBesideEventLoop(const std::function<void()>& work);
  // The same on controller; without one (no business open) the work runs in place, where its
  // first statement says so.
  static void RunBesideEventLoop(const std::shared_ptr<ConnectionController>& controller,
                                 const std::function<void()>& work);

  // Whether any controller has a transaction pending: timer-driven database work skips its tick then.
  static bool AnyTransactionPending();
  // Whether a read-only connection of a reader's own sees what the business's connections see,
  // so that the read may run beside the event loop: not while a transaction is pending (its
  // changes are the business connection's alone) or yields are held back.
  static bool OwnReadersSeeEverything();
  // While a transaction is pending anywhere, keeps a message box's text to show once the
  // outermost transaction has ended (after its roll-back) and answers true; otherwise false.
  static bool QueueMessage(const QString& text);

  // Whether the last failure was the file's folder out of reach (a lost mount), which is said
  // once, by the first open that met it: an operation's own message about it stays unsaid.
  bool FailureSaidAlready() const { return OpenFailed && unreachable_; }

  // The last use of each registered connection, parallel to the registry.
  std::vector<QDateTime> LastAccessed;

  // Seconds a registered connection may stay unused before the sweep drops it.
  static constexpr double IdleLimitSeconds = 300.0;

private:
  friend class BusyFlag;

  // Answers true when the database is open; otherwise the message to show, once the busy
  // flag is down again (a message box must never hold the flag).
  bool OpenDatabase(QString* failureMessage);
  void ShowOpenFailure(const QString& message);
  // The frame of one statement of connection: waits for the database (a read may be
  // cancelled), runs work on the open database under the busy flag, then shows what waited.
  template <class Work>
  void RunStatement(Connection* connection, bool reading, Work work);
  void CloseDatabase();
  void Cleanup();
  int Find(const Connection* connection) const;
  void WaitForDatabase(bool allowCancel);
  bool MakeTable(const Schema::Table& table);

  // Savepoints (ConnectionTransactions.cpp).
  int OpenSavepointOf(const void* owner) const;
  bool OpenSavepoint(const void* owner);
  bool ReleaseFinished();
  void SyncWithEngine();
  bool TakeDiscarded(const void* owner);
  void UpdatePendingState();
  void ShowQueuedMessagesIfIdle();
  void DropSavepoints();
  static void CountPending(int change);

  // The database lent to work beside the event loop (ConnectionLend.cpp): the lender's thread
  // waits in each entry point until the work has ended; the work's own thread goes on.
  void WaitWhileLent() const;
  bool LentAway() const;
  mutable std::mutex lendMutex_;
  mutable std::condition_variable lendEnded_;
  std::atomic<bool> lent_{false};
  std::thread::id lender_;

  struct Savepoint {
    const void* owner;  // the connection (null: the controller itself)
    QByteArray name;
    bool released;      // committed by its owner, waiting for the savepoints above it to end
  };
  std::vector<Savepoint> Savepoints;  // outermost first
  // Owners whose pending work an enclosing roll-back or the engine discarded: their next
  // commit reports the loss instead of passing for a success.
  std::vector<const void*> Discarded;
  std::optional<platform::YieldBlock> noYields_;  // held while a savepoint is open

  QString file_;
  bool readOnly_ = false;
  std::unique_ptr<platform::SQLiteDatabase> d;
  bool DatabaseOpened = false;
  bool OpenFailed = false;  // the last attempt to open the file failed
  bool unreachable_ = false;  // and its file could not be reached (not merely missing)
  std::vector<Connection*> Connections;  // not owned: a connection unregisters itself when it goes
  bool DatabaseInUse = false;
};
