#pragma once
// The handle through which one operation uses a business database: named after the
// operation, it hands each statement to its controller and keeps a history of them.
// Values are passed as bound parameters ("?" in the statement), never pasted into the text.
//
// Transactions. A connection's writes are its own transaction: its first write (or Begin)
// opens a savepoint for it; Commit releases that savepoint, RollBack undoes and ends it, Close
// commits. A connection that writes while another's transaction is pending nests inside it:
// its Commit only hands its work to the enclosing transaction, which reaches the file when
// the outermost owner commits, and the outer RollBack undoes it too. So work that must be
// stored whole, such as an editor's save of a record with its links, is one transaction on
// one connection: Begin it, run the record operations, then Commit it if all succeeded and
// RollBack it otherwise. While any transaction is pending, message boxes (SharedLibrary::
// MyMsgBox) wait in the controller's queue and show once the outermost one has ended, so a
// failure is always shown after its roll-back; YieldToEventLoop does nothing; timer-driven
// database work skips its tick. Ask questions and open windows before Begin or after the
// commit or roll-back, never in between.
#include "platform/DatabaseRecord.h"
#include "platform/RecordSet.h"
#include "platform/SQLiteDatabase.h"
#include "platform/Variant.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class ConnectionController;

class Connection {
public:
  using Params = std::vector<platform::Variant>;

  // On the open business's controller.
  Connection();
  explicit Connection(std::shared_ptr<ConnectionController> controller);
  explicit Connection(const QString& name);
  Connection(const QString& name, std::shared_ptr<ConnectionController> controller);
  virtual ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  virtual bool Open();
  virtual void Close();
  virtual bool Error() const;
  virtual QString GetErrorMessage() const;
  virtual void Query(const QString& sql, const Params& params = {});
  virtual bool HasResults();
  // Hands each row of the select to each as it is read, keeping no result set (results is
  // left empty); each must neither use the database nor yield. Answers the number of rows, or
  // -1 when the statement failed (Error() tells why). No row is logged as HasResults logs it.
  virtual int QueryEach(const QString& sql, const Params& params,
                        const std::function<void(const platform::SelectRow&)>& each);
  // The same, a run of at most runRows rows at a time, afterRun called between two runs outside
  // the statement (see ConnectionController::QueryEachInRuns): a reader stores what it made of
  // one run before it reads the next. Answers the rows handed over, or -1.
  virtual long long QueryEachInRuns(const QString& sql, const Params& params, size_t runRows,
                                    const std::function<void(const platform::SelectRow&)>& each,
                                    const std::function<bool()>& afterRun);
  // For SQL text that is not ours (a report template's query): run only when it is one
  // statement that only reads; otherwise Error() with the reason and no results.
  // limits bound its time and its rows (see platform::QueryLimits).
  virtual void QueryReadOnly(const QString& sql, const platform::QueryLimits& limits = {});
  // The same, each row handed to each as it is read and none kept (results is left empty);
  // each answering false ends the run as failed. False when the statement failed or was ended.
  virtual bool QueryReadOnlyEach(const QString& sql, const platform::QueryLimits& limits,
                                 const std::function<bool(const platform::SelectRow&)>& each);
  virtual void Insert(const QString& table, const platform::DatabaseRecord& record);
  virtual void Execute(const QString& sql, const Params& params = {});
  // Opens this connection's transaction now, so that the operations run before its Commit or
  // RollBack nest inside it.
  virtual bool Begin();
  virtual void Commit();
  virtual void RollBack();
  // Commit, and when the file refuses it (a full disk, an I/O error): what is left of this
  // connection's work is rolled back and the refusal said, as Close says it. False then.
  bool CommitOrSay();
  virtual platform::Variant QuerySingle(const QString& sql, const Params& params = {});
  virtual bool Check();

  const std::shared_ptr<ConnectionController>& Controller() const { return ConnCtrl; }

  std::unique_ptr<platform::RecordSet> results;
  QString Name = QStringLiteral("UNKNOWN");
  QStringList History;

private:
  void AddHistory(const QString& kind, const QString& statement);
  void LogNoResults() const;

  QString CurrentStatement;
  std::shared_ptr<ConnectionController> ConnCtrl;
  // The history lines of the last two tables inserted into (table, line), the latest first:
  // a list stored on one connection inserts into one or two tables in turn, and its rows share
  // these lines rather than build their own.
  std::array<std::pair<QString, QString>, 2> InsertLines;
};
