#pragma once
// Keeps the open business's note (HolderRecord) alive for the copies that watch it, and tells
// whether the business's folder still answers. The note is looked at every second and its beat
// rewritten every few by a child process: a thread of this one caught in a call to a home that
// stopped answering (a FUSE mount's call cannot be interrupted, not even by a kill) would keep
// the whole process from ending, and a quit with it. The child may wait there; this process is
// told, and does not begin disk work on a home that does not answer.
#include <QByteArray>
#include <QString>
#include <functional>

class QObject;

namespace platform {

class HolderBeat {
public:
  enum class Home {
    NotWatched,   // no note is kept (no business open here)
    Answers,
    Silent,       // a look has waited longer than silentAfterMs
    Unreachable,  // the folder answered with an error (a lost mount: "Transport endpoint is not connected")
    TakenOver,    // another copy's note is in its place
  };
  struct Timing {
    int lookEveryMs = 1000;
    int beatEveryMs = 5000;
    int silentAfterMs = 3000;
  };
  // Tests shorten it; read when the keeping starts.
  static Timing timing;

  // Starts keeping the note at path, written as content (HolderRecord::Content).
  static void Start(const QString& path, const QByteArray& content);
  // Ends the keeping: the note is left as it is for its owner to remove.
  static void Stop();

  // What the latest looks found; why, with the folder named, in *why.
  static Home Now(QString* why = nullptr);
  // Whether disk work may begin on the folder: it answered a look just now (or nothing is kept).
  static bool Answering();
  // Asks for a look now and waits up to waitMs for it.
  static Home LookNow(int waitMs, QString* why);
  // Runs work on the window's thread once the folder has answered a look asked now; never when
  // it does not answer, or context is gone. At once when nothing is kept.
  static void WhenAnswering(QObject* context, std::function<void()> work);
  // Whether the last look found the folder's mount or network lost (LostMountError): nothing
  // more can be read or written there in this session.
  static bool FolderLost();
  // A file of the kept folder was found out of reach with error (from any thread): when the
  // error says its mount is lost, that counts as a look would have found it.
  static void NoteUnreachable(const QString& path, int error);
  // Told on the window's thread, once, when a look finds the folder's mount lost.
  static void OnFolderLost(std::function<void(const QString& why)> told);
  // Told on the window's thread, once, when another copy's note has taken this one's place.
  static void OnTakenOver(std::function<void(const QString& why)> told);

  // A quit was asked for (callable from a signal handler): should the window's thread not have
  // ended the program a few seconds later while the folder does not answer, it is ended then.
  static void QuitAsked();
  // The quit did not happen (a window refused to close): nothing ends the program.
  static void QuitGivenUp();
  // Ends the process now, saying why on standard error: nothing more is written anywhere.
  [[noreturn]] static void EndNow(const QString& why);
};

}  // namespace platform
