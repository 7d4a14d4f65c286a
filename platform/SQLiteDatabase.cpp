#include "platform/SQLiteDatabase.h"

#include "platform/HolderBeat.h"
#include "platform/RegularFiles.h"

#include "platform/Cents.h"
#include "platform/PrivateFiles.h"
#include "platform/TextFold.h"

#include <cmath>
#include <QFile>
#include <QFileInfo>
#include <utility>
#include <QStringEncoder>
#include <algorithm>
#include <list>
#include <climits>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unordered_map>

namespace platform {

namespace {

// A prepared statement kept for its next use, with its result columns once a select asked
// for them. The columns hold while the engine has not re-prepared the statement (after a
// change of the schema, which may change a "*" select's columns).
struct CachedStatement {
  sqlite3_stmt* stmt = nullptr;
  std::vector<RecordSet::ColumnInfo> columns;
  int columnsAtReprepare = -1;  // the re-prepare count the columns were read at
};

// Releases a statement when it goes out of scope: a cached one is only reset for its next use.
// It also holds the bytes of the texts bound to it until then, so that the engine reads them
// in place: a short text costs no allocation, neither ours nor the engine's copy.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  bool cached = false;
  CachedStatement* entry = nullptr;  // the cache's entry of a cached statement
  ~Statement() {
    if (cached) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    } else {
      sqlite3_finalize(stmt);
    }
  }
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // The UTF-8 bytes of text (as QString::toUtf8 writes them), valid while the statement lives.
  QByteArrayView Keep(QStringView text) {
    // Each UTF-16 unit becomes at most three bytes.
    const qsizetype most = text.size() * 3;
    if (most <= qsizetype(sizeof(bytes_)) - used_) {
      QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
      char* begin = bytes_ + used_;
      char* end = encoder.appendToBuffer(begin, text);
      // A lone surrogate: the encoder's replacement is not toUtf8's, which the files hold.
      if (!encoder.hasError()) {
        used_ += end - begin;
        return QByteArrayView(begin, end - begin);
      }
    }
    return QByteArrayView(longTexts_.emplace_back(text.toUtf8()));
  }

private:
  char bytes_[2048];
  qsizetype used_ = 0;
  std::list<QByteArray> longTexts_;
};

// The identity of a file, to notice when another file has taken its name.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FileId&) const = default;
};

bool IdentifyFile(const QString& file, FileId* id) {
  struct stat st {};
  if (::stat(QFile::encodeName(file).constData(), &st) != 0) return false;
  *id = {st.st_dev, st.st_ino};
  return true;
}

Variant ColumnValue(sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return Variant(static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(stmt, i));
    case SQLITE_NULL: return Variant();
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      return Variant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)));
    }
  }
}

int Bind(Statement& st, int index, const Variant& value) {
  switch (value.GetType()) {
    case Variant::Type::Nothing: return sqlite3_bind_null(st.stmt, index);
    case Variant::Type::Integer: return sqlite3_bind_int64(st.stmt, index, value.Int64Value());
    case Variant::Type::Double: return sqlite3_bind_double(st.stmt, index, value.DoubleValue());
    case Variant::Type::Boolean: return sqlite3_bind_int(st.stmt, index, value.BooleanValue() ? 1 : 0);
    case Variant::Type::Text: {
      const QByteArrayView utf8 = st.Keep(value.StringValue());
      // Never a null pointer: an empty text stays a text, not NULL.
      return sqlite3_bind_text64(st.stmt, index, utf8.data() ? utf8.data() : "",
                                 static_cast<sqlite3_uint64>(utf8.size()), SQLITE_STATIC, SQLITE_UTF8);
    }
  }
  return SQLITE_MISUSE;
}

QString Text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

std::vector<RecordSet::ColumnInfo> ReadColumns(sqlite3_stmt* stmt) {
  const int count = sqlite3_column_count(stmt);
  std::vector<RecordSet::ColumnInfo> columns;
  columns.reserve(count);
  for (int i = 0; i < count; ++i) {
    columns.push_back({Text(sqlite3_column_name(stmt, i)), Text(sqlite3_column_table_name(stmt, i)),
                       Text(sqlite3_column_origin_name(stmt, i))});
  }
  return columns;
}

// The result columns of a statement that has been stepped (a re-prepare happens at the first
// step): from the cache while the statement was not re-prepared since they were read; those
// of a statement not cached are read into read.
const std::vector<RecordSet::ColumnInfo>& ColumnsOf(const Statement& st, std::vector<RecordSet::ColumnInfo>& read) {
  if (!st.entry) return read = ReadColumns(st.stmt);
  const int reprepares = sqlite3_stmt_status(st.stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
  if (st.entry->columnsAtReprepare != reprepares) {
    st.entry->columns = ReadColumns(st.stmt);
    st.entry->columnsAtReprepare = reprepares;
  }
  return st.entry->columns;
}

}  // namespace

