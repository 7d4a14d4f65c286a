#pragma once
// The embedded SQL database object of one SQLite file.
//
// Changes are kept pending: the first statement that writes begins a transaction, so that
// Commit makes every change since the last commit or roll-back durable and Rollback discards
// them. An owner of the handle may take that step over (SetBeforeWrite) to run its own
// savepoints instead. Result columns are named as the select list writes them ("customer.customer_id").
// Values always travel as bound parameters.
#include "platform/DatabaseRecord.h"
#include "platform/RecordSet.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// Gives a connection the engine function "cents" (an amount to the cent, by ToCents), which the
// application's statements use so that sums agree with the printed lines. NULL stays NULL.
void AddCentsFunction(sqlite3* db);

// Bounds on a query whose text is not ours. stop is asked every few thousand steps of the
// engine and ends the query when it answers true; maxRows ends it when more rows come (0: no
// bound). Either ends with the matching message as the error and no rows.
struct QueryLimits {
  std::function<bool()> stop;
  size_t maxRows = 0;
  // A sample: the first this many rows are read and the statement is left there, without an
  // error (the rest are never stepped to); 0: every row.
  size_t firstRows = 0;
  // One value's bytes (the engine refuses to make a longer one) and the bytes of all values
  // read, each value counted with what holding it costs besides; 0: no bound.
  size_t maxValueBytes = 0;
  size_t maxBytes = 0;
  // The bytes of all values read as a compact copy keeps them (a byte for each besides a
  // text's or a blob's bytes, eight for a number), for a reader that does not hold the rows in
  // memory; its message is TooManyBytesMessage's. 0: no bound.
  size_t maxStoredBytes = 0;
  static inline const QString kStoppedMessage = QStringLiteral("The report query took too long and was stopped");
  static QString TooManyRowsMessage(size_t maxRows);
  static QString TooLargeValueMessage(size_t maxValueBytes);
  static QString TooManyBytesMessage(size_t maxBytes);
  // Whether the message is one of the limits' own.
  bool IsLimitMessage(const QString& message) const;
};

// The row a select is on while SQLSelectEach hands it over: its fields are read straight from
// the statement, each converted as a RecordSet's field is, so that a reader that keeps only
// what it builds from the rows needs no copy of them. Valid only during the call it is
// handed to.
class SelectRow {
public:
  int FieldCount() const { return static_cast<int>(columns_.size()); }
  // 0-based index of the named column (names match regardless of case); -1 for none.
  int ColumnIndex(const QString& name) const { return RecordSet::FindColumn(columns_, name); }
  // 1-based column index; nothing outside the columns.
  Variant IdxField(int index) const;
  Variant Field(const QString& name) const { return IdxField(ColumnIndex(name) + 1); }
  // The column's name as the select list writes it (1-based); empty outside the columns.
  QString ColumnName(int index) const;
  // The UTF-8 bytes IdxField decodes into a text (1-based; valid until the next row), so that
  // a reader can tell a value it already holds without decoding it again; none for a number,
  // NULL or a column outside the row.
  std::optional<QByteArrayView> TextBytes(int index) const;
  // Appends the field's text as UTF-8, as IdxField reads it as text (a number or NULL too).
  void AppendText(int index, QByteArray& bytes) const;

private:
  friend class SQLiteDatabase;
  friend class SelectCursor;
  SelectRow(sqlite3_stmt* stmt, const std::vector<RecordSet::ColumnInfo>& columns)
      : stmt_(stmt), columns_(columns) {}
  sqlite3_stmt* stmt_;
  const std::vector<RecordSet::ColumnInfo>& columns_;
};

// A select read a run of rows at a time: the statement waits where it stopped between two
// runs, so that a reader can store what it made of one run before it reads the next and holds
// no more than a run, whatever the number of rows. It must end before its database closes.
class SelectCursor {
public:
  ~SelectCursor();
  SelectCursor(const SelectCursor&) = delete;
  SelectCursor& operator=(const SelectCursor&) = delete;

