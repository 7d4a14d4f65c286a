#pragma once
// Finding installations of the sibling product Wexlor 2.8 and the businesses they keep. An
// installation is a folder holding, side by side, the Wexlor application item (a file, or a
// folder ending ".app", whose name contains "wexlor") and the data folder "Account Info",
// in which a business folder holds "Account Database.db". Names compare ignoring case: the
// sibling's files come from a case-insensitive disk.
//
// The search roots on Linux: ~/Applications, the XDG desktop folder and the XDG documents
// folder (the places where a copied Mac installation lands). Folder paths are written with a
// trailing "/" in display names.
#include <QFileInfo>
#include <QString>
#include <atomic>
#include <functional>
#include <vector>

namespace WexlorInstallations {

inline const QString SearchText = QStringLiteral("wexlor");
inline const QString DataFolderName = QStringLiteral("Account Info");
inline const QString DatabaseName = QStringLiteral("Account Database.db");
inline const QString OlderDatabaseName = QStringLiteral("Account Database");
inline const QString NoneFoundRow = QStringLiteral("No Wexlor instances found.  Use Manual Find.");
inline constexpr int DepthLimit = 5;

struct Roots {
  QString applications, desktop, documents;  // absolute paths
  // ~/Applications, the desktop and documents folders of the user.
  static Roots Standard();
};

// One row of the installations list: the display name and the item the data folder lies beside.
struct Installation {
  QString displayName;
  QString sourcePath;
};

// One business of an installation: its name (setting PrefCompany) and its database file;
// for a file that cannot be read as it is, why (and no name).
struct Business {
  QString name;
  QString databaseFile;
  QString problem;
};

// Why a business's database cannot be read as it is, before anything opens it: not a file
// (a FIFO, whose opening would wait for a writer for ever, a device such as /dev/zero, a
// folder), or a file beside the journal of a change never finished, which a read-only copy
// cannot put right. Empty for a file that can be read.
QString Unreadable(const QString& databaseFile);

// The root folders' paths replaced by "Applications - ", "Desktop - ", "Documents - ",
// then one trailing separator dropped.
QString GetDisplayPathName(const QString& path, const Roots& roots);
// Whether the search may enter the folder: a real (not linked), visible, readable folder
// that is neither a data folder nor an application package.
bool ValidToSearch(const QFileInfo& folder);
// The child of that name (letter case ignored); an empty path when there is none.
QString FindChild(const QString& folder, const QString& name);

// Searches one folder and, below it, folders to the depth limit; reports each installation
// folder's first application item in visiting order. Checks stop after every item.
void SearchFolder(const QString& folder, int depth, const Roots& roots, const std::atomic<bool>& stop,
                  const std::function<void(const Installation&)>& found);

// The businesses of the installation whose source path is given (the data folder beside it),
// in listing order; a database that cannot be read is listed with an empty name, one that is
// Unreadable with its problem.
std::vector<Business> ListBusinesses(const QString& sourcePath);

// The data folder for an item the user chose: "Account Info" beside it, else three folders
// up; empty when there is none.
QString ManualFindDataFolder(const QString& chosenItem);
// Manual Find over the chosen item: reports the installation once, when its first current
// business is met, and shows "Newer version of Wexlor is required" for each business of an
// older version, in listing order.
void ManualFind(const QString& chosenItem, const Roots& roots,
                const std::function<void(const Installation&)>& found);

}  // namespace WexlorInstallations
