#pragma once
// A copy of a database file made while the application goes on: the kernel copies the file
// (copy_file_range, a clone on file systems that share blocks) on a worker thread, so the
// first window does not wait for it however large the file is. Until the copy is complete
// and on the disk, the controllers of the source file hold their first write back (see
// ConnectionController::OpenSavepoint), so the copy is the file as it was when it began.
#include <QString>
#include <functional>

namespace DatabaseCopy {

enum class Outcome {
  Copied,
  Failed,   // a step of the copy failed
  Damaged,  // the copy was made, but the database in it is damaged: it replaced nothing
};

// The copy itself, on the calling thread: a temporary file beside target, the bytes, a sync,
// the database's own check of the copy (PRAGMA quick_check), the rename and a sync of the
// folder. Unless Copied, target is as it was: a backup is never replaced by a damaged copy.
Outcome CopyDurably(const QString& source, const QString& target);
using CopyFunction = std::function<Outcome(const QString& source, const QString& target)>;

// Starts copying source to target, which is replaced only when the copy is complete, checked
// and synced; the copy is private to the user (0600). done runs on the calling (main) thread
// when the copy has ended, with its outcome. copy: how the bytes go (a test slows it down).
void Start(const QString& source, const QString& target, std::function<void(Outcome)> done,
           CopyFunction copy = CopyDurably);
// Returns once no copy of file is running: called before a write to file.
void WaitFor(const QString& file);
// Returns once no copy is running at all (before the process ends).
void WaitForAll();

}  // namespace DatabaseCopy