  // Hands the next rows, at most rows of them (0: every row left), to each, as SQLSelectEach
  // does. Answers how many it handed (fewer than asked only at the end), or -1 with the error
  // state set when the statement failed; the database's read bound counts every run.
  long long Next(size_t rows, const std::function<void(const SelectRow&)>& each);

private:
  friend class SQLiteDatabase;
  struct State;
  explicit SelectCursor(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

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
  // How many times a handle of the file was opened anew (not taken back parked): what the
  // engine counts per handle (PRAGMA data_version) compares only within one.
  quint64 HandlesOpened() const;
  // Makes an empty database file at DatabaseFile (replacing nothing: the file must not exist).
  bool CreateDatabaseFile();

  // A foreign file's rows cannot hold more than the file: a select that reads more bytes than
  // this (a view whose rows never end) fails with a message naming the file. 0: no bound.
  void SetReadBound(size_t bytes);
  // Nor can a query of its tables need more than so many steps of the engine: one that does
  // (a view that loops without ever giving a row) fails with a message naming the file. 0: no
  // bound. Call with the database open.
  void SetStepBound(unsigned long long steps);
  // Ends the statement running on another thread at its next step, as failed; safe from any
  // thread while the database is open.
  void Interrupt();

  // Runs one select (or other) statement and answers all its rows; none on failure.
  std::unique_ptr<RecordSet> SQLSelect(const QString& sql, const std::vector<Variant>& params = {});
  // Runs one select and hands each row to each as the engine reaches it, keeping none. False
  // (with the error state set) when the statement failed; rows handed over before a failure
  // are the caller's to drop. each must not use this database.
  bool SQLSelectEach(const QString& sql, const std::vector<Variant>& params,
                     const std::function<void(const SelectRow&)>& each);
  // Prepares one select to be read in runs (SelectCursor); none, with the error state set, when
  // it cannot be prepared.
  std::unique_ptr<SelectCursor> SQLSelectCursor(const QString& sql, const std::vector<Variant>& params);
  // Runs text that is not ours (a report template's query) only when it is one statement that
  // reads: a second statement, or one that writes, attaches a file, sets a pragma or opens a
  // transaction, is refused with the reason as the error and nothing runs. The rows are never
  // written back.
  std::unique_ptr<RecordSet> SQLSelectReadOnly(const QString& sql, const QueryLimits& limits = {});
  // The same statement and limits, each row handed to each as the engine reaches it and none
  // kept, so that the rows may outgrow memory. each answering false ends the run as failed
  // (the error state then says so unless the reader's reason is set with MarkError after).
  bool SQLSelectReadOnlyEach(const QString& sql, const QueryLimits& limits,
                             const std::function<bool(const SelectRow&)>& each);
  void SQLExecute(const QString& sql, const std::vector<Variant>& params = {});
  void InsertRecord(const QString& table, const DatabaseRecord& record);
  void Commit();
  void Rollback();
  void Close();
  bool InTransaction() const;

  // Called before a statement that writes, with the owner of the statement (SetWriteOwner), in
  // place of the implicit begin; answering false refuses the statement.
  void SetBeforeWrite(std::function<bool(const void* owner)> hook);
  // The owner of the statements run from now on. A row read now is written back under it.
  void SetWriteOwner(const void* owner);
  // Runs one transaction-control statement (SAVEPOINT, RELEASE, ROLLBACK TO); on failure sets
  // the error state and answers false, on success leaves the error state as it was.
  bool ExecControl(const QByteArray& sql);

  // The error state of the most recent operation.
  bool Error() const;
  QString ErrorMessage() const;
  // The engine's primary result code of the failure (SQLITE_NOTADB, ...); 0 when none.
  int ErrorCode() const;
  // Records a failure found outside the database (a missing file) as the current error.
  void MarkError(const QString& message);
  void ClearError();

  // Quotes a table or column name for use in SQL text.
  static QString QuoteIdentifier(const QString& name);

private:
  friend class SelectCursor;
  struct Impl;
  std::shared_ptr<Impl> impl_;
  // Prepares text that is not ours as one read-only statement and runs it under the limits,
  // calling onRow at each row (false ends the run as failed); the result columns are read
  // into columns after a run that ended well.
  bool RunReadOnly(const QString& sql, const QueryLimits& limits, const std::function<bool(sqlite3_stmt*)>& onRow,
                   std::vector<RecordSet::ColumnInfo>* columns = nullptr);
};

}  // namespace platform