void AddCentsFunction(sqlite3* db) {
  // cents(x): an amount to the cent as the application rounds it, for sums that must agree with
  // the lines an invoice prints. NULL stays NULL, so SUM passes over it as before.
  sqlite3_create_function_v2(
      db, "cents", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
      [](sqlite3_context* context, int, sqlite3_value** values) {
        if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
          sqlite3_result_null(context);
        } else {
          sqlite3_result_double(context, ToCents(sqlite3_value_double(values[0])));
        }
      },
      nullptr, nullptr, nullptr);
}

struct SQLiteDatabase::Impl {
  QString file;
  bool readOnly = false;
  // The bytes one select may read (see SetReadBound); 0: no bound.
  size_t readBound = 0;
  // The engine steps one statement may take (see SetStepBound), those it took, counted every
  // kStepsCounted, and whether the bound ended it; 0: no bound.
  unsigned long long stepBound = 0;
  unsigned long long stepsTaken = 0;
  bool stepBoundHit = false;
  static constexpr int kStepsCounted = 10000;
  bool shortColumnNames = true;
  sqlite3* db = nullptr;  // the open handle; none while closed
  // A closed database keeps its handle parked, so that reopening the same file is cheap:
  // the next Connect takes it back when the file is still the one it was opened on.
  sqlite3* parked = nullptr;
  FileId parkedId;
  // Prepared statements of the handle, by their text.
  std::unordered_map<QByteArray, CachedStatement> cache;
  // The savepoint statements, apart from the cache so that they never take its places: a
  // record operation opens and releases one each time.
  std::unordered_map<QByteArray, sqlite3_stmt*> controls;
  bool error = false;
  QString errorMessage;
  int errorCode = 0;  // the engine's primary result code of the failure, 0 when not the engine's
  std::function<bool(const void*)> beforeWrite;
  const void* writeOwner = nullptr;

