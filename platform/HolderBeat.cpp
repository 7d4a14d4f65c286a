#include "platform/HolderBeat.h"

#include "platform/HolderRecord.h"
#include "platform/RegularFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

HolderBeat::Timing HolderBeat::timing;

namespace {

qint64 NowMs() {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// What the child says: a look begun, or its end (0, an errno, or kTakenOver).
struct Said {
  char kind;
  int result;
};
constexpr int kTakenOver = -1;

// ---- The child: raw system calls only. It is a fork of a process with threads, so nothing
// that takes a lock (memory, stdio) is safe in it, and a library loaded to watch this process's
// files (a test's) must not see its calls.

long Sys(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) {
  return ::syscall(number, a, b, c, d, e);
}

int ChildOpen(const char* path, int flags, int mode = 0) {
  return int(Sys(SYS_openat, AT_FDCWD, reinterpret_cast<long>(path), flags, mode));
}

bool ChildWriteAll(int fd, const char* data, long size, long offset) {
  while (size > 0) {
    const long n = Sys(SYS_pwrite64, fd, reinterpret_cast<long>(data), size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
    offset += n;
  }
  return true;
}

void ChildSay(int rep, char kind, int result) {
  const Said said{kind, result};
  while (Sys(SYS_write, rep, reinterpret_cast<long>(&said), sizeof said) < 0 && errno == EINTR) {
  }
}

// One look at the note: still this copy's? With beat > 0 its beat is rewritten too. A note that
// is gone is made again, unless another copy's took its place first.
int ChildLook(const char* path, char* content, unsigned long long beat) {
  const int head = HolderRecord::BeatOffset();
  const bool beating = beat > 0;
  for (int i = HolderRecord::kBeatLength - 1; beating && i >= 0; --i, beat /= 10) content[head + i] = char('0' + beat % 10);
  int fd = ChildOpen(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    fd = ChildOpen(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? kTakenOver : errno;
    const bool written = ChildWriteAll(fd, content, HolderRecord::kSize, 0);
    const int error = errno;
    if (Sys(SYS_close, fd) != 0 && written) return errno;
    return written ? 0 : error;
  }
  if (fd < 0) return errno;
  char read[4096];
  long got = 0;
  while (got < head) {
    const long n = Sys(SYS_pread64, fd, reinterpret_cast<long>(read + got), head - got, got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  int result = 0;
  if (got < head || std::memcmp(read, content, size_t(head)) != 0) {
    result = kTakenOver;
  } else if (beating && !ChildWriteAll(fd, content + head, HolderRecord::kBeatLength, head)) {
    result = errno;
  }
  // Its close hands the beat to the server.
  if (Sys(SYS_close, fd) != 0 && result == 0) result = errno;
  return result;
}

[[noreturn]] void ChildKeep(const char* path, char* content, int ctl, int rep, HolderBeat::Timing timing) {
  Sys(SYS_prctl, PR_SET_PDEATHSIG, SIGKILL);
  // The parent's handlers (a quit asked by a signal) are not the child's: a signal ends it.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  for (int sig = 1; sig < 32; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) ::sigaction(sig, &plain, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Nothing of the parent's is kept open: not its locks, its display, or the output a test reads.
  const int null = ChildOpen("/dev/null", O_RDWR);
  for (int fd = 0; fd <= 2; ++fd) Sys(SYS_dup3, null, fd, 0);
  Sys(SYS_dup3, ctl, 3, 0);
  Sys(SYS_dup3, rep, 4, 0);
  ctl = 3;
  rep = 4;
#ifdef SYS_close_range
  if (Sys(SYS_close_range, 5, ~0U, 0) != 0)
#endif
  {
    for (int fd = 5; fd < 65536; ++fd) Sys(SYS_close, fd);
  }
  unsigned long long beat = 0;
  struct timespec now {};
  Sys(SYS_clock_gettime, CLOCK_MONOTONIC, reinterpret_cast<long>(&now));
  long long nextBeat = now.tv_sec * 1000LL + now.tv_nsec / 1000000 + timing.beatEveryMs;
  for (;;) {
    struct pollfd asked {ctl, POLLIN, 0};
    const struct timespec wait {timing.lookEveryMs / 1000, (timing.lookEveryMs % 1000) * 1000000L};
    const long ready = Sys(SYS_ppoll, reinterpret_cast<long>(&asked), 1, reinterpret_cast<long>(&wait), 0, 8);
    if (ready > 0) {
      char requests[64];
      const long n = Sys(SYS_read, ctl, reinterpret_cast<long>(requests), sizeof requests);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) Sys(SYS_exit_group, 0);
    }
    Sys(SYS_clock_gettime, CLOCK_MONOTONIC, reinterpret_cast<long>(&now));
    const long long ms = now.tv_sec * 1000LL + now.tv_nsec / 1000000;
    const bool beating = ms >= nextBeat;
    if (beating) nextBeat = ms + timing.beatEveryMs;
    ChildSay(rep, 'S', 0);
    const int result = ChildLook(path, content, beating ? ++beat : 0);
    ChildSay(rep, 'R', result);
    if (result == kTakenOver) Sys(SYS_exit_group, 0);
  }
}

// ---- This process's side.

struct Keeping {
  QString path;
  QString folder;
  QByteArray pathBytes;
  QByteArray content;
  HolderBeat::Timing timing;
  pid_t child = -1;
  int ctl = -1;
  int rep = -1;
  std::atomic<qint64> answeredAt{0};
  std::atomic<qint64> lookingSince{0};
  std::atomic<int> error{0};
  std::atomic<bool> takenOver{false};
  std::atomic<quint64> begun{0};
  std::atomic<quint64> answered{0};
  std::atomic<bool> stopped{false};
  std::atomic<int> lost{0};  // the errno that found the folder's mount lost
  // What the window's thread has acted on (Turn): touched there alone.
  quint64 answeredSeen = 0;
  bool toldTakenOver = false;
  bool toldLost = false;
  std::atomic<bool> ended{false};
  std::mutex mutex;
  std::condition_variable changed;
};

std::mutex keepingMutex;
std::shared_ptr<Keeping> current;
std::atomic<qint64> quitAskedAt{0};
std::function<void(const QString&)> takenOverTold;
std::function<void(const QString&)> lostTold;

std::shared_ptr<Keeping> Current() {
  const std::lock_guard lock(keepingMutex);
  return current;
}

QString SilentWords(const Keeping& k, qint64 waited) {
  return QStringLiteral("The business's folder has not answered for %1 s (its network or disk stopped): ")
             .arg(waited / 1000.0, 0, 'f', 1) +
         k.folder;
}

HolderBeat::Home Judge(const Keeping& k, QString* why) {
  const auto say = [why](const QString& words) {
    if (why) *why = words;
  };
  if (k.takenOver) {
    say(QStringLiteral("Another copy of Tabrix has put its own note in the place of this copy's: ") + k.path);
    return HolderBeat::Home::TakenOver;
  }
  if (k.ended) {
    say(QStringLiteral("The watch over the business's folder ended: ") + k.folder);
    return HolderBeat::Home::Silent;
  }
  const qint64 since = k.lookingSince;
  if (since != 0 && NowMs() - since > k.timing.silentAfterMs) {
    say(SilentWords(k, NowMs() - since));
    return HolderBeat::Home::Silent;
  }
  if (const int error = k.error; error != 0) {
    say(QStringLiteral("The business's folder cannot be reached: ") + k.folder + QStringLiteral(": ") +
        QString::fromLocal8Bit(std::strerror(error)));
    return HolderBeat::Home::Unreachable;
  }
  return HolderBeat::Home::Answers;
}

// Work waiting for the folder's next answer, on the window's thread.
struct Waiting {
  quint64 after;
  QPointer<QObject> context;
  std::function<void()> work;
  int id;
};
std::vector<Waiting> waiting;
int nextWaitingId = 0;

void RunWaiting(quint64 answered, bool answers) {
  std::vector<Waiting> due;
  for (auto it = waiting.begin(); it != waiting.end();) {
    if (it->after < answered) {
      due.push_back(std::move(*it));
      it = waiting.erase(it);
    } else {
      ++it;
    }
  }
  if (!answers) return;
  for (Waiting& w : due) {
    if (w.context) w.work();
  }
}

// The folder's mount is lost: noted from any thread, said on the window's (Turn).
void NoteLost(Keeping& k, int error) {
  int none = 0;
  k.lost.compare_exchange_strong(none, error);
}

// On the window's thread, every moment while a note is kept: the work waiting for an answer
// and what is to be told. Nothing is handed to that thread from another: the program may be
// ending, its application object going, while the watching thread still runs.
void Turn() {
  const std::shared_ptr<Keeping> k = Current();
  if (!k) return;
  if (const quint64 answered = k->answered; answered != k->answeredSeen) {
    k->answeredSeen = answered;
    RunWaiting(answered, k->error == 0 && !k->takenOver);
  }
  if (k->takenOver && !k->toldTakenOver) {
    k->toldTakenOver = true;
    QString why;
    Judge(*k, &why);
    if (takenOverTold) takenOverTold(why);
    return;
  }
  if (const int error = k->lost; error != 0 && !k->toldLost) {
    k->toldLost = true;
    if (lostTold) {
      lostTold(QStringLiteral("The business's folder cannot be reached: ") + k->folder + QStringLiteral(": ") +
               QString::fromLocal8Bit(std::strerror(error)));
    }
  }
}
QPointer<QTimer> turns;

// Reads what the child says, and ends the process for a quit the window's thread could not end.
void Watch(std::shared_ptr<Keeping> k) {
  for (;;) {
    struct pollfd said {k->rep, POLLIN, 0};
    const int ready = ::poll(&said, 1, 250);
    if (ready > 0) {
      Said message{};
      const ssize_t n = ::read(k->rep, &message, sizeof message);
      if (n <= 0 && !(n < 0 && errno == EINTR)) {
        // The child ended (stopped, or its note taken): it is reaped here, where no wait holds anyone.
        ::waitpid(k->child, nullptr, 0);
        ::close(k->rep);
        {
          const std::lock_guard lock(k->mutex);
          k->ended = true;
        }
        k->changed.notify_all();
        return;
      }
      if (n == sizeof message && message.kind == 'S') {
        k->lookingSince = NowMs();
        ++k->begun;
      } else if (n == sizeof message && message.kind == 'R') {
        {
          const std::lock_guard lock(k->mutex);
          k->lookingSince = 0;
          k->answeredAt = NowMs();
          k->error = message.result > 0 ? message.result : 0;
          if (message.result == kTakenOver) k->takenOver = true;
          k->answered = k->begun.load();
        }
        k->changed.notify_all();
        if (LostMountError(message.result)) NoteLost(*k, message.result);
      }
    }
    const qint64 asked = quitAskedAt;
    if (asked != 0 && !k->stopped && NowMs() - asked > k->timing.silentAfterMs) {
      QString why;
      const HolderBeat::Home home = Judge(*k, &why);
      if (home == HolderBeat::Home::Silent || (home == HolderBeat::Home::Unreachable && LostMountError(k->error))) {
        HolderBeat::EndNow(why + QStringLiteral("; the program ended without its closing, which the next start "
                                                "makes up for."));
      }
    }
  }
}

void Ask(const Keeping& k) {
  const char look = 'l';
  [[maybe_unused]] const ssize_t written = ::write(k.ctl, &look, 1);
}

}  // namespace

void HolderBeat::Start(const QString& path, const QByteArray& content) {
  Stop();
  if (content.size() != HolderRecord::kSize) return;
  auto k = std::make_shared<Keeping>();
  k->path = path;
  k->folder = QFileInfo(path).absolutePath();
  k->pathBytes = QFile::encodeName(path);
  k->content = content;
  k->content.detach();
  k->timing = timing;
  int ctl[2], rep[2];
  if (::pipe2(ctl, O_CLOEXEC) != 0) return;
  if (::pipe2(rep, O_CLOEXEC) != 0) {
    ::close(ctl[0]);
    ::close(ctl[1]);
    return;
  }
  // What the child uses is made before it exists: it only reads and writes memory it was given.
  char* pathData = k->pathBytes.data();
  char* contentData = k->content.data();
  const Timing childTiming = k->timing;
  const pid_t child = ::fork();
  if (child == 0) ChildKeep(pathData, contentData, ctl[0], rep[1], childTiming);
  ::close(ctl[0]);
  ::close(rep[1]);
  if (child < 0) {
    ::close(ctl[1]);
    ::close(rep[0]);
    return;
  }
  k->child = child;
  k->ctl = ctl[1];
  k->rep = rep[0];
  ::fcntl(k->ctl, F_SETFL, O_NONBLOCK);
  k->answeredAt = NowMs();
  {
    const std::lock_guard lock(keepingMutex);
    current = k;
  }
  std::thread(Watch, k).detach();
  if (QCoreApplication* app = QCoreApplication::instance(); app && !turns) {
    // Gone with the application object.
    turns = new QTimer(app);
    QObject::connect(turns, &QTimer::timeout, app, [] { Turn(); });
    turns->start(50);
  }
}

void HolderBeat::Stop() {
  std::shared_ptr<Keeping> k;
  {
    const std::lock_guard lock(keepingMutex);
    k = std::exchange(current, nullptr);
  }
  waiting.clear();
  delete turns.data();
  if (!k) return;
  k->stopped = true;
  // Ended before its note is removed, so that it never makes the note again after: waited for
  // a moment, unless the folder keeps it in a call that does not return.
  ::kill(k->child, SIGKILL);
  ::close(k->ctl);
  std::unique_lock lock(k->mutex);
  k->changed.wait_for(lock, std::chrono::milliseconds(k->timing.silentAfterMs), [&] { return k->ended.load(); });
}

HolderBeat::Home HolderBeat::Now(QString* why) {
  const std::shared_ptr<Keeping> k = Current();
  return k ? Judge(*k, why) : Home::NotWatched;
}

bool HolderBeat::Answering() {
  const std::shared_ptr<Keeping> k = Current();
  if (!k) return true;
  if (Judge(*k, nullptr) != Home::Answers) return false;
  // A look that has waited for a second already, or no answer for longer than looks come,
  // is no sign that the folder answers now.
  const qint64 now = NowMs();
  const qint64 since = k->lookingSince;
  return (since == 0 || now - since < 1000) && now - k->answeredAt < k->timing.lookEveryMs + 1000;
}

HolderBeat::Home HolderBeat::LookNow(int waitMs, QString* why) {
  const std::shared_ptr<Keeping> k = Current();
  if (!k) return Home::NotWatched;
  if (const Home home = Judge(*k, why); home == Home::Silent || home == Home::TakenOver) return home;
  const quint64 after = k->begun;
  Ask(*k);
  // A look under way already answers for this one: the folder is silent once it has waited
  // silentAfterMs, however much of that passed before the asking.
  const qint64 until = NowMs() + waitMs;
  std::unique_lock lock(k->mutex);
  for (;;) {
    if (k->answered.load() > after || k->ended.load()) break;
    const qint64 since = k->lookingSince;
    const qint64 now = NowMs();
    if ((since != 0 && now - since > k->timing.silentAfterMs) || now >= until) {
      lock.unlock();
      if (why) *why = SilentWords(*k, since != 0 ? now - since : waitMs);
      return Home::Silent;
    }
    k->changed.wait_for(lock, std::chrono::milliseconds(50));
  }
  lock.unlock();
  return Judge(*k, why);
}

void HolderBeat::WhenAnswering(QObject* context, std::function<void()> work) {
  const std::shared_ptr<Keeping> k = Current();
  if (!k) {
    work();
    return;
  }
  // A folder that keeps a look waiting is not asked again: the work is left for a later turn.
  if (const Home home = Judge(*k, nullptr); home == Home::Silent || home == Home::TakenOver) return;
  const int id = ++nextWaitingId;
  waiting.push_back({k->begun.load(), QPointer<QObject>(context), std::move(work), id});
  Ask(*k);
  // Not answered in time: given up, never run later.
  QTimer::singleShot(k->timing.silentAfterMs, context, [id] {
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
      if (it->id == id) {
        waiting.erase(it);
        return;
      }
    }
  });
}

void HolderBeat::OnTakenOver(std::function<void(const QString& why)> told) { takenOverTold = std::move(told); }

bool HolderBeat::FolderLost() {
  const std::shared_ptr<Keeping> k = Current();
  return k && (k->lost != 0 || LostMountError(k->error));
}

void HolderBeat::NoteUnreachable(const QString& path, int error) {
  if (!LostMountError(error)) return;
  const std::shared_ptr<Keeping> k = Current();
  if (k && QFileInfo(path).absolutePath() == k->folder) NoteLost(*k, error);
}

void HolderBeat::OnFolderLost(std::function<void(const QString& why)> told) { lostTold = std::move(told); }

void HolderBeat::QuitAsked() {
  qint64 expected = 0;
  quitAskedAt.compare_exchange_strong(expected, NowMs());
}

void HolderBeat::QuitGivenUp() { quitAskedAt = 0; }

void HolderBeat::EndNow(const QString& why) {
  const QByteArray line = QByteArrayLiteral("Tabrix: ") + why.toLocal8Bit() + '\n';
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.constData(), size_t(line.size()));
  ::_exit(1);
}

}  // namespace platform
