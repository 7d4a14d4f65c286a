#include "templates/PageSpool.h"

#include "platform/NamelessCacheFile.h"

#include "platform/EventLoop.h"

#include <QLocale>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// A page is mostly paper: long runs of one 16-bit value. They are packed as a count and the
// value before zlib sees them, which halves the time zlib takes over a page for about the same
// size. A control word below 0x8000 is followed by that many plus one words as they are; from
// 0x8000 it is a run of (word - 0x8000 + 1) copies of the next word.
constexpr qsizetype kLongest = 0x8000;

QByteArray PackRuns(const quint16* words, qsizetype count) {
  QByteArray packed;
  packed.reserve(count / 8 * 2);
  const auto put = [&](quint16 word) { packed.append(reinterpret_cast<const char*>(&word), 2); };
  qsizetype i = 0;
  while (i < count) {
    qsizetype end = i + 1;
    while (end < count && words[end] == words[i] && end - i < kLongest) ++end;
    if (end - i >= 3) {
      put(quint16(0x8000 + (end - i - 1)));
      put(words[i]);
      i = end;
      continue;
    }
    // As they are, up to where a run of three begins.
    end = i;
    while (end < count && end - i < kLongest &&
           !(end + 2 < count && words[end] == words[end + 1] && words[end] == words[end + 2])) {
      ++end;
    }
    put(quint16(end - i - 1));
    packed.append(reinterpret_cast<const char*>(words + i), (end - i) * 2);
    i = end;
  }
  return packed;
}

// False when the packed words do not make exactly count words.
bool UnpackRuns(const QByteArray& packed, quint16* words, qsizetype count) {
  const auto* in = reinterpret_cast<const quint16*>(packed.constData());
  const qsizetype size = packed.size() / 2;
  qsizetype at = 0, out = 0;
  while (at < size) {
    const quint16 control = in[at++];
    const qsizetype length = (control & 0x7FFF) + 1;
    if (out + length > count) return false;
    if (control & 0x8000) {
      if (at >= size) return false;
      std::fill_n(words + out, length, in[at++]);
    } else {
      if (at + length > size) return false;
      std::copy_n(in + at, length, words + out);
      at += length;
    }
    out += length;
  }
  return out == count && packed.size() % 2 == 0;
}

struct Kept {
  qint64 offset;
  qint64 length;
  QSize size;
  QImage::Format format;
  qsizetype bytesPerLine;
};

using NamelessCacheFile::SystemReason;

}  // namespace

int PageSpool::MostPages = 100000;
qint64 PageSpool::MostBytes = qint64(4) << 30;

// What the layout's thread and the writer share; the writer holds it too, so a spool let go
// while a write is under way leaves that write to end on its own.
struct PageSpool::Shared {
  ~Shared() {
    if (fd >= 0) ::close(fd);
  }
  // Packs the page and appends it to the file, on the writer's thread; then, under the lock,
  // moves it from the waiting pages to the kept ones (both at once, so a reader never finds a
  // page twice or not at all).
  bool Write(const QImage& page, QString* problem) {
    // Level 1: the runs packed, what is left compresses well at the fastest setting.
    const QByteArray packed =
        qCompress(PackRuns(reinterpret_cast<const quint16*>(page.constBits()), page.sizeInBytes() / 2), 1);
    for (qsizetype put = 0; put < packed.size();) {
      const ssize_t n = ::pwrite(fd, packed.constData() + put, size_t(packed.size() - put), end + put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        *problem = QStringLiteral("The preview's pages could not be kept (is the disk full?): ") +
                   SystemReason(n < 0 ? errno : ENOSPC);
        return false;
      }
      put += n;
    }
    const std::lock_guard lock(mutex);
    kept.push_back({end, packed.size(), page.size(), page.format(), page.bytesPerLine()});
    end += packed.size();
    waiting.pop_front();
    changed.notify_all();
    return true;
  }
  // The writer: the waiting pages in order, each dropped from memory once it is on the file.
  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return stop || !waiting.empty(); });
      if (stop) return;
      const QImage page = waiting.front();
      lock.unlock();
      QString problem;
      const bool written = Write(page, &problem);
      lock.lock();
      if (!written) {
        failed = true;
        this->problem = problem;
        changed.notify_all();
        return;  // the page and those after it stay in memory
      }
    }
  }

  int fd = -1;
  qint64 end = 0;  // the writer's alone
  std::mutex mutex;
  std::condition_variable changed;
  // Under mutex: the pages on the file (kept[i] is page i), then the pages waiting for it.
  std::vector<Kept> kept;
  std::deque<QImage> waiting;
  bool writerStarted = false;
  bool stop = false;
  bool failed = false;
  QString problem;
};

PageSpool::PageSpool() : shared_(std::make_shared<Shared>()) {}