  void ClearError() {
    error = false;
    errorMessage.clear();
    errorCode = 0;
  }
  void SetError(const QString& message) {
    error = true;
    errorMessage = message;
    errorCode = 0;
  }
  void SetErrorFromDb() {
    SetError(db ? Text(sqlite3_errmsg(db)) : QStringLiteral("The database is not open"));
    errorCode = db ? sqlite3_errcode(db) & 0xff : 0;
    // "unable to open database file" or "disk I/O error" when the file's mount or network is
    // lost: the system's words say which, and the file is named.
    if (const int system = db ? sqlite3_system_errno(db) : 0;
        (errorCode == SQLITE_IOERR || errorCode == SQLITE_CANTOPEN) && LostMountError(system)) {
      const int code = errorCode;
      // The business's own folder lost: as the keeper of its note would have found.
      HolderBeat::NoteUnreachable(file, system);
      SetError(errorMessage + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(system)) + QStringLiteral(": ") +
               QFileInfo(file).absoluteFilePath());
      errorCode = code;
    }
    if (std::exchange(stepBoundHit, false)) {
      SetError(QStringLiteral("The file \"%1\" kept one query working far longer than the %2 MB it holds could need, "
                              "and was read no further")
                   .arg(QFileInfo(file).absoluteFilePath())
                   .arg((readBound + (size_t(1) << 20) - 1) >> 20));
      errorCode = SQLITE_INTERRUPT;
    }
    // A name beside the file that the guard would not open is said by its name.
    if (const QString special = TakeRefusedDatabaseFile(); !special.isEmpty()) {
      SetError(special + QStringLiteral(", not a file of this program's: it was left as it is"));
      errorCode = SQLITE_CANTOPEN;
    }
  }

  bool ApplyColumnNaming() {
    const char* sql = shortColumnNames ? "PRAGMA short_column_names=ON; PRAGMA full_column_names=OFF;"
                                       : "PRAGMA short_column_names=OFF; PRAGMA full_column_names=OFF;";
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }

  // Prepares exactly one statement; a second statement in the text is refused.
  bool Prepare(const QString& sql, const std::vector<Variant>& params, Statement& out) {
    return Prepare(sql.toUtf8(), params, out);
  }
  bool Prepare(const QByteArray& utf8, const std::vector<Variant>& params, Statement& out) {
    return PrepareUnbound(utf8, out) && BindAll(params, out);
  }
  // cacheable false: a statement of its own, never the cache's, for a cursor that keeps it
  // between calls while others run.
  bool PrepareUnbound(const QByteArray& utf8, Statement& out, bool cacheable = true) {
    if (!db) {
      SetError(QStringLiteral("The database is not open"));
      return false;
    }
    // Each statement's steps are counted from its start.
    stepsTaken = 0;
    stepBoundHit = false;
    if (const auto hit = cache.find(utf8); cacheable && hit != cache.end()) {
      out.stmt = hit->second.stmt;
      out.cached = true;
      out.entry = &hit->second;
      return true;
    }
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &out.stmt, &tail) != SQLITE_OK) {
      SetErrorFromDb();
      return false;
    }
    if (!out.stmt) {
      SetError(QStringLiteral("There is no SQL statement to run"));
      return false;
    }
    if (tail && *tail) {
      Statement rest;
      const int rc = sqlite3_prepare_v2(db, tail, -1, &rest.stmt, nullptr);
      if (rc != SQLITE_OK) {
        SetErrorFromDb();
        return false;
      }
      if (rest.stmt) {
        SetError(QStringLiteral("Only one SQL statement can be run at a time"));
        return false;
      }
    }
    if (cacheable && cache.size() < kCacheSize) {
      out.entry = &cache.emplace(utf8, CachedStatement{out.stmt, {}, -1}).first->second;
      out.cached = true;
    }
    return true;
  }

  static constexpr size_t kCacheSize = 64;

  bool BindAll(const std::vector<Variant>& params, Statement& out) {
    return BindEach(params.size(), [&params](size_t i) -> const Variant& { return params[i]; }, out);
  }
  // Binds count values, the i-th of them value(i), to the statement's parameters in order.
  template <class ValueAt>
  bool BindEach(size_t count, ValueAt value, Statement& out) {
    const int expected = sqlite3_bind_parameter_count(out.stmt);
    if (expected != static_cast<int>(count)) {
      SetError(QStringLiteral("The statement expects %1 values but was given %2").arg(expected).arg(count));
      return false;
    }
    for (int i = 0; i < expected; ++i) {
      // An infinite amount would be stored as Inf and NaN as NULL: the books would hold a total
      // no one can read back. Whatever computed it, the statement is refused and reported.
      const Variant& bound = value(i);
      if (bound.GetType() == Variant::Type::Double && !std::isfinite(bound.DoubleValue())) {
        SetError(QStringLiteral("A number that is not finite cannot be stored (value %1)").arg(i + 1));
        return false;
      }
      if (Bind(out, i + 1, bound) != SQLITE_OK) {
        SetErrorFromDb();
        return false;
      }
    }
    return true;
  }

  // The insert statements already prepared, by table and column names: storing many rows of
  // one shape (an import's entries) finds its statement without writing its text again.
  // Each points into cache and goes when the cache is cleared.
  struct InsertShape {
    QString table;
    std::vector<QString> columns;
    CachedStatement* entry;
  };
  std::vector<InsertShape> inserts;

  CachedStatement* FindInsert(const QString& table, const DatabaseRecord& record) const {
    const auto& columns = record.Columns();
    for (const InsertShape& shape : inserts) {
      if (shape.columns.size() != columns.size() || shape.table != table) continue;
      if (std::equal(columns.begin(), columns.end(), shape.columns.begin(),
                     [](const auto& column, const QString& name) { return column.first == name; })) {
        return shape.entry;
      }
    }
    return nullptr;
  }

  // A statement that writes starts the pending transaction when none is open.
  bool BeginIfWriting(sqlite3_stmt* stmt) {
    if (sqlite3_stmt_readonly(stmt)) return true;
    if (beforeWrite) return beforeWrite(writeOwner);
    if (!sqlite3_get_autocommit(db)) return true;
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
      SetErrorFromDb();
      return false;
    }
    return true;
  }

  // Runs a prepared statement to its end, calling onRow at each row; a false answer ends the
  // run as failed (without an engine error).
  template <class OnRow>
  bool Step(sqlite3_stmt* stmt, OnRow onRow) {
    if (!BeginIfWriting(stmt)) return false;
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) return true;
      if (rc != SQLITE_ROW) {
        SetErrorFromDb();
        return false;
      }
      if (!onRow()) return false;
    }
  }

  // Counts the row's values as the file stores them at least (a byte for each, and a text's or
  // a blob's bytes); false, with the error set, once a select has read more than the bound.
  bool WithinReadBound(sqlite3_stmt* stmt, size_t& read) {
    if (!readBound) return true;
    const int columns = sqlite3_column_count(stmt);
    for (int i = 0; i < columns; ++i) {
      const int type = sqlite3_column_type(stmt, i);
      read += 1 + (type == SQLITE_TEXT || type == SQLITE_BLOB ? size_t(sqlite3_column_bytes(stmt, i)) : 0);
    }
    if (read <= readBound) return true;
    SetError(QStringLiteral("The file \"%1\" gave more data to one query than the %2 MB it holds, and was read no further")
                 .arg(QFileInfo(file).absoluteFilePath())
                 .arg((readBound + (size_t(1) << 20) - 1) >> 20));
    return false;
  }

  // Runs a prepared statement to its end, collecting rows when asked to.
  // With maxRows set, a row beyond it is kept as the sign and the run fails; with maxBytes
  // set, the run fails (with its message) before a value past it is copied.
  // With firstRows set, the run ends as done once it has that many rows.
  bool Run(sqlite3_stmt* stmt, std::vector<std::vector<Variant>>* rows, size_t maxRows = 0, size_t maxBytes = 0,
           size_t firstRows = 0) {
    if (!rows) return Step(stmt, [] { return true; });
    bool sampled = false;
    // Counted at the first row: a statement re-prepared by its first step may have others.
    int columns = -1;
    size_t bytes = 0;
    size_t read = 0;
    return Step(stmt, [&] {
      if (!WithinReadBound(stmt, read)) return false;
      if (columns < 0) columns = sqlite3_column_count(stmt);
      std::vector<Variant> row;
      row.reserve(columns);
      for (int i = 0; i < columns; ++i) {
        if (maxBytes) {
          // The size is asked of text and blobs only: asking it of a number would turn it into text.
          const int type = sqlite3_column_type(stmt, i);
          bytes += kValueOverhead + (type == SQLITE_TEXT || type == SQLITE_BLOB ? size_t(sqlite3_column_bytes(stmt, i)) * 2 : 0);
          if (bytes > maxBytes) {
            SetError(QueryLimits::TooManyBytesMessage(maxBytes));
            return false;
          }
        }
        row.push_back(ColumnValue(stmt, i));
      }
      rows->push_back(std::move(row));
      if (firstRows && rows->size() >= firstRows) {
        sampled = true;
        return false;
      }
      return !maxRows || rows->size() <= maxRows;
    }) || sampled;
  }
  // What a value held in a row costs besides its text: the variant and the string's header.
  static constexpr size_t kValueOverhead = 48;

  void CloseHandle(sqlite3* handle);
  bool WriteRow(const std::vector<RecordSet::ColumnInfo>& columns, const std::vector<Variant>& original,
                const std::vector<Variant>& edited);
};

