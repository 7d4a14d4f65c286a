#include "platform/HolderRecord.h"

#include "platform/NamelessCacheFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>
#include <QTimeZone>
#include <QRandomGenerator>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform {

int HolderRecord::WatchEveryMs = 250;
int HolderRecord::StaleAfterMs = 30000;

namespace {

const QByteArray kHead = QByteArrayLiteral("Tabrix has this business open; its copy rewrites this note every few seconds.\n");
// The initial process namespace's number, the same on every Linux kernel: a copy in it sees every
// process of its machine.
const QByteArray kInitialNamespace = QByteArrayLiteral("pid:[4026531836]");

// The tokens of the notes this process holds.
// Never destroyed: a note held in a static (the open business's) is let go at the program's end,
// after this file's statics may have gone.
std::mutex& liveMutex = *new std::mutex;
std::set<QByteArray>& live = *new std::set<QByteArray>;


QByteArray ReadSmall(const char* path) {
  QFile file(QString::fromLatin1(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(4096);
}

// Field 22 of a process's stat (its start, in clock ticks after boot); 0 when it cannot be read.
qint64 StartOf(const QByteArray& pid) {
  const QByteArray text = ReadSmall(("/proc/" + pid + "/stat").constData());
  const int close = text.lastIndexOf(')');
  if (close < 0) return 0;
  const QList<QByteArray> fields = text.mid(close + 2).split(' ');
  return fields.size() > 19 ? fields[19].toLongLong() : 0;
}

QByteArray NamespaceOf(const QByteArray& pid) {
  char link[128];
  const ssize_t n = ::readlink(("/proc/" + pid + "/ns/pid").constData(), link, sizeof link);
  return n > 0 ? QByteArray(link, int(n)) : QByteArray();
}

// Whether this process's /proc shows the processes of its own namespace by their numbers.
bool OwnProcView() {
  const QByteArray text = ReadSmall("/proc/self/stat");
  return text.left(text.indexOf(' ')).toLongLong() == ::getpid();
}

enum class Life { Running, Ended, Unknown };

// A holder of this machine: asked by its process number, its start telling a number reused.
Life LifeHere(const Holder& holder) {
  if (holder.pid <= 0) return Life::Unknown;
  if (::kill(static_cast<pid_t>(holder.pid), 0) != 0 && errno == ESRCH) return Life::Ended;
  if (!OwnProcView()) return Life::Running;
  const qint64 started = StartOf(QByteArray::number(holder.pid));
  if (started == 0) return Life::Running;
  return started == holder.started ? Life::Running : Life::Ended;
}

// A holder of this boot of the kernel in another process namespace: seen from the initial one,
// every process of the machine is there, by the number its own namespace gives it last.
Life LifeInAnotherNamespace(const Holder& holder, const QByteArray& boot) {
  const QByteArray ours = HolderRecord::ThisMachine();
  if (!holder.machine.startsWith(boot + ' ') || !ours.endsWith(' ' + kInitialNamespace) || !OwnProcView()) {
    return Life::Unknown;
  }
  const QByteArray space = holder.machine.mid(boot.size() + 1);
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QByteArray pid = entry.toLatin1();
    if (pid.isEmpty() || pid.front() < '1' || pid.front() > '9') continue;
    if (NamespaceOf(pid) != space) continue;
    const QByteArray status = ReadSmall(("/proc/" + pid + "/status").constData());
    const int at = status.indexOf("\nNSpid:");
    if (at < 0) continue;
    const QList<QByteArray> numbers = status.mid(at + 7, status.indexOf('\n', at + 1) - at - 7).simplified().split(' ');
    if (numbers.isEmpty() || numbers.back().toLongLong() != holder.pid) continue;
    return StartOf(pid) == holder.started ? Life::Running : Life::Ended;
  }
  return Life::Ended;
}

QByteArray BootOf(const QByteArray& machine) { return machine.left(machine.indexOf(' ')); }

struct Read {
  bool exists = false;
  QByteArray content;
  int error = 0;
};

Read ReadNote(const QString& path) {
  Read read;
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) read.error = errno;
    return read;
  }
  read.exists = true;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    read.error = EINVAL;
    ::close(fd);
    return read;
  }
  QByteArray buffer(HolderRecord::kSize + 1, '\0');
  qsizetype got = 0;
  while (got < buffer.size()) {
    const ssize_t n = ::pread(fd, buffer.data() + got, size_t(buffer.size() - got), got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      read.error = errno;
      break;
    }
    if (n == 0) break;
    got += n;
  }
  ::close(fd);
  buffer.truncate(got);
  read.content = buffer;
  return read;
}

