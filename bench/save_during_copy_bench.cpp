// What a save waits for, on the window's thread, when it meets the quiet minute's copy of a
// large business: the copy begins, a save follows 300 ms later (one INSERT through a
// Connection, as an editor's Save makes), and a timer on this thread every 5 ms tells the
// longest this thread went unanswered from the copy's start to its end. The copies that give way
// to the save (the quiet minute's; the opening's, which is then made again) beside one that
// holds it (the closing copies, which the quit waits for anyway).
//   save_during_copy_bench [megabytes of the business, 1240 by default | a business file]
#include "bench/LargeBusiness.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "db/DatabaseCopy.h"
#include "frame/OpeningCopy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace {

// The business, grown to about that size by a table of blobs (the copy reads every byte).
bool MakeBusiness(const QString& file, qint64 megabytes) {
  if (!LargeBusiness{1000, 20000}.Write(file)) return false;
  sqlite3* db = nullptr;
  if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK) return false;
  const qint64 more = std::max<qint64>(0, megabytes - QFile(file).size() / 1000000);
  const QByteArray sql = "CREATE TABLE padding (b BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                         "WHERE i < " + QByteArray::number(more) + ") INSERT INTO padding SELECT randomblob(1000000) FROM n";
  const bool made = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return made;
}

enum class Copy { Holds, GivesWay, Opening };

// When the save comes: 300 ms into the copy (while it reads), once the copy has every byte of
// the file (its sync), or that long after (its check).
struct SaveMoment {
  const char* name;
  qint64 afterReadMs;  // -1: 300 ms after the start
};

void Run(const QString& file, Copy kind, SaveMoment moment = {"300 ms in", -1}) {
  auto controller = std::make_shared<ConnectionController>(file);
  std::optional<DatabaseCopy::Outcome> outcome;
  QElapsedTimer sinceTick, sinceStart;
  qint64 longest = 0, saveMs = -1, saveAt = -1;
  QTimer ping;
  QObject::connect(&ping, &QTimer::timeout, [&] {
    longest = std::max(longest, sinceTick.restart());
  });
  sinceStart.start();
  sinceTick.start();
  ping.start(5);
  std::unique_ptr<OpeningCopy> opening;
  if (kind == Copy::Opening) {
    opening = std::make_unique<OpeningCopy>(file, file + ".before", [&](DatabaseCopy::Outcome o) { outcome = o; });
  } else {
    DatabaseCopy::Start(file, file + ".after", [&](DatabaseCopy::Outcome o) { outcome = o; }, {},
                        kind == Copy::GivesWay ? DatabaseCopy::ToAWrite::GivesWay : DatabaseCopy::ToAWrite::Holds);
  }
  const auto save = [&] {
    QElapsedTimer save;
    save.start();
    saveAt = sinceStart.elapsed();
    Connection conn("SaveDuringCopy", controller);
    conn.Open();
    conn.Execute("insert into status (status_id, status_name) select coalesce(max(status_id), 0) + 1, ? from status",
                 {QStringLiteral("a save")});
    if (conn.Error()) std::fprintf(stderr, "the save failed: %s\n", qPrintable(conn.GetErrorMessage()));
    conn.Close();
    saveMs = save.elapsed();
  };
  QTimer read;
  if (moment.afterReadMs < 0) {
    QTimer::singleShot(300, save);
  } else {
    // The copy's part beside the backup has every byte of the file: its reading is over.
    const QString part = QFileInfo(file).absolutePath() + "/." + QFileInfo(file).fileName() +
                         (kind == Copy::Opening ? ".before" : ".after") + ".part";
    const qint64 size = QFileInfo(file).size();
    QObject::connect(&read, &QTimer::timeout, [&, part, size] {
      if (QFileInfo(part).size() < size) return;
      read.stop();
      QTimer::singleShot(int(moment.afterReadMs), save);
    });
    read.start(2);
  }
  while (!outcome) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  const qint64 copyMs = sinceStart.elapsed();
  const char* names[] = {"copied", "failed", "damaged", "stopped (gave way)"};
  const char* kinds[] = {"copy that holds:", "quiet minute's copy:", "opening copy:"};
  std::printf("%-22s %-26s the save at %lld ms waited %lld ms; longest unanswered %lld ms; the copy %s after %lld ms",
              kinds[int(kind)], moment.name, saveAt, saveMs, longest, names[int(*outcome)], copyMs);
  if (opening) std::printf(" (begun again %d times)", opening->TimesGivenWay());
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString given = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  const qint64 megabytes = given.isEmpty() ? 1240 : given.toLongLong();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Business Database"));
  // A business file named instead (the harness's, whose whole check is the real one's) is
  // copied in and timed as it is.
  const bool copied = megabytes == 0 && QFile::copy(given, file);
  if (!copied && !MakeBusiness(file, megabytes)) {
    std::fprintf(stderr, "the business could not be made\n");
    return 1;
  }
  std::printf("business of %.0f MB\n", double(QFile(file).size()) / 1e6);
  for (int round = 0; round < 3; ++round) {
    Run(file, Copy::Holds);
    Run(file, Copy::GivesWay);
    Run(file, Copy::Opening);
  }
  // A save that comes once the copy has read the file: nothing holds it back any more, but the
  // copy's sync and check go on beside it.
  for (int round = 0; round < 3; ++round) {
    for (const SaveMoment moment : {SaveMoment{"as the copy is synced", 0}, SaveMoment{"2 s after (its check)", 2000}}) {
      Run(file, Copy::GivesWay, moment);
      Run(file, Copy::Opening, moment);
    }
  }
  return 0;
}