void SQLiteDatabase::Impl::CloseHandle(sqlite3* handle) {
  if (!handle) return;
  for (auto& [sql, cached] : cache) sqlite3_finalize(cached.stmt);
  for (auto& [sql, stmt] : controls) sqlite3_finalize(stmt);
  inserts.clear();
  cache.clear();
  controls.clear();
  sqlite3_close_v2(handle);
}

bool SQLiteDatabase::Impl::WriteRow(const std::vector<RecordSet::ColumnInfo>& columns,
                                    const std::vector<Variant>& original, const std::vector<Variant>& edited) {
  ClearError();
  QString table;
  for (const auto& c : columns) {
    if (c.table.isEmpty()) continue;
    if (table.isEmpty()) table = c.table;
    if (c.table != table) {
      SetError(QStringLiteral("A row that joins several tables cannot be written back"));
      return false;
    }
  }
  if (table.isEmpty()) {
    SetError(QStringLiteral("The row does not come from a table"));
    return false;
  }
  // The row is found again by its original values; among identical rows (a link table
  // without key) exactly one is changed.
  QStringList sets, matches;
  std::vector<Variant> params;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].table.isEmpty()) continue;
    sets << QuoteIdentifier(columns[i].originColumn) + QStringLiteral(" = ?");
    params.push_back(edited[i]);
  }
  std::vector<Variant> matchParams;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].table.isEmpty()) continue;
    matches << QuoteIdentifier(columns[i].originColumn) + QStringLiteral(" IS ?");
    matchParams.push_back(original[i]);
  }
  params.insert(params.end(), matchParams.begin(), matchParams.end());
  const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = (SELECT rowid FROM %1 WHERE %3 LIMIT 1)")
                          .arg(QuoteIdentifier(table), sets.join(QStringLiteral(", ")),
                               matches.join(QStringLiteral(" AND ")));
  Statement st;
  if (!Prepare(sql, params, st) || !Run(st.stmt, nullptr)) return false;
  if (sqlite3_changes(db) != 1) {
    SetError(QStringLiteral("The row to update was not found in table %1").arg(table));
    return false;
  }
  return true;
}

SQLiteDatabase::SQLiteDatabase(QString file, bool readOnly) : impl_(std::make_shared<Impl>()) {
  impl_->file = std::move(file);
  impl_->readOnly = readOnly;
}

SQLiteDatabase::~SQLiteDatabase() {
  Close();
  impl_->CloseHandle(impl_->parked);
  impl_->parked = nullptr;
}

QString SQLiteDatabase::DatabaseFile() const { return impl_->file; }

void SQLiteDatabase::SetShortColumnNames(bool on) {
  impl_->shortColumnNames = on;
  if (impl_->db) impl_->ApplyColumnNaming();
}

bool SQLiteDatabase::Connect() {
  Impl& d = *impl_;
  d.ClearError();
  if (d.db) return true;
  if (const QString missing = MissingDatabaseWords(d.file); d.file.isEmpty() || !missing.isEmpty()) {
    d.SetError(d.file.isEmpty() ? QStringLiteral("Database file could not be found") : missing);
    return false;
  }
  FileId id;
  if (d.parked) {
    if (IdentifyFile(d.file, &id) && id == d.parkedId) {
      d.db = std::exchange(d.parked, nullptr);
      return true;
    }
    d.CloseHandle(std::exchange(d.parked, nullptr));
  }
  const int flags = (d.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  GuardDatabaseFiles();
  TakeRefusedDatabaseFile();
  const QByteArray path = QFile::encodeName(d.file);
  if (sqlite3_open_v2(path.constData(), &d.db, flags, nullptr) != SQLITE_OK) {
    d.SetErrorFromDb();
    sqlite3_close(d.db);
    d.db = nullptr;
    return false;
  }
  sqlite3_extended_result_codes(d.db, 1);
  // Another program holding the file briefly is waited for, not reported at once.
  sqlite3_busy_timeout(d.db, 2000);
  AddCentsFunction(d.db);
  AddTextFolding(d.db);
  // Reading the schema proves the file is a database at all.
  const char* setup = d.readOnly ? "SELECT count(*) FROM sqlite_master;"
                                 : "SELECT count(*) FROM sqlite_master; PRAGMA journal_mode=DELETE;";
  if (sqlite3_exec(d.db, setup, nullptr, nullptr, nullptr) != SQLITE_OK || !d.ApplyColumnNaming()) {
    d.SetErrorFromDb();
    sqlite3_close(d.db);
    d.db = nullptr;
    return false;
  }
  return true;
}

bool SQLiteDatabase::IsConnected() const { return impl_->db != nullptr; }

bool SQLiteDatabase::CreateDatabaseFile() {
  Impl& d = *impl_;
  d.ClearError();
  if (d.file.isEmpty() || QFileInfo::exists(d.file) || d.readOnly) {
    d.SetError(QStringLiteral("The database file cannot be created"));
    return false;
  }
  QFile f(d.file);
  if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFileMode)) {
    d.SetError(f.errorString());
    return false;
  }
  // An empty file is an empty SQLite database.
  f.close();
  return true;
}

