#pragma once
// The names of customers by their rows in the customer table, for a list that keeps each
// customer's row rather than its name and shows the names of the rows on screen: a list of a
// million customers then holds no name it does not show.
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

namespace platform {
class SQLiteDatabase;
}

class CustomerNames {
public:
  // file: the business database. Read on a read-only connection of the reader's own; while a
  // transaction is pending on the business's connection (whose changes that one alone sees)
  // through it instead, unless ownOnly (a reader on a thread beside the window's).
  explicit CustomerNames(QString file, bool ownOnly = false);
  ~CustomerNames();
  CustomerNames(const CustomerNames&) = delete;
  CustomerNames& operator=(const CustomerNames&) = delete;

  // The names of the rows, in their order; empty for a row no longer in the table. False, with
  // every name empty and the engine's message in failure, when the table could not be read.
  bool Read(const std::vector<qint64>& rows, std::vector<QString>& names, QString* failure = nullptr);
  // The names of rows first to end - 1 of a list's rows, for the page it shows: one that cannot
  // be read leaves them blank, and is written to the debug log once for this reader.
  std::vector<QString> OfPage(const std::vector<qint64>& rows, size_t first, size_t end);

private:
  QString file_;
  bool ownOnly_;
  std::unique_ptr<platform::SQLiteDatabase> db_;
  bool failureWritten_ = false;
};
