/*
 * Looks up customer names by row number in batches and puts them back in the order asked for.
 * OfPage cuts the visible rows out of a list and hands them to Read, which chooses between a
 * connection of its own, opened on first use and kept in db_, and the business's shared one.
 */
#include "records/CustomerNames.h"

#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "platform/SQLiteDatabase.h"

#include <QHash>
#include <algorithm>

namespace {

// Rows looked up by one statement.
constexpr size_t kRowsAStatement = 256;

// Builds one question mark per row, so 3 rows give "IN (?, ?, ?)". It writes the first mark
// unconditionally, hence rows must be at least 1.
QString Statement(size_t rows) {
  QString sql = QStringLiteral("SELECT rowid, customer_name FROM customer WHERE rowid IN (?");
  sql.reserve(sql.size() + qsizetype(rows) * 3);
  for (size_t i = 1; i < rows; ++i) sql += QStringLiteral(", ?");
  return sql + u')';
}

}  // namespace

CustomerNames::CustomerNames(QString file, bool ownOnly) : file_(std::move(file)), ownOnly_(ownOnly) {}

CustomerNames::~CustomerNames() = default;

bool CustomerNames::Read(const std::vector<qint64>& rows, std::vector<QString>& names, QString* failure) {
  names.assign(rows.size(), QString());
  QHash<qint64, size_t> at;
  at.reserve(qsizetype(std::min(rows.size(), kRowsAStatement)));
  // Decided anew on each call, since a transaction may begin or end between two pages.
  const bool beside = ownOnly_ || ConnectionController::OwnReadersSeeEverything();
  if (beside && !db_) {
    db_ = std::make_unique<platform::SQLiteDatabase>(file_, true);
    if (file_.isEmpty() || !db_->Connect()) {
      if (failure) *failure = db_->ErrorMessage();
      // Dropped after a failed connect, so the next call tries again instead of using a dead
      // connection.
      db_.reset();
      return false;
    }
  }
  // 600 rows take three statements, of 256, 256 and 88 rows.
  for (size_t first = 0; first < rows.size(); first += kRowsAStatement) {
    const size_t count = std::min(kRowsAStatement, rows.size() - first);
    std::vector<platform::Variant> params;
    params.reserve(count);
    at.clear();
    for (size_t i = first; i < first + count; ++i) {
      params.emplace_back(std::int64_t(rows[i]));
      // The database may return rows in any order, so each row number remembers its place in
      // names; a row that does not come back keeps its empty name.
      at.insert(rows[i], i);
    }
    const auto take = [&](const platform::SelectRow& row) {
      if (const auto found = at.constFind(row.IdxField(1).Int64Value()); found != at.cend()) {
        names[*found] = row.IdxField(2).StringValue();
      }
    };
    QString why;
    if (beside) {
      if (!db_->SQLSelectEach(Statement(count), params, take) || db_->Error()) why = db_->ErrorMessage();
    } else {
      Connection conn(QStringLiteral("CustomerNames.Read"));
      if (!conn.Open()) {
        why = QStringLiteral("Error connecting to database to load Customers");
      } else {
        if (conn.QueryEach(Statement(count), params, take) < 0 || conn.Error()) why = conn.GetErrorMessage();
        conn.Close();
      }
    }
    if (!why.isEmpty()) {
      // Clears what earlier batches filled in: if the third of those statements fails, the 512
      // names before it go too.
      names.assign(rows.size(), QString());
      if (failure) *failure = why;
      return false;
    }
  }
  return true;
}

std::vector<QString> CustomerNames::OfPage(const std::vector<qint64>& rows, size_t first, size_t end) {
  // An end past the list is cut to its size; a page that starts at or beyond it gives no names at
  // all.
  end = std::min(end, rows.size());
  std::vector<QString> names;
  if (first >= end) return names;
  QString failure;
  if (!Read(std::vector<qint64>(rows.begin() + qsizetype(first), rows.begin() + qsizetype(end)), names, &failure) &&
      !failureWritten_) {
    failureWritten_ = true;
    SharedLibrary::WriteDebug(QStringLiteral("The customers' names could not be read: ") + failure);
  }
  return names;
}