void SQLiteDatabase::SetReadBound(size_t bytes) { impl_->readBound = bytes; }

void SQLiteDatabase::SetStepBound(unsigned long long steps) {
  Impl& d = *impl_;
  d.stepBound = steps;
  if (!d.db) return;
  if (!steps) {
    sqlite3_progress_handler(d.db, 0, nullptr, nullptr);
    return;
  }
  sqlite3_progress_handler(
      d.db, Impl::kStepsCounted,
      [](void* impl) -> int {
        auto& state = *static_cast<Impl*>(impl);
        state.stepsTaken += Impl::kStepsCounted;
        if (state.stepsTaken <= state.stepBound) return 0;
        state.stepBoundHit = true;
        return 1;
      },
      &d);
}

void SQLiteDatabase::Interrupt() {
  if (impl_->db) sqlite3_interrupt(impl_->db);
}

std::unique_ptr<RecordSet> SQLiteDatabase::SQLSelect(const QString& sql, const std::vector<Variant>& params) {
  Impl& d = *impl_;
  d.ClearError();
  Statement st;
  if (!d.Prepare(sql, params, st)) return nullptr;
  std::vector<std::vector<Variant>> rows;
  if (!d.Run(st.stmt, &rows)) return nullptr;
  std::vector<RecordSet::ColumnInfo> read;
  auto result = std::make_unique<RecordSet>(ColumnsOf(st, read), std::move(rows));
  std::weak_ptr<Impl> weak = impl_;
  result->SetRowWriter([weak, owner = d.writeOwner](const auto& cols, const auto& original, const auto& edited) {
    auto impl = weak.lock();
    if (!impl) return false;
    impl->writeOwner = owner;
    return impl->WriteRow(cols, original, edited);
  });
  return result;
}

Variant SelectRow::IdxField(int index) const {
  if (index < 1 || index > FieldCount()) return Variant();
  return ColumnValue(stmt_, index - 1);
}

void SelectRow::AppendText(int index, QByteArray& bytes) const {
  if (const std::optional<QByteArrayView> text = TextBytes(index)) {
    bytes.append(*text);
  } else {
    bytes.append(IdxField(index).StringValue().toUtf8());
  }
}

QString SelectRow::ColumnName(int index) const {
  if (index < 1 || index > FieldCount()) return QString();
  return columns_[size_t(index - 1)].name;
}

std::optional<QByteArrayView> SelectRow::TextBytes(int index) const {
  if (index < 1 || index > FieldCount()) return std::nullopt;
  switch (sqlite3_column_type(stmt_, index - 1)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
    case SQLITE_NULL: return std::nullopt;
    default: {
      // The same bytes ColumnValue decodes.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index - 1));
      return QByteArrayView(text, sqlite3_column_bytes(stmt_, index - 1));
    }
  }
}

bool SQLiteDatabase::SQLSelectEach(const QString& sql, const std::vector<Variant>& params,
                                   const std::function<void(const SelectRow&)>& each) {
  Impl& d = *impl_;
  d.ClearError();
  Statement st;
  if (!d.Prepare(sql, params, st)) return false;
  // The columns are known at the first row: a statement re-prepared by its first step may
  // have others.
  std::vector<RecordSet::ColumnInfo> read;
  const std::vector<RecordSet::ColumnInfo>* columns = nullptr;
  size_t bytes = 0;
  return d.Step(st.stmt, [&] {
    if (!d.WithinReadBound(st.stmt, bytes)) return false;
    if (!columns) columns = &ColumnsOf(st, read);
    each(SelectRow(st.stmt, *columns));
    return true;
  });
}

struct SelectCursor::State {
  std::shared_ptr<SQLiteDatabase::Impl> impl;
  Statement st;
  std::vector<RecordSet::ColumnInfo> read;
  const std::vector<RecordSet::ColumnInfo>* columns = nullptr;
  size_t bytes = 0;  // read so far, for the read bound
  bool done = false;
};

SelectCursor::SelectCursor(std::unique_ptr<State> state) : state_(std::move(state)) {}
SelectCursor::~SelectCursor() = default;

