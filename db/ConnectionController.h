#pragma once
// The one way into a business database file: opens it lazily, runs one statement at a time
// behind its busy flag, commits and rolls back, and keeps the registry of the connections
// that use it. The file is closed (committed first) when the last connection goes.
#include "platform/DatabaseRecord.h"
#include "platform/RecordSet.h"
#include "platform/SQLiteDatabase.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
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
  virtual void Insert(Connection* connection, const QString& table, const platform::DatabaseRecord& record);
  virtual void RollBack();
  virtual void Execute(Connection* connection, const QString& sql,
                       const std::vector<platform::Variant>& params = {});
  virtual void UnRegisterConnection(Connection* connection);
  virtual void RegisterConnection(Connection* connection);
  virtual void Commit();
  virtual void UpdateConnection(Connection* connection);
  virtual bool Check();
  virtual void DebugConnections();
  virtual void Close();

  QString DatabaseFile() const { return file_; }
  bool IsDatabaseOpened() const { return DatabaseOpened; }
  int ConnectionCount() const { return static_cast<int>(Connections.size()); }
  bool IsRegistered(const Connection* connection) const { return Find(connection) >= 0; }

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
  void CloseDatabase();
  void Cleanup();
  int Find(const Connection* connection) const;
  void WaitForDatabase(bool allowCancel);
  bool MakeTable(const Schema::Table& table);

  QString file_;
  bool readOnly_ = false;
  std::unique_ptr<platform::SQLiteDatabase> d;
  bool DatabaseOpened = false;
  std::vector<Connection*> Connections;  // not owned: a connection unregisters itself when it goes
  bool DatabaseInUse = false;
};
