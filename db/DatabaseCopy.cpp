#include "db/DatabaseCopy.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <future>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace DatabaseCopy {

namespace {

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

// The rest of in copied to out with read and write, where the kernel cannot copy between them.
bool CopyByHand(int in, int out) {
  char block[1 << 16];
  for (;;) {
    const ssize_t got = ::read(in, block, sizeof block);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t put = 0; put < got;) {
      const ssize_t n = ::write(out, block + put, size_t(got - put));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      put += n;
    }
  }
}

bool CopyBytes(int in, int out, off_t size) {
  off_t left = size;
  while (left > 0) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(left), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && left == size && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
      return CopyByHand(in, out);
    }
    if (n < 0) return false;
    if (n == 0) break;  // the file is shorter than it was: what is there is copied
    left -= n;
  }
  // A file that grew meanwhile is copied to its end.
  return CopyByHand(in, out);
}

// The copies running now, by source file; only the main thread reads and changes it.
std::map<QString, std::shared_future<bool>>& Running() {
  static std::map<QString, std::shared_future<bool>> running;
  return running;
}

QString Key(const QString& file) { return QFileInfo(file).absoluteFilePath(); }

}  // namespace

bool CopyDurably(const QString& source, const QString& target) {
  const QByteArray from = QFile::encodeName(source);
  const QByteArray to = QFile::encodeName(target);
  const QByteArray part = QFile::encodeName(QFileInfo(target).absolutePath() + "/." + QFileInfo(target).fileName() +
                                            ".part");
  Descriptor in(::open(from.constData(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (in.get() < 0 || ::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  Descriptor out(::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (out.get() < 0) return false;
  // Backups are the books too: private whatever the file held before.
  const bool copied = ::fchmod(out.get(), 0600) == 0 && CopyBytes(in.get(), out.get(), info.st_size) &&
                      ::fsync(out.get()) == 0 && out.Close();
  if (!copied || ::rename(part.constData(), to.constData()) != 0) {
    ::unlink(part.constData());
    return false;
  }
  // The new name is on the disk too.
  Descriptor folder(::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
  return true;
}

void Start(const QString& source, const QString& target, std::function<void(bool)> done, CopyFunction copy) {
  WaitFor(source);
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    const bool copied = copy(source, target);
    if (done) done(copied);
    return;
  }
  // A copy still running when the application ends is finished first, never cut off.
  static const bool waitsAtQuit = [app] {
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { WaitForAll(); });
    return true;
  }();
  (void)waitsAtQuit;
  auto task = std::make_shared<std::packaged_task<bool()>>([source, target, copy] { return copy(source, target); });
  const QString key = Key(source);
  Running()[key] = task->get_future().share();
  QThread* worker = QThread::create([task] { (*task)(); });
  // The outcome is taken on this thread once the worker has ended; by then a writer that
  // waited has already found the copy complete.
  QObject::connect(worker, &QThread::finished, app, [worker, key, done = std::move(done)] {
    bool copied = false;
    if (const auto it = Running().find(key); it != Running().end()) {
      copied = it->second.get();
      Running().erase(it);
    }
    worker->deleteLater();
    if (done) done(copied);
  });
  worker->start();
}

void WaitFor(const QString& file) {
  if (Running().empty()) return;
  if (const auto it = Running().find(Key(file)); it != Running().end()) it->second.wait();
}

void WaitForAll() {
  for (auto& [file, copy] : Running()) copy.wait();
}

}  // namespace DatabaseCopy