long long SelectCursor::Next(size_t rows, const std::function<void(const SelectRow&)>& each) {
  State& s = *state_;
  SQLiteDatabase::Impl& d = *s.impl;
  d.ClearError();
  if (s.done) return 0;
  long long handed = 0;
  for (;;) {
    if (rows && size_t(handed) >= rows) return handed;
    const int rc = sqlite3_step(s.st.stmt);
    if (rc == SQLITE_DONE) {
      s.done = true;
      return handed;
    }
    if (rc != SQLITE_ROW) {
      d.SetErrorFromDb();
      s.done = true;
      return -1;
    }
    if (!d.WithinReadBound(s.st.stmt, s.bytes)) {
      s.done = true;
      return -1;
    }
    if (!s.columns) s.columns = &ColumnsOf(s.st, s.read);
    each(SelectRow(s.st.stmt, *s.columns));
    ++handed;
  }
}

std::unique_ptr<SelectCursor> SQLiteDatabase::SQLSelectCursor(const QString& sql, const std::vector<Variant>& params) {
  Impl& d = *impl_;
  d.ClearError();
  auto state = std::make_unique<SelectCursor::State>();
  state->impl = impl_;
  if (!d.PrepareUnbound(sql.toUtf8(), state->st, false) || !d.BindAll(params, state->st)) return nullptr;
  // A statement that writes is no select to read in runs.
  if (!sqlite3_stmt_readonly(state->st.stmt)) {
    d.SetError(QStringLiteral("Only a query that reads data can be read in runs"));
    return nullptr;
  }
  return std::unique_ptr<SelectCursor>(new SelectCursor(std::move(state)));
}

namespace {

// While a read-only statement is compiled and run, only reading tables and calling functions
// is allowed; anything else makes SQLite refuse the statement.
int ReadOnlyAuthorizer(void* denied, int action, const char*, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    default:
      *static_cast<bool*>(denied) = true;
      return SQLITE_DENY;
  }
}

// The authorizer for as long as the guard lives.
class AuthorizerGuard {
public:
  AuthorizerGuard(sqlite3* db, bool* denied) : db_(db) { sqlite3_set_authorizer(db_, ReadOnlyAuthorizer, denied); }
  ~AuthorizerGuard() { sqlite3_set_authorizer(db_, nullptr, nullptr); }
  AuthorizerGuard(const AuthorizerGuard&) = delete;
  AuthorizerGuard& operator=(const AuthorizerGuard&) = delete;

private:
  sqlite3* db_;
};

const QString kReadOnlyRefusal = QStringLiteral("Only a query that reads data can be run here");

}  // namespace

QString QueryLimits::TooManyRowsMessage(size_t maxRows) {
  return QStringLiteral("The report query gave more than %1 rows and was stopped").arg(maxRows);
}

QString QueryLimits::TooLargeValueMessage(size_t maxValueBytes) {
  return QStringLiteral("The report query made a value larger than %1 MB and was stopped").arg(maxValueBytes >> 20);
}

QString QueryLimits::TooManyBytesMessage(size_t maxBytes) {
  return QStringLiteral("The report query gave more than %1 MB of data and was stopped").arg(maxBytes >> 20);
}

bool QueryLimits::IsLimitMessage(const QString& message) const {
  return message == kStoppedMessage || message == TooManyRowsMessage(maxRows) ||
         message == TooLargeValueMessage(maxValueBytes) || message == TooManyBytesMessage(maxBytes) ||
         message == TooManyBytesMessage(maxStoredBytes);
}

namespace {
// The engine calls the handler every this many virtual machine steps: often enough to stop
// within a few milliseconds, rarely enough to cost nothing measurable.
constexpr int kProgressSteps = 10000;

// Installs the limits' stop test as the handle's progress handler while the query runs.
class ProgressGuard {
public:
  ProgressGuard(sqlite3* db, const QueryLimits& limits, bool* stopped) : db_(db), limits_(limits), stopped_(stopped) {
    if (limits_.stop) sqlite3_progress_handler(db_, kProgressSteps, &ProgressGuard::Check, this);
  }
  ~ProgressGuard() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
  ProgressGuard(const ProgressGuard&) = delete;
  ProgressGuard& operator=(const ProgressGuard&) = delete;

private:
  static int Check(void* self) {
    auto* guard = static_cast<ProgressGuard*>(self);
    // An exception must not unwind through the engine's frames.
    try {
      if (guard->limits_.stop()) *guard->stopped_ = true;
    } catch (...) {
      *guard->stopped_ = true;
    }
    return *guard->stopped_ ? 1 : 0;
  }
  sqlite3* db_;
  const QueryLimits& limits_;
  bool* stopped_;
};
}  // namespace

