#pragma once
// The note in a business's folder that says which copy of the program has it open. A lock on the
// file holds on a local disk only: a network or FUSE file system (NFS, SMB, sshfs) keeps each
// machine's or mount's locks to itself. The note is a file every copy sees, whatever reaches
// the folder: made only where none is (an exclusive create, which those file systems carry out
// on the server), rewritten every few seconds by its holder (HolderBeat), and removed at the
// close. A note of a copy that ended without closing is known as such: on the machine that
// wrote it, by asking for its process; elsewhere, by its beat that stopped.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

namespace platform {

// Who wrote a note, as it says.
struct Holder {
  QString host;
  QByteArray machine;  // this boot of this kernel and its process namespace
  qint64 pid = 0;
  qint64 started = 0;  // the process's start, in clock ticks after boot: a number reused is not it
  QDateTime since;
  QString path;  // the database's path as the holder opened it
  QByteArray token;
  bool whole = false;  // false: no note of ours, or one still being written
};

class HolderRecord {
public:
  HolderRecord() = default;
  ~HolderRecord();
  HolderRecord(const HolderRecord&) = delete;
  HolderRecord& operator=(const HolderRecord&) = delete;

  enum class Outcome {
    Taken,
    HeldElsewhere,  // holder says who
    NotWritten,     // no note could be made (a read-only or full disk): failure says why
    Failed,         // the note could not be read or judged: failure says why
    Cancelled,      // the watching was given up
  };
  // How long a note from another machine is watched for its beat: Watch until it is known to be
  // stale, or Glance (refused at once, for a look that must not wait). A note on this machine's
  // own disk is judged so too: the disk may be the server's end of another machine's mount, whose
  // copy the lock on the file does not meet.
  enum class Patience { Watch, Glance };
  // Called on every look while a note from elsewhere is watched, with the time waited so far;
  // answers false to give up.
  using Watching = std::function<bool(const Holder& holder, int waitedMs)>;

  // Makes the note at path for this process, having the database open as openedBy; a note
  // that is there already is judged first, and replaced only when its copy has ended.
  Outcome Take(const QString& path, const QString& openedBy, Patience patience, const Watching& watching, Holder* holder,
               QString* failure);
  bool Held() const { return !path_.isEmpty(); }
  QString Path() const { return path_; }
  // Whether the note at its path is still this one; why not in *why.
  bool StillOurs(QString* why) const;
  // The note followed its folder to a new name.
  void Moved(const QString& path) { path_ = path; }
  // Removes the note where it is still this one, and forgets it.
  void Release();

  // The note as written, its size fixed, so that a reader whose file system keeps sizes for a
  // while (sshfs) reads it whole; and where its token and beat are in it.
  QByteArray Content() const { return content_; }
  static constexpr int kSize = 4096;
  static int TokenOffset();
  static int BeatOffset();
  static constexpr int kTokenLength = 32;
  static constexpr int kBeatLength = 20;

  // A note's text read back (whole is false for anything else).
  static Holder Parse(const QByteArray& content);
  // This machine's mark, as notes carry it.
  static QByteArray ThisMachine();
  // Whether the folder lies on a file system that other machines or mounts share (NFS, SMB, a
  // FUSE one such as sshfs, a cluster's), where a lock on a file keeps out no other machine.
  static bool OnSharedFileSystem(const QString& path);
  // Whether a holder of this machine's mark still runs; unknown counts as running.
  static bool Running(const Holder& holder);

  // How often a note from elsewhere is read while it is watched, and how long its beat may stay
  // the same before its copy counts as ended: several of the holder's beats (HolderBeat).
  // Tests shorten them.
  static int WatchEveryMs;
  static int StaleAfterMs;

private:
  QString path_;
  QByteArray content_;
  QByteArray token_;
};

}  // namespace platform
