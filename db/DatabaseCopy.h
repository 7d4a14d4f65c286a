#pragma once
// A copy of a database file made while the application goes on: the file is read on a worker
// thread, through a file of the engine's own so that the locks of the process's connections
// stay in place, and the first window does not wait for it however large the file is. Until the copy has read the
// whole source, the controllers of the source file hold their first write back (see
// ConnectionController::OpenSavepoint), so the copy is the file as it was when it began; its
// sync and the check of the copy that follow hold nothing back. A copy nobody waits for (the
// opening's, the quiet minute's) gives way to such a write instead: the write goes on at once,
// the copy stops and is made again later.
#include <QString>
#include <functional>

namespace DatabaseCopy {

enum class Outcome {
  Copied,
  Failed,   // a step of the copy failed
  Damaged,  // the copy was made, but the database in it is damaged: it replaced nothing
  Stopped,  // a quit signal ended the check of the copy: it replaced nothing
};

// How a copy is checked: Pages reads every page (PRAGMA quick_check); Full also compares every
// index with its table (PRAGMA integrity_check, about three times the cost) and asks that the
// database hold every table of a business: an empty file is a valid, empty database, and no
// copy of the books. Only a copy that passed Full is a good copy.
enum class Check { Pages, Full };

// Asked now and then while a copy is made and checked: true gives the copy up (Stopped).
using GiveUp = std::function<bool()>;
// Gives up as soon as the application is asked to end (a quit signal, Ctrl+Q): for copies
// nobody waits for.
bool WhenStopRequested();
// Ctrl+Q, once every window has closed: the copies nobody waits for give up as at a quit
// signal, so the quit never waits for a check of seconds (the older backups stay).
void GiveUpRunningCopies(bool giveUp);

// The copy itself, on the calling thread: a new temporary file beside target (a link or file
// found under its name is removed, never followed), the bytes, a sync, the database's own check
// of the copy, the rename and a sync of the folder. giveUp is asked between pieces of the bytes
// and while the check reads. Every step the disk refuses fails the copy (a journal that cannot
// be removed, the folder's sync included). Unless Copied, target is as it was, save when only
// the folder's sync failed: the new copy, whole, is in place then. A backup is never replaced by
// a damaged copy, a part of one, or one whose check did not end.
Outcome CopyDurably(const QString& source, const QString& target, Check check = Check::Full, GiveUp giveUp = {});
// How long a copy of source with its whole check (CopyDurably, Full) is expected to take now, in
// ms: as long as the last one made whole in this run took, in proportion to the file's size now;
// at least as long as one that was ended unfinished had run; and, with neither known, at the pace
// of a slow disk. For a quit, which does not begin a copy it cannot finish.
qint64 ExpectedMs(const QString& source);
// Why the last copy to target failed ("the copy could not be checked: disk I/O error reading …"),
// from any thread; empty when it did not fail.
QString FailureOf(const QString& target);
// The first name the copy to target would write or leave beside it (target, its temporary part,
// and the journals of both) that is not a regular file, with what it is ("… is a FIFO"); empty
// when there is none. Such a copy is refused (Failed), never waited on or written through.
QString SpecialNameBeside(const QString& target);
// Whether the database in file passes the check now (opened read-only); a whole check gives up
// when the application is asked to end.
bool IsWhole(const QString& file, Check check = Check::Full);
// What a check of file finds now (opened read-only): Unreadable when the check could not read it
// (an I/O error, no memory), with the reason in why; never waits for a quit.
enum class Found { Whole, Damaged, Unreadable };
Found CheckNow(const QString& file, Check check, QString* why);
using CopyFunction = std::function<Outcome(const QString& source, const QString& target)>;

// How a running copy meets a write to its source. Holds: the write waits until the copy has read
// the whole file (the closing copies, which the person waits for anyway). GivesWay: the write
// goes on at once and the copy, which sees it between two pieces and once more after its last
// (WriterWaiting), stops without replacing anything: a save never waits on the window's thread
// for the read of a large file.
enum class ToAWrite { Holds, GivesWay };
// The give-up test of a copy that gives way: a quit, or a write waiting.
bool GivingWay();

// Starts copying source to target, which is replaced only when the copy is complete, checked
// and synced; the copy is private to the user (0600). done runs on the calling (main) thread
// when the copy has ended, with its outcome. copy: how the bytes go (a test slows it down); a
// copy that gives way must give up once WriterWaiting says so, after its reading too
// (CopyDurably with GivingWay does).
void Start(const QString& source, const QString& target, std::function<void(Outcome)> done,
           CopyFunction copy = {}, ToAWrite toAWrite = ToAWrite::Holds);
// Said by a copy function of Start (on its worker) once it has read the whole source: writes
// held back go on from then. CopyDurably says it itself; a copy that never does holds them to
// its end.
void SourceRead();
// Asked by a copy function of Start (on its worker) that gives way to writes: whether a write
// to the source came while the copy was reading it. Such a copy gives up then (Stopped): what
// it read may be torn.
bool WriterWaiting();
// Returns once no copy of file that holds writes is reading it: called before a write to file.
// A copy that gives way is told and not waited for. A copy's check of what it copied goes on
// meanwhile.
void WaitFor(const QString& file);
// Returns once no copy of file is running, its check included.
void WaitForEnd(const QString& file);
// Returns once no copy is running at all (before the process ends).
void WaitForAll();
// Whether a copy of source is running now (its check included); asked on the main thread.
bool IsCopying(const QString& source);

}  // namespace DatabaseCopy
