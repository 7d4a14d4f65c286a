#include "records/ImportSourceCheck.h"

#include "platform/RecordSet.h"
#include "platform/SQLiteDatabase.h"

#include <QFileInfo>
#include <QSet>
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

bool IsWexlorBusiness(const QString& file) {
  // SQLite takes an empty file for an empty database.
  const QFileInfo info(file);
  if (!info.isFile() || info.size() == 0) return false;
  platform::SQLiteDatabase db(file, true);
  if (!db.Connect()) return false;
  const auto check = db.SQLSelect(QStringLiteral("PRAGMA quick_check"));
  if (db.Error() || !check || check->RecordCount() != 1) return false;
  check->MoveFirst();
  if (check->IdxField(1).StringValue() != QLatin1String("ok")) return false;
  for (const auto& [table, columns] : Expected()) {
    const auto rows = db.SQLSelect(QStringLiteral("SELECT lower(name) FROM pragma_table_info(?)"), {table});
    if (db.Error() || !rows) return false;
    QSet<QString> present;
    for (rows->MoveFirst(); !rows->AtEnd(); rows->MoveNext()) present.insert(rows->IdxField(1).StringValue());
    for (const QString& column : columns) {
      if (!present.contains(column)) return false;
    }
  }
  db.Close();
  return true;
}

}  // namespace ImportSourceCheck
