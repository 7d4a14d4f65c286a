#pragma once
// The two version rows of a business database (table "sys_config"): the application that
// last opened it, and the schema version, with the upgrade of an older schema.
#include <QString>

namespace VersionRecords {

// The application's version settings, fixed at build time.
struct VersionSettings {
  int major = 0;
  int minor = 0;
  int patch = 0;
  int stageCode = 3;  // 0 development, 1 alpha, 2 beta, 3 final
  int nonRelease = 0;
};
VersionSettings BuildVersion();
// "3.2.1" for a final version, "3.2.0b4" for beta 4, "3.2.0d12" in development.
QString AppVersionStage(const VersionSettings& version);

// The running application's name and version for headings and logs: "Tabrix 1.0.0".
QString VersionText();

// The schema version this system writes.
inline const QString CurrentDBVersion = QStringLiteral("3.2");

// The running application's version; empty until the first business is opened.
extern QString AppVersion;
// The schema version; empty until the first check.
extern QString DBVersion;

// Makes the row "APP VERSION" of the open business equal to the running version.
void CheckAppVersion();
// Upgrades an older schema of the open business and records "DB VERSION" as current.
void CheckDBVersion();

}  // namespace VersionRecords
