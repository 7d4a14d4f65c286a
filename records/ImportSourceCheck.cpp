#include "records/ImportSourceCheck.h"

#include "db/DatabaseCopy.h"
#include "platform/RecordSet.h"
#include "platform/SQLiteDatabase.h"

#include <QFileInfo>
#include <QSet>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace ImportSourceCheck {

namespace {

// The tables and columns ImportMappingWX reads; a column it reads that the file lacks would
// end the copy half way.
const std::vector<std::pair<QString, QStringList>>& Expected() {
  static const std::vector<std::pair<QString, QStringList>> tables = {
      {QStringLiteral("customer"),
       {"businessname", "notes", "cardtype", "cardnum", "cardexp", "username", "billbyemail", "discount", "street",
        "street2", "city", "state", "zipcode", "country", "contactname", "phone", "fax", "email", "webpage"}},
      {QStringLiteral("preferences"), {"prefname", "value"}},
      {QStringLiteral("entries"),
       {"thedate", "entrynum", "businessname", "amount", "type", "hours", "time", "taxrate", "description",
        "username", "invoicenum"}},
      {QStringLiteral("users"), {"username", "addedby"}},
      {QStringLiteral("frequent"), {"item", "amount", "ordering"}},
  };
  return tables;
}

}  // namespace

Found Look(const QString& file, QString* why) {
  // SQLite takes an empty file for an empty database.
  const QFileInfo info(file);
  if (!info.isFile() || info.size() == 0) return Found::NoBusiness;
  // Every page read, through the layer that tells a refused read from damage.
  switch (DatabaseCopy::CheckNow(file, DatabaseCopy::Check::Pages, why)) {
    case DatabaseCopy::Found::Unreadable: return Found::Unreadable;
    case DatabaseCopy::Found::Damaged: return Found::NoBusiness;
    case DatabaseCopy::Found::Whole: break;
  }
  platform::SQLiteDatabase db(file, true);
  // A failure after the pages were read whole is one of reading (the disk or its mount went
  // meanwhile), unless the engine calls it damage.
  const auto failed = [&] {
    const int primary = db.ErrorCode() & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return Found::NoBusiness;
    *why = db.ErrorMessage() + QStringLiteral(" reading ") + file;
    return Found::Unreadable;
  };
  if (!db.Connect()) return failed();
  for (const auto& [table, columns] : Expected()) {
    const auto rows = db.SQLSelect(QStringLiteral("SELECT lower(name) FROM pragma_table_info(?)"), {table});
    if (db.Error() || !rows) return failed();
    QSet<QString> present;
    for (rows->MoveFirst(); !rows->AtEnd(); rows->MoveNext()) present.insert(rows->IdxField(1).StringValue());
    for (const QString& column : columns) {
      if (!present.contains(column)) return Found::NoBusiness;
    }
  }
  db.Close();
  return Found::Business;
}

}  // namespace ImportSourceCheck