QByteArray Field(const QList<QByteArray>& lines, const QByteArray& name) {
  for (const QByteArray& line : lines) {
    if (line.startsWith(name + ' ')) return line.mid(name.size() + 1);
  }
  return {};
}

}  // namespace

int HolderRecord::TokenOffset() { return int(kHead.size()) + 6; }
int HolderRecord::BeatOffset() { return TokenOffset() + kTokenLength + 1 + 5; }

QByteArray HolderRecord::ThisMachine() {
  static const QByteArray machine = [] {
    char link[128];
    const ssize_t n = ::readlink("/proc/self/ns/pid", link, sizeof link);
    return ReadSmall("/proc/sys/kernel/random/boot_id").trimmed() + ' ' + (n > 0 ? QByteArray(link, int(n)) : QByteArray());
  }();
  return machine;
}

bool HolderRecord::OnSharedFileSystem(const QString& path) {
  struct statfs info {};
  if (::statfs(QFile::encodeName(path).constData(), &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x65735546:  // FUSE (sshfs, and others)
    case 0x00C36400:  // Ceph
    case 0x01021997:  // 9P
    case 0x5346414F:  // AFS
    case 0x73757245:  // Coda
    case 0x7461636F:  // OCFS2
    case 0x01161970:  // GFS2
    case 0x0BD00BD0:  // Lustre
    case 0x47504653:  // GPFS
      return true;
    default:
      return false;
  }
}

bool HolderRecord::Running(const Holder& holder) {
  if (holder.machine == ThisMachine()) return LifeHere(holder) != Life::Ended;
  return LifeInAnotherNamespace(holder, BootOf(ThisMachine())) != Life::Ended;
}

Holder HolderRecord::Parse(const QByteArray& content) {
  Holder holder;
  if (content.size() != kSize || !content.startsWith(kHead)) return holder;
  const QList<QByteArray> lines = content.mid(kHead.size()).split('\n');
  holder.token = Field(lines, "token");
  holder.host = QString::fromUtf8(Field(lines, "host"));
  holder.machine = Field(lines, "machine");
  const QList<QByteArray> process = Field(lines, "process").split(' ');
  holder.pid = process.value(0).toLongLong();
  holder.started = process.value(1).toLongLong();
  bool ok = false;
  const qint64 since = Field(lines, "since").toLongLong(&ok);
  if (ok) holder.since = QDateTime::fromSecsSinceEpoch(since, Qt::UTC);
  holder.path = QFile::decodeName(Field(lines, "path"));
  holder.whole = holder.token.size() == kTokenLength && holder.pid > 0;
  return holder;
}

HolderRecord::~HolderRecord() { Release(); }

HolderRecord::Outcome HolderRecord::Take(const QString& path, const QString& openedBy, Patience patience,
                                         const Watching& watching, Holder* holder, QString* failure) {
  Release();
  QByteArray token = QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0') +
                     QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
  QByteArray text = kHead + "token " + token + '\n' + "beat " + QByteArray(kBeatLength, '0') + '\n' + "host " +
                    QSysInfo::machineHostName().toUtf8() + '\n' + "machine " + ThisMachine() + '\n' + "process " +
                    QByteArray::number(qint64(::getpid())) + ' ' + QByteArray::number(StartOf("self")) + '\n' + "since " +
                    QByteArray::number(QDateTime::currentSecsSinceEpoch()) + '\n' + "path " +
                    QFile::encodeName(openedBy).replace('\n', '?').left(kSize / 2) + '\n';
  text = text.leftJustified(kSize - 1, ' ') + '\n';
  const QByteArray file = QFile::encodeName(path);
  // A note that keeps changing under every look is a crowd of copies starting: bounded.
  for (int attempt = 0; attempt < 50; ++attempt) {
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      qsizetype written = 0;
      int error = 0;
      while (written < text.size()) {
        const ssize_t n = ::pwrite(fd, text.constData() + written, size_t(text.size() - written), written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          error = n < 0 ? errno : EIO;
          break;
        }
        written += n;
      }
      // Closing it hands the note to the server, where other machines read it.
      if (::close(fd) != 0 && error == 0) error = errno;
      if (error != 0) {
        ::unlink(file.constData());
        *failure = path + QStringLiteral(": ") + NamelessCacheFile::SystemReason(error);
        return Outcome::NotWritten;
      }
      path_ = path;
      content_ = text;
      token_ = token;
      const std::lock_guard lock(liveMutex);
      live.insert(token);
      return Outcome::Taken;
    }
    if (errno != EEXIST) {
      *failure = path + QStringLiteral(": ") + NamelessCacheFile::SystemReason(errno);
      return Outcome::NotWritten;
    }
    Read first = ReadNote(path);
    // Gone between the two calls (its copy closed): made again.
    if (!first.exists && first.error == 0) continue;
    if (first.error != 0) {
      *failure = path + QStringLiteral(": ") + NamelessCacheFile::SystemReason(first.error);
      return Outcome::Failed;
    }
    *holder = Parse(first.content);
    bool ended = false;
    {
      const std::lock_guard lock(liveMutex);
      if (holder->whole && live.count(holder->token)) return Outcome::HeldElsewhere;
    }
    if (holder->whole && holder->machine == ThisMachine()) {
      // Another opening of this process that was never let go holds nothing.
      ended = holder->pid == ::getpid() || LifeHere(*holder) == Life::Ended;
      if (!ended) return Outcome::HeldElsewhere;
    } else if (const Life life = holder->whole ? LifeInAnotherNamespace(*holder, BootOf(ThisMachine())) : Life::Unknown;
               life != Life::Unknown) {
      ended = life == Life::Ended;
      if (!ended) return Outcome::HeldElsewhere;
    } else {
      // Another machine's, or a note still being written: its copy runs while its beat moves.
      if (patience == Patience::Glance) return Outcome::HeldElsewhere;
      QElapsedTimer watched;
      watched.start();
      bool changed = false;
      bool gone = false;
      while (!changed && !gone && watched.elapsed() < StaleAfterMs) {
        if (watching && !watching(*holder, int(watched.elapsed()))) return Outcome::Cancelled;
        QThread::msleep(static_cast<unsigned long>(WatchEveryMs));
        const Read again = ReadNote(path);
        if (again.error != 0) {
          *failure = path + QStringLiteral(": ") + NamelessCacheFile::SystemReason(again.error);
          return Outcome::Failed;
        }
        gone = !again.exists;
        changed = again.exists && again.content != first.content;
        if (changed) *holder = Parse(again.content);
      }
      if (gone) continue;
      if (changed) return Outcome::HeldElsewhere;
      ended = true;
    }
    if (!ended) continue;
    // Set aside under a name of this opening's own, so that of two copies finding the same
    // stale note only one removes it; one that finds another note there puts it back.
    const QByteArray aside = file + ".ended-" + token;
    if (::rename(file.constData(), aside.constData()) != 0) {
      if (errno == ENOENT) continue;
      *failure = path + QStringLiteral(": ") + NamelessCacheFile::SystemReason(errno);
      return Outcome::Failed;
    }
    const Read setAside = ReadNote(QFile::decodeName(aside));
    if (setAside.exists && setAside.content != first.content) {
      ::rename(aside.constData(), file.constData());
      continue;
    }
    ::unlink(aside.constData());
  }
  *failure = path + QStringLiteral(": another copy kept replacing the note while this one looked");
  return Outcome::Failed;
}

bool HolderRecord::StillOurs(QString* why) const {
  if (path_.isEmpty()) return false;
  const Read read = ReadNote(path_);
  if (read.error != 0) {
    *why = path_ + QStringLiteral(": ") + NamelessCacheFile::SystemReason(read.error);
    return false;
  }
  if (!read.exists) {
    *why = path_ + QStringLiteral(": ") + NamelessCacheFile::SystemReason(ENOENT);
    return false;
  }
  const Holder holder = Parse(read.content);
  if (holder.token != token_) {
    *why = holder.whole ? QStringLiteral("process ") + QString::number(holder.pid) + QStringLiteral(" on ") + holder.host +
                              QStringLiteral(" has written its own note: ") + path_
                        : path_ + QStringLiteral(" is not this copy's note any more");
    return false;
  }
  return true;
}

void HolderRecord::Release() {
  if (path_.isEmpty()) return;
  if (QString why; StillOurs(&why)) ::unlink(QFile::encodeName(path_).constData());
  {
    const std::lock_guard lock(liveMutex);
    live.erase(token_);
  }
  path_.clear();
  content_.clear();
  token_.clear();
}

}  // namespace platform