bool SQLiteDatabase::RunReadOnly(const QString& sql, const QueryLimits& limits,
                                 const std::function<bool(sqlite3_stmt*)>& onRow,
                                 std::vector<RecordSet::ColumnInfo>* columns) {
  Impl& d = *impl_;
  d.ClearError();
  if (!d.db) {
    d.SetError(QStringLiteral("The database is not open"));
    return false;
  }
  bool denied = false;
  AuthorizerGuard guard(d.db, &denied);
  const QByteArray utf8 = sql.toUtf8();
  Statement st;  // never cached: the authorizer only judges a statement while it is compiled
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(d.db, utf8.constData(), static_cast<int>(utf8.size()), &st.stmt, &tail) != SQLITE_OK) {
    if (denied) {
      d.SetError(kReadOnlyRefusal + QStringLiteral(" (") + Text(sqlite3_errmsg(d.db)) + u')');
    } else {
      d.SetErrorFromDb();
    }
    return false;
  }
  if (!st.stmt) {
    d.SetError(QStringLiteral("There is no SQL statement to run"));
    return false;
  }
  if (tail && *tail) {
    // Only blanks, ";" and comments may follow the statement.
    Statement rest;
    if (sqlite3_prepare_v2(d.db, tail, -1, &rest.stmt, nullptr) != SQLITE_OK || rest.stmt) {
      d.SetError(QStringLiteral("Only one SQL statement can be run at a time"));
      return false;
    }
  }
  if (!sqlite3_stmt_readonly(st.stmt)) {
    d.SetError(kReadOnlyRefusal);
    return false;
  }
  bool stopped = false;
  bool ran = false;
  bool sampled = false;
  bool tooMany = false;
  {
    ProgressGuard progress(d.db, limits, &stopped);
    // The engine itself refuses to make a longer value (zeroblob(1e9) is one step of it); the
    // bound is the connection's only while the query runs.
    const int length = limits.maxValueBytes
                           ? sqlite3_limit(d.db, SQLITE_LIMIT_LENGTH, int(std::min<size_t>(limits.maxValueBytes, INT_MAX)))
                           : -1;
    size_t rows = 0;
    size_t read = 0;
    ran = d.Step(st.stmt, [&] {
      if (!d.WithinReadBound(st.stmt, read)) return false;
      if (limits.maxRows && ++rows > limits.maxRows) {
        tooMany = true;
        return false;
      }
      if (!onRow(st.stmt)) return false;
      if (limits.firstRows && rows >= limits.firstRows) {
        sampled = true;
        return false;
      }
      return true;
    }) || sampled;
    if (length >= 0) sqlite3_limit(d.db, SQLITE_LIMIT_LENGTH, length);
  }
  if (stopped) {
    d.SetError(QueryLimits::kStoppedMessage);
    return false;
  }
  if (!ran) {
    if (denied) d.SetError(kReadOnlyRefusal + QStringLiteral(" (") + d.errorMessage + u')');
    if (tooMany) d.SetError(QueryLimits::TooManyRowsMessage(limits.maxRows));
    if (limits.maxValueBytes && d.errorCode == SQLITE_TOOBIG) d.SetError(QueryLimits::TooLargeValueMessage(limits.maxValueBytes));
    return false;
  }
  if (columns) *columns = ReadColumns(st.stmt);
  return true;
}

std::unique_ptr<RecordSet> SQLiteDatabase::SQLSelectReadOnly(const QString& sql, const QueryLimits& limits) {
  Impl& d = *impl_;
  std::vector<std::vector<Variant>> rows;
  std::vector<RecordSet::ColumnInfo> columns;
  // Counted at the first row: a statement re-prepared by its first step may have others.
  int count = -1;
  size_t bytes = 0;
  const bool ran = RunReadOnly(
      sql, limits,
      [&](sqlite3_stmt* stmt) {
    if (count < 0) count = sqlite3_column_count(stmt);
    std::vector<Variant> row;
    row.reserve(count);
    for (int i = 0; i < count; ++i) {
      if (limits.maxBytes) {
        // The size is asked of text and blobs only: asking it of a number would turn it into text.
        const int type = sqlite3_column_type(stmt, i);
        bytes += Impl::kValueOverhead +
                 (type == SQLITE_TEXT || type == SQLITE_BLOB ? size_t(sqlite3_column_bytes(stmt, i)) * 2 : 0);
        if (bytes > limits.maxBytes) {
          d.SetError(QueryLimits::TooManyBytesMessage(limits.maxBytes));
          return false;
        }
      }
      row.push_back(ColumnValue(stmt, i));
    }
    rows.push_back(std::move(row));
    return true;
      },
      &columns);
  if (!ran) return nullptr;
  return std::make_unique<RecordSet>(std::move(columns), std::move(rows));
}

bool SQLiteDatabase::SQLSelectReadOnlyEach(const QString& sql, const QueryLimits& limits,
                                           const std::function<bool(const SelectRow&)>& each) {
  Impl& d = *impl_;
  // Read at the first row: a statement re-prepared by its first step may have others.
  std::vector<RecordSet::ColumnInfo> columns;
  bool known = false;
  size_t bytes = 0;
  return RunReadOnly(sql, limits, [&](sqlite3_stmt* stmt) {
    if (!known) {
      columns = ReadColumns(stmt);
      known = true;
    }
    if (limits.maxStoredBytes) {
      for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        // The size is asked of text and blobs only: asking it of a number would turn it into text.
        const int type = sqlite3_column_type(stmt, i);
        bytes += 1 + (type == SQLITE_TEXT || type == SQLITE_BLOB ? size_t(sqlite3_column_bytes(stmt, i))
                      : type == SQLITE_NULL                      ? 0
                                                                 : 8);
      }
      if (bytes > limits.maxStoredBytes) {
        d.SetError(QueryLimits::TooManyBytesMessage(limits.maxStoredBytes));
        return false;
      }
    }
    return each(SelectRow(stmt, columns));
  });
}

