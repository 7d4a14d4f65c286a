#include "app/VersionRecords.h"

#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "platform/Variant.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace VersionRecords {

QString AppVersion;
QString DBVersion;

VersionSettings BuildVersion() {
  return {TABRIX_VERSION_MAJOR, TABRIX_VERSION_MINOR, TABRIX_VERSION_PATCH, TABRIX_STAGE_CODE,
          TABRIX_NON_RELEASE};
}

QString AppVersionStage(const VersionSettings& v) {
  QString text = QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.patch);
  static const char* const kStageLetters[] = {"d", "a", "b"};
  if (v.stageCode >= 0 && v.stageCode <= 2) {
    text += QLatin1String(kStageLetters[v.stageCode]) + QString::number(v.nonRelease);
  }
  return text;
}

QString VersionText() { return QStringLiteral("Tabrix ") + AppVersionStage(BuildVersion()); }

namespace {

const QString kSelectVersion = QStringLiteral("SELECT version FROM sys_config WHERE config_type = ?");

void InsertVersionRow(Connection& conn, const QString& type, const QString& version) {
  platform::DatabaseRecord row;
  row.Column(QStringLiteral("config_type"), type);
  row.Column(QStringLiteral("version"), version);
  conn.Insert(QStringLiteral("sys_config"), row);
}

void UpdateVersionRow(Connection& conn, const QString& version) {
  conn.results->Edit();
  conn.results->SetField(QStringLiteral("version"), version);
  conn.results->Update();
}

// The statements that bring a schema of the given version, in tenths, one step further.
std::vector<QString> UpgradeStep(int tenths) {
  switch (tenths) {
    case 30:
      return {QStringLiteral("ALTER TABLE entry ADD discount_total double"),
              QStringLiteral("ALTER TABLE entry ADD tax_total double"),
              QStringLiteral("ALTER TABLE entry ADD entry_total double")};
    case 31:
      return {QStringLiteral("ALTER TABLE tax ADD tax_shipping_flg varchar")};
    default:
      return {};
  }
}

// Indexes on the columns by which records look up their children; without them every
// child lookup of a customer or an entry reads the whole child table. Made on every opening,
// so a file of any version gets them; IF NOT EXISTS makes the step quiet when they are there.
void MakeLookupIndexes(Connection& conn) {
  const char* const indexes[][2] = {{"tax_relation", "entry_id"},   {"entry_time_log", "entry_id"},
                                    {"entry", "project_id"},        {"contact", "customer_id"},
                                    {"cust_custom_field", "customer_id"}, {"discount", "customer_id"},
                                    {"project", "customer_id"},     {"invoice", "customer_id"}};
  for (const auto& [table, column] : indexes) {
    conn.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_%1_%2 ON %1 (%2)")
                     .arg(QLatin1String(table), QLatin1String(column)));
  }
}

}  // namespace

void CheckAppVersion() {
  const QString method = QStringLiteral("App.CheckAppVersion");
  SharedLibrary::MethodEnter(method);
  AppVersion.clear();
  AppVersion = AppVersionStage(BuildVersion());
  Connection conn(method);
  conn.Open();
  const QString type = QStringLiteral("APP VERSION");
  const QString stored = conn.QuerySingle(kSelectVersion, {type}).StringValue();
  // The row follows the running application, older or newer.
  if (!conn.HasResults()) {
    InsertVersionRow(conn, type, AppVersion);
  } else if (stored.compare(AppVersion, Qt::CaseInsensitive) != 0) {
    UpdateVersionRow(conn, AppVersion);
  }
  conn.Close();
  SharedLibrary::MethodLeave(method);
}

void CheckDBVersion() {
  const QString method = QStringLiteral("App.CheckDBVersion");
  SharedLibrary::MethodEnter(method);
  DBVersion = CurrentDBVersion;
  Connection conn(method);
  conn.Open();
  const QString type = QStringLiteral("DB VERSION");
  const QString stored = conn.QuerySingle(kSelectVersion, {type}).StringValue();
  constexpr int kCurrentTenths = 32;
  if (!conn.HasResults()) {
    // A file without the row was made with the current schema.
    InsertVersionRow(conn, type, DBVersion);
  } else if (stored.compare(DBVersion, Qt::CaseInsensitive) != 0) {
    // Counted in whole tenths, so a stored 3.0 visits exactly 3.0 and 3.1.
    const double number = platform::LeadingNumber(stored);
    const int storedTenths = static_cast<int>(std::clamp(std::floor(number * 10 + 1e-9), -1.0, 99.0));
    if (storedTenths < kCurrentTenths) {
      // A step that fails (its column exists already) does not stop the walk.
      for (int v = std::max(storedTenths, 0); v < kCurrentTenths; ++v) {
        for (const QString& statement : UpgradeStep(v)) conn.Execute(statement);
      }
      UpdateVersionRow(conn, DBVersion);
    }
  }
  MakeLookupIndexes(conn);
  conn.Close();
  SharedLibrary::MethodLeave(method);
}

}  // namespace VersionRecords
