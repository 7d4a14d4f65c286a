/*
 * Finds Wexlor installations on disk and lists the businesses in them for import. SearchFolder
 * walks down a folder tree and reports the application items beside a data folder that holds a
 * business; ManualFind starts from one chosen item and reports the data folder itself.
 * ListBusinesses looks for the data folder beside the path it is given, which suits both kinds of
 * result, and asks Unreadable about each database before opening it. Names of folders and
 * databases are matched through a listing, whatever their letter case.
 */
#include "records/WexlorInstallations.h"

#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace WexlorInstallations {

namespace {
// Hidden and system items are listed too, so callers filter for themselves; without QDir::System,
// Qt would leave out FIFOs, devices and dangling links. The sorting by name sets the order in
// which businesses and results appear.
QFileInfoList Children(const QString& folder) {
  return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                    QDir::Name | QDir::IgnoreCase);
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString WithSeparator(const QString& path) { return path.endsWith(u'/') ? path : path + u'/'; }

// A business folder of a data folder: a visible, readable folder not named with a dot.
bool IsBusinessFolder(const QFileInfo& child) {
  // isDir follows links, so a linked business folder is accepted here, although SearchFolder never
  // walks through a link.
  return child.exists() && child.isDir() && !child.isHidden() && child.isReadable() &&
         !child.fileName().startsWith(u'.');
}

// Empty unless the item is a regular file or a link to one. DatabaseItem is the wider test: it
// keeps odd items so that ListBusinesses can show why they cannot be read.
QString CurrentDatabase(const QString& businessFolder) {
  const QString file = FindChild(businessFolder, DatabaseName);
  return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

// The item of that name, whatever it is: a FIFO or a device is named too, not left out.
QString DatabaseItem(const QString& businessFolder) {
  const QString item = FindChild(businessFolder, DatabaseName);
  // exists() follows a link and is false for a dangling one; the isSymLink test keeps that item in
  // the list.
  return !item.isEmpty() && (QFileInfo(item).exists() || QFileInfo(item).isSymLink()) ? item : QString();
}
}  // namespace

// Answers with the reason a database cannot be imported, worded for the user, or an empty string
// when none was found. It must run before the file is opened, since opening a FIFO can wait
// endlessly for a writer.
QString Unreadable(const QString& databaseFile) {
  const QFileInfo item(databaseFile);
  const QString link = item.isSymLink() ? QStringLiteral(" (a link to %1)").arg(item.symLinkTarget()) : QString();
  struct stat st {};
  // stat follows links, so the type tested below is that of the target, and the link text only
  // adds where it leads. A dangling link ends in ENOENT as well.
  if (::stat(QFile::encodeName(databaseFile).constData(), &st) != 0) {
    // A file that is not there is refused as no business by the reading itself.
    if (errno == ENOENT) return QString();
    return QStringLiteral("it cannot be looked at%1: %2").arg(link, QString::fromLocal8Bit(std::strerror(errno)));
  }
  if (S_ISFIFO(st.st_mode)) return QStringLiteral("it is a FIFO%1, not a file").arg(link);
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return QStringLiteral("it is a device%1, not a file").arg(link);
  if (S_ISSOCK(st.st_mode)) return QStringLiteral("it is a socket%1, not a file").arg(link);
  if (S_ISDIR(st.st_mode)) return QStringLiteral("it is a folder%1, not a file").arg(link);
  if (!S_ISREG(st.st_mode)) return QStringLiteral("it is not a file%1").arg(link);
  // A journal with content is a change Wexlor began and never finished: only a copy that may
  // write the file can take it back, and reading past it would read half a change.
  const QFileInfo journal(databaseFile + QStringLiteral("-journal"));
  // An empty journal holds no change to take back, so it does not stop the import.
  if (journal.exists() && journal.size() > 0) {
    return QStringLiteral("the journal of a change that was never finished lies beside it (%1); open the business "
                          "in Wexlor once, so that it puts the change right, then import it")
        .arg(journal.absoluteFilePath());
  }
  return QString();
}

Roots Roots::Standard() {
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return {QDir::homePath() + QStringLiteral("/Applications"), desktop, documents};
}

// Shortens a path for display: with the applications root "/home/u/Applications",
// "/home/u/Applications/Wexlor/" becomes "Applications - Wexlor/", and the last step drops the
// closing slash.
QString GetDisplayPathName(const QString& path, const Roots& roots) {
  QString name = path;
  const std::pair<QString, QString> replacements[] = {{roots.applications, QStringLiteral("Applications - ")},
                                                      {roots.desktop, QStringLiteral("Desktop - ")},
                                                      {roots.documents, QStringLiteral("Documents - ")}};
  for (const auto& [root, label] : replacements) {
    // An empty root would become "/" and replace every slash in the path, so it is skipped. The
    // added separator keeps a root "/home/u/Desktop" from matching "/home/u/Desktop2/".
    if (!root.isEmpty()) name.replace(WithSeparator(root), label, Qt::CaseInsensitive);
  }
  if (name.endsWith(u':') || name.endsWith(u'/') || name.endsWith(u'\\')) name.chop(1);
  return name;
}

// Tested for the starting folder as well as for each subfolder, so a search that starts at a link
// finds nothing. The data folder is left out because the call for its parent already looks into
// it.
bool ValidToSearch(const QFileInfo& folder) {
  const QString name = folder.fileName();
  return folder.isDir() && !SameName(name, DataFolderName) && !name.endsWith(QStringLiteral(".app"), Qt::CaseInsensitive) &&
         !folder.isSymLink() && folder.isReadable() && !name.startsWith(u'.') && !folder.isHidden();
}

// The first match in listing order wins when several spellings exist. Empty when there is none.
// The folder must not be empty, as QDir takes that for the working directory.
QString FindChild(const QString& folder, const QString& name) {
  for (const QFileInfo& child : Children(folder)) {
    if (SameName(child.fileName(), name)) return child.absoluteFilePath();
  }
  return QString();
}

// Folders at DepthLimit itself are still searched, deeper ones are not. stop may be set from
// another thread; it is asked before each item, and what was already handed to found stands.
void SearchFolder(const QString& folder, int depth, const Roots& roots, const std::atomic<bool>& stop,
                  const std::function<void(const Installation&)>& found) {
  if (depth > DepthLimit || stop || !ValidToSearch(QFileInfo(folder))) return;
  const QFileInfoList children = Children(folder);
  // Pass 1: the data folder (the last of several spellings); pass 2: one business in it.
  QString dataFolder;
  for (const QFileInfo& child : children) {
    if (stop) return;
    if (child.isDir() && SameName(child.fileName(), DataFolderName)) dataFolder = child.absoluteFilePath();
  }
  bool hasBusiness = false;
  if (!dataFolder.isEmpty()) {
    for (const QFileInfo& business : Children(dataFolder)) {
      if (stop) return;
      // FindChild's empty answer counts as not existing. One business is enough to make this an
      // installation, so the loop ends there.
      if (business.isDir() && QFileInfo::exists(FindChild(business.absoluteFilePath(), DatabaseName))) {
        hasBusiness = true;
        break;
      }
    }
  }
  // Pass 3: the application items beside it.
  if (hasBusiness) {
    for (const QFileInfo& child : children) {
      if (stop) return;
      const QString name = child.fileName();
      const bool application =
          child.isFile() || (child.isDir() && name.endsWith(QStringLiteral(".app"), Qt::CaseInsensitive));
      if (application && name.contains(SearchText, Qt::CaseInsensitive)) {
        // The name shown is that of the folder while the path is that of the item, so two matching
        // applications in one folder give two results with the same name.
        found({GetDisplayPathName(WithSeparator(QFileInfo(folder).absoluteFilePath()), roots),
               child.absoluteFilePath()});
      }
    }
  }
  // Pass 4: the subfolders, never through a link.
  for (const QFileInfo& child : children) {
    if (stop) return;
    // A link could lead back to a folder above and have the same tree searched again until the
    // depth limit.
    if (child.isSymLink()) continue;
    if (ValidToSearch(child)) SearchFolder(child.absoluteFilePath(), depth + 1, roots, stop, found);
  }
}

std::vector<Business> ListBusinesses(const QString& sourcePath) {
  std::vector<Business> businesses;
  // Only the folder part of sourcePath counts: ".../Wexlor/Wexlor.app" leads to ".../Wexlor", and
  // the data folder's own path finds itself there. A closing slash would make it look one level
  // too deep.
  const QString dataFolder = FindChild(QFileInfo(sourcePath).absolutePath(), DataFolderName);
  if (dataFolder.isEmpty() || !QFileInfo(dataFolder).isDir()) return businesses;
  for (const QFileInfo& child : Children(dataFolder)) {
    if (!IsBusinessFolder(child)) continue;
    const QString file = DatabaseItem(child.absoluteFilePath());
    if (file.isEmpty()) continue;
    if (const QString problem = Unreadable(file); !problem.isEmpty()) {
      // The business stays in the list without a name, so that the reason can be shown instead of
      // the folder just being absent.
      businesses.push_back({QString(), file, problem});
      continue;
    }
    // Each file gets a controller of its own, apart from the open business's. It is closed after
    // the connection that uses it, before the next file is opened.
    auto controller = std::make_shared<ConnectionController>(file, true);
    Connection conn(QStringLiteral("Import.lstSearchResults.Change"), controller);
    conn.Open();
    const QString name =
        conn.QuerySingle(QStringLiteral("SELECT value FROM preferences WHERE prefname = 'PrefCompany'")).StringValue();
    conn.Close();
    controller->Close();
    businesses.push_back({name, file});
  }
  return businesses;
}

// Looks beside the chosen item first, then in the folder two levels above that: for "/a/b/c/x" it
// tries "/a/b/c" and then "/a", passing over "/a/b". Reaching the root too early gives an empty
// string.
QString ManualFindDataFolder(const QString& chosenItem) {
  const QFileInfo item(chosenItem);
  const QString beside = FindChild(item.absolutePath(), DataFolderName);
  if (!beside.isEmpty()) return beside;
  QDir up(item.absolutePath());
  // The chosen item's folder, then two more levels up: an item inside a subfolder of a
  // subfolder of the installation.
  for (int level = 0; level < 2; ++level) {
    if (!up.cdUp()) return QString();
  }
  return FindChild(up.absolutePath(), DataFolderName);
}

void ManualFind(const QString& chosenItem, const Roots& roots,
                const std::function<void(const Installation&)>& found) {
  const QString dataFolder = ManualFindDataFolder(chosenItem);
  if (dataFolder.isEmpty() || !QFileInfo(dataFolder).isDir()) return;
  bool reported = false;
  // The loop goes on after the data folder was reported, so that each older business still gets
  // its message: two current and one older give one result and one message. A folder holding both
  // databases counts as current.
  for (const QFileInfo& child : Children(dataFolder)) {
    const QString folder = child.absoluteFilePath();
    if (child.isDir() && !CurrentDatabase(folder).isEmpty()) {
      if (!reported) {
        reported = true;
        found({GetDisplayPathName(WithSeparator(QFileInfo(dataFolder).absolutePath()), roots), dataFolder});
      }
    } else if (child.isDir() && QFileInfo(FindChild(folder, OlderDatabaseName)).isFile()) {
      SharedLibrary::MyMsgBox(QStringLiteral("Newer version of Wexlor is required") + SharedLibrary::EndOfLine +
                              QStringLiteral("Cannot Import '") + child.fileName() + QStringLiteral("', ") +
                              QStringLiteral("you must be using version 2.8 (and have run it at least once for "
                                             "this business) to import into Tabrix."));
    }
  }
}

}  // namespace WexlorInstallations
