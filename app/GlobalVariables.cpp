#include "app/GlobalVariables.h"

#include "app/DataFolders.h"

#include "db/ConnectionController.h"
#include "db/SequenceController.h"
#include "platform/PrintGuard.h"

#include <QDir>
#include <QFileInfo>

namespace GlobalVariables {

QString CurrentUser;
QString TabrixDataFolder;
QString TempPDFInvoices;
QString BusinessesFolder;
QString BusinessFolder;
QString BusinessDatabase;
std::shared_ptr<ConnectionController> ConnController;
std::shared_ptr<SequenceController> Sequences;
std::unique_ptr<QTimer> tmrRecurringCheck;
std::unique_ptr<QTimer> tmrConnectionCheck;

void ReleaseAll() {
  tmrConnectionCheck.reset();
  tmrRecurringCheck.reset();
  Sequences.reset();
  ConnController.reset();
  CurrentUser.clear();
  TabrixDataFolder.clear();
  TempPDFInvoices.clear();
  BusinessesFolder.clear();
  BusinessFolder.clear();
  BusinessDatabase.clear();
}

namespace {

// The books no print may write over: every business's folder, and the open business's database
// with what lies beside it under its name (its journal, its copies).
platform::GuardedFiles Books() {
  platform::GuardedFiles books;
  books.foldersAre = QStringLiteral("a business's folder");
  books.filesAre = QStringLiteral("one of the open business's own files");
  for (const QString& folder : {BusinessesFolder, BusinessFolder}) {
    if (!folder.isEmpty()) books.folders << folder;
  }
  QStringList databases{BusinessDatabase};
  if (ConnController) databases << ConnController->DatabaseFile();
  for (const QString& database : databases) {
    if (database.isEmpty()) continue;
    const QFileInfo info(database);
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList({info.fileName() + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
      books.files << folder.filePath(name);
    }
    // The names the database engine gives its journals, and the business's copies beside it.
    for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                  DataFolders::BeforeSuffix, DataFolders::AfterSuffix}) {
      books.files << database + suffix;
    }
    books.files << database;
  }
  return books;
}

// Guarded for as long as the process runs, whoever prints.
[[maybe_unused]] const bool booksGuarded = (platform::GuardFromPrinting(Books), true);

}  // namespace

}  // namespace GlobalVariables