PageSpool::~PageSpool() {
  const std::lock_guard lock(shared_->mutex);
  shared_->stop = true;
  shared_->changed.notify_all();
}

bool PageSpool::OpenFile() {
  if (shared_->fd >= 0) return true;
  const int fd = NamelessCacheFile::Open(QStringLiteral("preview"), QStringLiteral("The preview's pages"), &problem_);
  if (fd < 0) return false;
  shared_->fd = fd;
  return true;
}

bool PageSpool::TakeFailure() const {
  const std::lock_guard lock(shared_->mutex);
  if (!shared_->failed) return false;
  problem_ = shared_->problem;
  return true;
}

bool PageSpool::WriteFailed() const { return TakeFailure(); }

bool PageSpool::Settle() const {
  {
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait(lock, [this] { return shared_->failed || shared_->waiting.empty(); });
  }
  return !TakeFailure();
}

bool PageSpool::Add(QImage picture) {
  if (!current_.isNull()) {
    if (TakeFailure() || !OpenFile()) return false;
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    // Room for the page: a disk slower than the layout holds the layout here, while the
    // window goes on answering (and showing the pages made). A request to cancel or to quit
    // is not held up by a disk that hangs: the page is taken and the layout sees the request.
    while (int(s.waiting.size()) >= kWaitingMost && !s.failed && !platform::UserCancelled()) {
      if (s.changed.wait_for(lock, std::chrono::milliseconds(10), [&] { return int(s.waiting.size()) < kWaitingMost || s.failed; })) {
        break;
      }
      lock.unlock();
      platform::YieldToEventLoop();
      lock.lock();
    }
    if (s.failed) {
      problem_ = s.problem;
      return false;
    }
    // The pages waiting for the disk count at their size in memory: they are bound for the file.
    qint64 onFile = s.kept.empty() ? 0 : s.kept.back().offset + s.kept.back().length;
    for (const QImage& page : s.waiting) onFile += page.sizeInBytes();
    if (count_ >= MostPages || onFile >= MostBytes) {
      problem_ = QStringLiteral("The preview stops at %1 pages (%2 MB kept on disk): a preview of more is not made.")
                     .arg(QLocale().toString(count_), QLocale().toString(onFile >> 20));
      return false;
    }
    s.waiting.push_back(std::move(current_));
    if (!s.writerStarted) {
      try {
        std::thread([shared = shared_] { shared->Run(); }).detach();
        s.writerStarted = true;
      } catch (const std::system_error&) {
        // No thread to be had: the page is put away here instead.
        const QImage page = s.waiting.front();
        lock.unlock();
        QString problem;
        if (!s.Write(page, &problem)) {
          lock.lock();
          s.failed = true;
          s.problem = problem_ = problem;
          return false;
        }
        lock.lock();
      }
    }
    s.changed.notify_all();
  }
  current_ = std::move(picture);
  ++count_;
  return true;
}

qint64 PageSpool::BytesInMemory() const {
  qint64 bytes = current_.isNull() ? 0 : current_.sizeInBytes();
  const std::lock_guard lock(shared_->mutex);
  for (const QImage& page : shared_->waiting) bytes += page.sizeInBytes();
  return bytes;
}

QImage PageSpool::Page(int index) const {
  if (index < 0 || index >= count_) return {};
  if (index == count_ - 1) return current_;
  Kept kept;
  {
    const std::lock_guard lock(shared_->mutex);
    const size_t written = shared_->kept.size();
    // Not on the disk yet (or never, after a failed write): the page is still in memory.
    if (size_t(index) >= written) {
      const size_t at = size_t(index) - written;
      return at < shared_->waiting.size() ? shared_->waiting[at] : QImage();
    }
    kept = shared_->kept[size_t(index)];
  }
  QByteArray packed(kept.length, Qt::Uninitialized);
  qsizetype got = 0;
  int error = 0;
  while (got < packed.size()) {
    const ssize_t n = ::pread(shared_->fd, packed.data() + got, size_t(packed.size() - got), kept.offset + got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    got += n;
  }
  const QByteArray runs = got == kept.length ? qUncompress(packed) : QByteArray();
  QImage picture(kept.size, kept.format);
  if (picture.isNull() || picture.bytesPerLine() != kept.bytesPerLine) return {};
  if (!UnpackRuns(runs, reinterpret_cast<quint16*>(picture.bits()), picture.sizeInBytes() / 2)) {
    problem_ = QStringLiteral("Page %1 of the preview could not be read back: %2")
                   .arg(index + 1)
                   .arg(error ? SystemReason(error) : QStringLiteral("the kept page is damaged"));
    return {};
  }
  return picture;
}

std::vector<QImage> PageSpool::All() const {
  std::vector<QImage> pages;
  for (int i = 0; i < Count(); ++i) pages.push_back(Page(i));
  return pages;
}
