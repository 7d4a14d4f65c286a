#pragma once
// The embedded SQL database object of one SQLite file.
//
// Changes are kept pending: the first statement that writes begins a transaction, so that
// Commit makes every change since the last commit or roll-back durable and Rollback discards
// them. Result columns are named as the select list writes them ("customer.customer_id").
// Values always travel as bound parameters.
#include "platform/DatabaseRecord.h"
#include "platform/RecordSet.h"

#include <QString>
#include <memory>
#include <vector>

struct sqlite3;

namespace platform {

class SQLiteDatabase {
public:
  // readOnly opens a foreign file without ever writing to it.
  explicit SQLiteDatabase(QString file, bool readOnly = false);
  ~SQLiteDatabase();
  SQLiteDatabase(const SQLiteDatabase&) = delete;
  SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

  QString DatabaseFile() const;
  // Off: result columns keep the table prefix the select list writes.
  void SetShortColumnNames(bool on);

  // Opens the existing file; false (with the error state set) when it is missing, locked
  // or not a database.
  bool Connect();
  bool IsConnected() const;
  // Makes an empty database file at DatabaseFile (replacing nothing: the file must not exist).
  bool CreateDatabaseFile();

  // Runs one select (or other) statement and answers all its rows; none on failure.
  std::unique_ptr<RecordSet> SQLSelect(const QString& sql, const std::vector<Variant>& params = {});
  void SQLExecute(const QString& sql, const std::vector<Variant>& params = {});
  void InsertRecord(const QString& table, const DatabaseRecord& record);
  void Commit();
  void Rollback();
  void Close();
  bool InTransaction() const;

  // The error state of the most recent operation.
  bool Error() const;
  QString ErrorMessage() const;
  // Records a failure found outside the database (a missing file) as the current error.
  void MarkError(const QString& message);

  // Quotes a table or column name for use in SQL text.
  static QString QuoteIdentifier(const QString& name);

private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform
