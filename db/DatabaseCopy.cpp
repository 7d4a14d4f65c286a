#include "db/DatabaseCopy.h"

#include "platform/EngineFile.h"
#include "platform/RegularFiles.h"

#include "db/NotedReads.h"
#include "db/SchemaTables.h"
#include "platform/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <stop_token>
#include <thread>
#include <sqlite3.h>
#include <fcntl.h>
#include <future>
#include <algorithm>
#include <atomic>
#include <map>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace DatabaseCopy {

namespace {

constexpr const char* kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

// A file descriptor closed when it goes.
class Descriptor {
public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
  int fd_;
};

// In pieces, so that a quit, or a write the copy gives way to, is seen between them in a file of
// hundreds of megabytes: a piece is read in a few milliseconds. Each piece is on the disk before
// the next is written. Left in memory for one sync at the end, a gigabyte of copy went to the
// disk all at once: a save's commit meeting that sync waited a second for it on the window's
// thread, and a quit could not give it up. A piece at a time, a commit meeting the copy waits
// for one piece at most. syncFailed: a sync failed (not the reading or the writing).
bool CopyBytes(const platform::EngineFile& in, int out, const GiveUp& giveUp, bool* gaveUp, bool* syncFailed) {
  constexpr int kPiece = 4 << 20;
  std::vector<char> piece(kPiece);
  qint64 at = 0;
  for (;;) {
    if (giveUp && giveUp()) {
      *gaveUp = true;
      return false;
    }
    int got = 0;
    if (!in.Read(piece.data(), kPiece, at, &got)) return false;
    // A file that grew meanwhile is copied to its end; one shorter than it was, to its end too.
    if (got == 0) return true;
    if (at > 0 && ::fdatasync(out) != 0) {
      *syncFailed = true;
      return false;
    }
    if (!platform::WriteAll(out, piece.data(), got)) return false;
    at += got;
  }
}

// A copy running now: its end, and the moment its bytes are all read (from then on the source
// may be written; the check that follows reads only the copy).
struct RunningCopy {
  std::shared_future<Outcome> done;
  std::shared_future<void> read;
  // Set by a write that meets the reading: it waits for the reading to end, or, when the copy
  // gives way, goes on at once and the copy gives up.
  std::shared_ptr<std::atomic<bool>> writerWaiting;
  bool givesWay = false;
};

// The copies running now, by source file; only the main thread reads and changes it.
std::map<QString, RunningCopy>& Running() {
  static std::map<QString, RunningCopy> running;
  return running;
}

// Told by the copy on a worker thread once the source's bytes are in the copy.
thread_local std::function<void()> sourceRead;
// Asked by the copy on its worker thread while it reads.
thread_local std::function<bool()> writerWaiting;

QString Key(const QString& file) { return QFileInfo(file).absoluteFilePath(); }

// Unreadable: the check could not read the file (an I/O error, no memory, a file that cannot be
// opened): nothing is known of the database in it, and it is not called damaged.
enum class Checked { Whole, Damaged, Stopped, Unreadable };

// Whether an error of the engine says the database is damaged rather than that it could not be
// read.
bool IsDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// "disk I/O error reading <file>", the words of one error of the engine.
QString ReadingFailure(int code, const QByteArray& file) {
  return QString::fromUtf8(sqlite3_errstr(code)) + QStringLiteral(" reading ") + QFile::decodeName(file);
}

// The check names a page it could not read with the engine's error code ("unable to get the
// page. error code=266"): such a row says nothing of damage.
int ReadErrorInCheck(const char* row) {
  const char* found = row ? std::strstr(row, "error code=") : nullptr;
  if (!found) return 0;
  const int code = std::atoi(found + std::strlen("error code="));
  return code != 0 && !IsDamage(code) ? code : 0;
}

// Whether the database holds every table of a business: SQLITE_OK when it does, SQLITE_DONE
// when a table is missing, else the engine's error.
int HoldsTheBusiness(sqlite3* db) {
  for (const Schema::Table& table : Schema::Tables()) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE", -1,
                           &statement, nullptr) != SQLITE_OK) {
      return sqlite3_extended_errcode(db);
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalizer(statement, sqlite3_finalize);
    sqlite3_bind_text(statement, 1, table.name, -1, SQLITE_STATIC);
    const int stepped = sqlite3_step(statement);
    if (stepped == SQLITE_DONE) return SQLITE_DONE;
    if (stepped != SQLITE_ROW) return sqlite3_extended_errcode(db);
  }
  return SQLITE_OK;
}

// One check of the file (DatabaseWhole), named in its failures as named.
Checked CheckOnce(const QByteArray& file, Check check, const GiveUp& giveUp, QString* why, const QByteArray& named) {
  // A file of no bytes opens as an empty database: no copy of the books.
  struct stat info {};
  if (::stat(file.constData(), &info) != 0) {
    *why = QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(" reading ") + QFile::decodeName(named);
    return Checked::Unreadable;
  }
  if (!S_ISREG(info.st_mode) || info.st_size == 0) return Checked::Damaged;
  sqlite3* db = nullptr;
  platform::GuardDatabaseFiles();
  // Through the layer that notes refused reads: the engine calls some of them damage.
  const int opened = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, NotedReads::Layer());
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close_v2);
  // An error of the engine ends the check: damage when it says so, else a failure to read.
  const auto failed = [&](int code) {
    if (IsDamage(code)) return Checked::Damaged;
    *why = ReadingFailure(code, named);
    return Checked::Unreadable;
  };
  if (opened != SQLITE_OK) return failed(db ? sqlite3_extended_errcode(db) : opened);
  if (giveUp && giveUp()) return Checked::Stopped;
  // The check is one step of the engine, which looks at an interruption as it reads (not at a
  // progress handler): giving up interrupts it from beside, asked every 20 ms until it ends.
  std::jthread watch;
  if (giveUp) {
    watch = std::jthread([db, &giveUp](std::stop_token stop) {
      std::mutex mutex;
      std::condition_variable_any wake;
      std::unique_lock lock(mutex);
      while (!stop.stop_requested()) {
        if (giveUp()) sqlite3_interrupt(db);
        wake.wait_for(lock, stop, std::chrono::milliseconds(20), [] { return false; });  // wakes at the check's end
      }
    });
  }
  sqlite3_stmt* statement = nullptr;
  const char* pragma = check == Check::Full ? "PRAGMA integrity_check" : "PRAGMA quick_check";
  if (sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr) != SQLITE_OK) return failed(sqlite3_extended_errcode(db));
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalizer(statement, sqlite3_finalize);
  // One row "ok" when whole; otherwise rows naming the faults, or an error of the engine.
  int stepped = sqlite3_step(statement);
  if (stepped == SQLITE_INTERRUPT) return Checked::Stopped;
  if (stepped != SQLITE_ROW) return failed(sqlite3_extended_errcode(db));
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  if (!text || std::strcmp(text, "ok") != 0) {
    // A page that could not be read is no proof of damage: the rows are read to their end, and
    // any that names a read error makes the whole check unknown.
    for (; stepped == SQLITE_ROW; stepped = sqlite3_step(statement)) {
      const int code = ReadErrorInCheck(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
      if (code != 0) {
        *why = ReadingFailure(code, named);
        return Checked::Unreadable;
      }
    }
    if (stepped == SQLITE_INTERRUPT) return Checked::Stopped;
    if (stepped != SQLITE_DONE && !IsDamage(sqlite3_extended_errcode(db))) return failed(sqlite3_extended_errcode(db));
    return Checked::Damaged;
  }
  const int last = sqlite3_step(statement);
  if (last == SQLITE_INTERRUPT) return Checked::Stopped;
  if (last != SQLITE_DONE) return failed(sqlite3_extended_errcode(db));
  // A database, whole, but not of a business (an empty one, another program's) is no copy of it.
  if (check == Check::Full) {
    const int holds = HoldsTheBusiness(db);
    if (holds == SQLITE_DONE) return Checked::Damaged;
    if (holds != SQLITE_OK) return failed(holds);
  }
  return Checked::Whole;
}

// Whether the database in the file passes SQLite's check. quick_check reads every page, which is
// what a damaged file fails, and leaves out only the comparison of each index with its table,
// the slow part at 100k rows, which integrity_check adds.
// shownAs: the file as the failure names it (a copy's temporary name is gone by the time it is
// said); the file itself when empty.
Checked DatabaseWhole(const QByteArray& file, Check check, const GiveUp& giveUp = {}, QString* why = nullptr,
                      const QString& shownAs = {}) {
  QString ignored;
  if (!why) why = &ignored;
  const QByteArray named = shownAs.isEmpty() ? file : QFile::encodeName(shownAs);
  NotedReads::Clear();
  const Checked checked = CheckOnce(file, check, giveUp, why, named);
  // Damage found after the disk refused a read is no proof of damage: only that the file could
  // not be read.
  if (checked == Checked::Damaged && NotedReads::FirstRefused() != 0) {
    *why = ReadingFailure(NotedReads::FirstRefused(), named);
    return Checked::Unreadable;
  }
  return checked;
}

// What the copies of each source took, by source; any thread writes it.
struct Timings {
  qint64 wholeMs = -1;      // the last copy made whole, its check included
  qint64 wholeBytes = 0;    // the source's size then
  qint64 unfinishedMs = 0;  // the longest one ended before it was whole (given up, given way)
};
std::mutex timingsMutex;
std::map<QString, Timings>& TimingsBySource() {
  static std::map<QString, Timings> timings;
  return timings;
}

// Why the last copy to each target failed, by target; any thread writes it.
std::mutex failuresMutex;
std::map<QString, QString>& Failures() {
  static std::map<QString, QString> failures;
  return failures;
}
void SetFailure(const QString& target, const QString& why) {
  const std::lock_guard lock(failuresMutex);
  if (why.isEmpty()) {
    Failures().erase(Key(target));
  } else {
    Failures()[Key(target)] = why;
  }
}
QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

namespace {
std::atomic<bool> givingUp{false};
}  // namespace

bool WhenStopRequested() { return platform::StopRequested() || givingUp.load(); }

void GiveUpRunningCopies(bool giveUp) { givingUp.store(giveUp); }

QString SpecialNameBeside(const QString& target) {
  const QString part = QFileInfo(target).absolutePath() + "/." + QFileInfo(target).fileName() + ".part";
  for (const QString& file : {target, part}) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
      const QString name = file + QLatin1String(suffix);
      if (const QString kind = platform::SpecialKind(name); !kind.isEmpty()) return name + QStringLiteral(" is ") + kind;
    }
  }
  return QString();
}

bool IsWhole(const QString& file, Check check) {
  // A quit does not wait for a whole check; a check it ended says "not known to be whole".
  return DatabaseWhole(QFile::encodeName(file), check, check == Check::Full ? GiveUp(WhenStopRequested) : GiveUp()) ==
         Checked::Whole;
}

Found CheckNow(const QString& file, Check check, QString* why) {
  switch (DatabaseWhole(QFile::encodeName(file), check, {}, why)) {
    case Checked::Whole: return Found::Whole;
    case Checked::Unreadable: return Found::Unreadable;
    case Checked::Damaged:
    case Checked::Stopped: break;
  }
  return Found::Damaged;
}

namespace {
Outcome CopyOnce(const QString& source, const QString& target, Check check, const GiveUp& giveUp);
}  // namespace

Outcome CopyDurably(const QString& source, const QString& target, Check check, GiveUp giveUp) {
  QElapsedTimer took;
  took.start();
  const qint64 bytes = QFileInfo(source).size();
  const Outcome outcome = CopyOnce(source, target, check, giveUp);
  if (check == Check::Full && (outcome == Outcome::Copied || outcome == Outcome::Stopped)) {
    const std::lock_guard lock(timingsMutex);
    Timings& timings = TimingsBySource()[Key(source)];
    if (outcome == Outcome::Copied) {
      timings.wholeMs = took.elapsed();
      timings.wholeBytes = bytes;
      timings.unfinishedMs = 0;
    } else {
      timings.unfinishedMs = std::max(timings.unfinishedMs, took.elapsed());
    }
  }
  return outcome;
}

qint64 ExpectedMs(const QString& source) {
  // A copy and the whole check of it, not yet timed in this run: 40 MB a second (measured about
  // 90 on a busy shared disk).
  constexpr qint64 kUntimedBytesPerMs = 40 * 1000;
  const qint64 bytes = QFileInfo(source).size();
  Timings timings;
  {
    const std::lock_guard lock(timingsMutex);
    if (const auto found = TimingsBySource().find(Key(source)); found != TimingsBySource().end()) timings = found->second;
  }
  qint64 expected = bytes / kUntimedBytesPerMs;
  if (timings.wholeMs >= 0) {
    expected = timings.wholeBytes > 0 ? qint64(double(timings.wholeMs) * double(bytes) / double(timings.wholeBytes))
                                      : timings.wholeMs;
  }
  return std::max(expected, timings.unfinishedMs);
}

namespace {

Outcome CopyOnce(const QString& source, const QString& target, Check check, const GiveUp& giveUp) {
  SetFailure(target, QString());
  if (giveUp && giveUp()) return Outcome::Stopped;
  const QByteArray from = QFile::encodeName(source);
  const QByteArray to = QFile::encodeName(target);
  const QByteArray part = QFile::encodeName(QFileInfo(target).absolutePath() + "/." + QFileInfo(target).fileName() +
                                            ".part");
  // Each failure is kept with its reason, said where the outcome is reported.
  const auto fail = [&](const QString& why) {
    SetFailure(target, why);
    return Outcome::Failed;
  };
  const QString made = QStringLiteral("the copy could not be made: ");
  // Nothing under the names the copy writes or leaves beside it is waited on or written
  // through: a FIFO, a device, a directory or a link there refuses the copy (SpecialNameBeside
  // says which).
  if (const QString special = SpecialNameBeside(target); !special.isEmpty()) return fail(made + special);
  struct stat info {};
  if (::stat(from.constData(), &info) != 0) return fail(made + ErrnoText() + QStringLiteral(" opening ") + source);
  if (!S_ISREG(info.st_mode)) return fail(made + source + QStringLiteral(" is not a file"));
  // Read through the engine's own file, so that the locks of this process's writers stay in place.
  const platform::EngineFile in(source);
  if (!in.IsOpen()) return fail(made + in.Failure() + QStringLiteral(" opening ") + source);
  // A new file of our own: whatever lies under the name (a link planted to send the books out of
  // the folder, a part left by a crash) goes first, and the open refuses to follow or reuse one.
  if (::unlink(part.constData()) != 0 && errno != ENOENT) {
    return fail(made + ErrnoText() + QStringLiteral(" removing ") + QFile::decodeName(part));
  }
  Descriptor out(::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.get() < 0) return fail(made + ErrnoText() + QStringLiteral(" creating ") + QFile::decodeName(part));
  // Backups are the books too: private whatever the umask.
  bool gaveUp = false;
  // Each step that fails is named in the words said: the disk's error and what it was doing.
  QString step = QStringLiteral(" copying ") + source + QStringLiteral(" to ") + QFile::decodeName(part);
  bool syncFailed = false;
  bool copied = ::fchmod(out.get(), 0600) == 0 && CopyBytes(in, out.get(), giveUp, &gaveUp, &syncFailed);
  if (syncFailed) step = QStringLiteral(" syncing ") + QFile::decodeName(part);
  // Asked once more after the last piece: a write that went on beside a copy that gives way,
  // after the look before that piece, may have torn what was read.
  if (copied && giveUp && giveUp()) {
    gaveUp = true;
    copied = false;
  }
  // Every byte is in the copy's own file now: the source may change under it meanwhile, so
  // writes go on while the copy is synced and checked.
  if (copied) {
    SourceRead();
    step = QStringLiteral(" syncing ") + QFile::decodeName(part);
    copied = ::fsync(out.get()) == 0 && out.Close();
  }
  if (!copied) {
    const QString why = made + ErrnoText() + step;
    ::unlink(part.constData());
    return gaveUp ? Outcome::Stopped : fail(why);
  }
  // A journal left beside the part or the backup by a writer that was killed belongs to neither
  // copy: opened later, it would roll the new copy back into another one. One that cannot be
  // removed stops the copy.
  for (const char* suffix : kJournalSuffixes) {
    for (const QByteArray& journal : {part + suffix, to + suffix}) {
      if (::unlink(journal.constData()) != 0 && errno != ENOENT) {
        const QString why = made + ErrnoText() + QStringLiteral(" removing ") + QFile::decodeName(journal);
        ::unlink(part.constData());
        return fail(why);
      }
    }
  }
  // The copy is checked, not the file in use: it is what would replace the backup. A check that
  // could not read the copy is a failure of the copy, never damage of the business.
  QString unread;
  if (const Checked checked = DatabaseWhole(part, check, giveUp, &unread, QStringLiteral("the new copy ") + target); checked != Checked::Whole) {
    ::unlink(part.constData());
    if (checked == Checked::Unreadable) return fail(QStringLiteral("the copy could not be checked: ") + unread);
    if (checked == Checked::Stopped) return Outcome::Stopped;
    // Damage is the business's only when the business itself fails the check (through the
    // engine, beside its writers): a copy spoilt on its way is a failed copy.
    switch (DatabaseWhole(from, check, giveUp, &unread)) {
      case Checked::Damaged: return Outcome::Damaged;
      case Checked::Stopped: return Outcome::Stopped;
      case Checked::Unreadable: return fail(QStringLiteral("the copy could not be checked: ") + unread);
      case Checked::Whole: break;
    }
    return fail(QStringLiteral("the copy did not pass its check, though the business does"));
  }
  if (::rename(part.constData(), to.constData()) != 0) {
    const QString why = made + ErrnoText() + QStringLiteral(" renaming ") + QFile::decodeName(part) +
                        QStringLiteral(" to ") + target;
    ::unlink(part.constData());
    return fail(why);
  }
  // The new name is on the disk too. When the disk does not confirm it, the new copy (whole,
  // checked) is in place but may not outlast a power cut: said, as a disk that fails.
  const QString folderName = QFileInfo(target).absolutePath();
  Descriptor folder(::open(QFile::encodeName(folderName).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0 || ::fsync(folder.get()) != 0) {
    return fail(made + ErrnoText() + QStringLiteral(" syncing ") + folderName +
                QStringLiteral(" (the new copy is in place, but the disk did not confirm it)"));
  }
  return Outcome::Copied;
}

}  // namespace

QString FailureOf(const QString& target) {
  const std::lock_guard lock(failuresMutex);
  const auto found = Failures().find(Key(target));
  return found == Failures().end() ? QString() : found->second;
}

bool GivingWay() { return WhenStopRequested() || WriterWaiting(); }

void Start(const QString& source, const QString& target, std::function<void(Outcome)> done, CopyFunction copy,
           ToAWrite toAWrite) {
  if (!copy) {
    copy = [toAWrite](const QString& from, const QString& to) {
      return CopyDurably(from, to, Check::Full, toAWrite == ToAWrite::GivesWay ? GiveUp(GivingWay) : GiveUp(WhenStopRequested));
    };
  }
  WaitFor(source);
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    const Outcome outcome = copy(source, target);
    if (done) done(outcome);
    return;
  }
  // A copy still running when the application ends is finished first, never cut off.
  static const bool waitsAtQuit = [app] {
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { WaitForAll(); });
    return true;
  }();
  (void)waitsAtQuit;
  auto read = std::make_shared<std::promise<void>>();
  auto waiting = std::make_shared<std::atomic<bool>>(false);
  auto task = std::make_shared<std::packaged_task<Outcome()>>([source, target, copy, read, waiting] {
    bool told = false;
    sourceRead = [&] {
      if (!std::exchange(told, true)) read->set_value();
    };
    // Once the source is read, no write waits for this copy any more.
    writerWaiting = [&] { return !told && waiting->load(); };
    const Outcome outcome = copy(source, target);
    if (!told) read->set_value();  // a copy that never said so, gave way, or failed before
    sourceRead = nullptr;
    writerWaiting = nullptr;
    return outcome;
  });
  const QString key = Key(source);
  Running()[key] = {task->get_future().share(), read->get_future().share(), waiting, toAWrite == ToAWrite::GivesWay};
  QThread* worker = QThread::create([task] { (*task)(); });
  // Named, so the copy's work is told apart from the windows' in the system's list of threads.
  worker->setObjectName(QStringLiteral("database copy"));
  // The outcome is taken on this thread once the worker has ended; by then a writer that
  // waited has already found the copy complete.
  QObject::connect(worker, &QThread::finished, app, [worker, key, done = std::move(done)] {
    Outcome outcome = Outcome::Failed;
    if (const auto it = Running().find(key); it != Running().end()) {
      outcome = it->second.done.get();
      Running().erase(it);
    }
    worker->deleteLater();
    if (done) done(outcome);
  });
  worker->start();
}

void SourceRead() {
  if (sourceRead) sourceRead();
}

bool WriterWaiting() { return writerWaiting && writerWaiting(); }

void WaitFor(const QString& file) {
  if (Running().empty()) return;
  const auto it = Running().find(Key(file));
  if (it == Running().end()) return;
  RunningCopy& copy = it->second;
  if (copy.read.wait_for(std::chrono::seconds(0)) == std::future_status::ready) return;
  copy.writerWaiting->store(true);
  // Once told, a copy that gives way keeps nothing it read: the write need not wait.
  if (copy.givesWay) return;
  copy.read.wait();
  copy.writerWaiting->store(false);
}

void WaitForEnd(const QString& file) {
  if (Running().empty()) return;
  if (const auto it = Running().find(Key(file)); it != Running().end()) it->second.done.wait();
}

void WaitForAll() {
  for (auto& [file, copy] : Running()) copy.done.wait();
}

bool IsCopying(const QString& source) { return Running().contains(Key(source)); }

}  // namespace DatabaseCopy