void SQLiteDatabase::SQLExecute(const QString& sql, const std::vector<Variant>& params) {
  Impl& d = *impl_;
  d.ClearError();
  Statement st;
  if (d.Prepare(sql, params, st)) d.Run(st.stmt, nullptr);
}

void SQLiteDatabase::InsertRecord(const QString& table, const DatabaseRecord& record) {
  Impl& d = *impl_;
  d.ClearError();
  const auto& columns = record.Columns();
  Statement st;
  if (d.db) {
    if (CachedStatement* known = d.FindInsert(table, record)) {
      st.stmt = known->stmt;
      st.cached = true;
      st.entry = known;
    }
  }
  if (!st.stmt) {
    // Built as bytes: the same table and columns give the same text, so the prepared
    // statement is found again in the cache.
    const auto quote = [](QByteArray& sql, const QString& name) {
      QByteArray n = name.toUtf8();
      n.replace('"', "\"\"");
      sql += '"';
      sql += n;
      sql += '"';
    };
    QByteArray sql = "INSERT INTO ";
    quote(sql, table);
    if (columns.empty()) {
      sql += " DEFAULT VALUES";
    } else {
      sql += " (";
      for (size_t i = 0; i < columns.size(); ++i) {
        if (i) sql += ',';
        quote(sql, columns[i].first);
      }
      sql += ") VALUES (?";
      for (size_t i = 1; i < columns.size(); ++i) sql += ",?";
      sql += ')';
    }
    if (!d.PrepareUnbound(sql, st)) return;
    if (st.cached) {
      std::vector<QString> names;
      names.reserve(columns.size());
      for (const auto& column : columns) names.push_back(column.first);
      d.inserts.push_back({table, std::move(names), st.entry});
    }
  }
  if (d.BindEach(columns.size(), [&columns](size_t i) -> const Variant& { return columns[i].second; }, st)) {
    d.Run(st.stmt, nullptr);
  }
}

void SQLiteDatabase::Commit() {
  Impl& d = *impl_;
  d.ClearError();
  if (!d.db || sqlite3_get_autocommit(d.db)) return;
  if (sqlite3_exec(d.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) d.SetErrorFromDb();
}

void SQLiteDatabase::Rollback() {
  Impl& d = *impl_;
  d.ClearError();
  if (!d.db || sqlite3_get_autocommit(d.db)) return;
  if (sqlite3_exec(d.db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) d.SetErrorFromDb();
}

void SQLiteDatabase::Close() {
  Impl& d = *impl_;
  if (!d.db) return;
  // Whatever is still pending when the file closes without a commit is discarded.
  if (!sqlite3_get_autocommit(d.db)) sqlite3_exec(d.db, "ROLLBACK", nullptr, nullptr, nullptr);
  // An idle handle holds no lock on the file; it waits for the next Connect.
  if (IdentifyFile(d.file, &d.parkedId)) {
    d.parked = std::exchange(d.db, nullptr);
  } else {
    d.CloseHandle(std::exchange(d.db, nullptr));
  }
}

bool SQLiteDatabase::InTransaction() const { return impl_->db && !sqlite3_get_autocommit(impl_->db); }

void SQLiteDatabase::SetBeforeWrite(std::function<bool(const void*)> hook) { impl_->beforeWrite = std::move(hook); }

void SQLiteDatabase::SetWriteOwner(const void* owner) { impl_->writeOwner = owner; }

bool SQLiteDatabase::ExecControl(const QByteArray& sql) {
  Impl& d = *impl_;
  if (!d.db) {
    d.SetError(QStringLiteral("The database is not open"));
    return false;
  }
  sqlite3_stmt*& stmt = d.controls[sql];
  if (!stmt && sqlite3_prepare_v2(d.db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
    d.SetErrorFromDb();
    d.controls.erase(sql);
    return false;
  }
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE) d.SetErrorFromDb();
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE;
}

bool SQLiteDatabase::Error() const { return impl_->error; }

int SQLiteDatabase::ErrorCode() const { return impl_->errorCode; }

QString SQLiteDatabase::ErrorMessage() const { return impl_->errorMessage; }

void SQLiteDatabase::MarkError(const QString& message) { impl_->SetError(message); }

void SQLiteDatabase::ClearError() { impl_->ClearError(); }

QString SQLiteDatabase::QuoteIdentifier(const QString& name) {
  QString quoted;
  quoted.reserve(name.size() + 2);
  quoted += u'"';
  for (const QChar c : name) {
    if (c == u'"') quoted += u'"';
    quoted += c;
  }
  quoted += u'"';
  return quoted;
}

}  // namespace platform
