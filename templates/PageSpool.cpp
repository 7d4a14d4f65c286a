#include "templates/PageSpool.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

PageSpool::~PageSpool() { Settle(); }

bool PageSpool::OpenFile() {
  if (file_.isOpen()) return true;
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  QTemporaryFile temporary(QDir(folder).filePath(QStringLiteral("preview-XXXXXX")));
  // The system's own reason ("Not a directory"): a folder that could not be made has no file
  // error to give.
  std::error_code made;
  std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), made);
  if (made || !temporary.open()) {
    const QString reason = made ? QString::fromLocal8Bit(made.message()) : temporary.errorString();
    problem_ = QStringLiteral("The preview's pages could not be kept in \"%1\": %2").arg(folder, reason);
    return false;
  }
  // The file is made new, readable by this user only, and its name is removed at once: the
  // pages (customers' names and amounts) leave nothing behind, even after a crash, and no
  // other program can open them by name. The open handle keeps the data until it is closed.
  ::unlink(QFile::encodeName(temporary.fileName()).constData());
  if (!file_.open(::dup(temporary.handle()), QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
    problem_ = QStringLiteral("The preview's pages could not be kept: ") + file_.errorString();
    return false;
  }
  return true;
}

bool PageSpool::Write(const QImage& page) {
  // Level 1: a page is mostly paper, which compresses well at the fastest setting.
  const QByteArray packed = qCompress(reinterpret_cast<const uchar*>(page.constBits()), page.sizeInBytes(), 1);
  const qint64 offset = file_.size();
  if (!file_.seek(offset) || file_.write(packed) != packed.size()) {
    problem_ = QStringLiteral("The preview's pages could not be kept (is the disk full?): ") + file_.errorString();
    return false;
  }
  kept_.push_back({offset, packed.size(), page.size(), page.format(), page.bytesPerLine()});
  return true;
}

bool PageSpool::Settle() const {
  if (writing_.valid() && !writing_.get()) failed_ = true;
  return !failed_;
}

bool PageSpool::Add(QImage picture) {
  if (!current_.isNull()) {
    // One page is put away at a time, so at most two are held.
    if (!Settle() || !OpenFile()) return false;
    writingBytes_ = current_.sizeInBytes();
    try {
      writing_ = std::async(std::launch::async, [this, page = current_] { return Write(page); });
    } catch (const std::system_error&) {
      // No thread to be had: the page is put away here instead.
      if (!Write(current_)) {
        failed_ = true;
        return false;
      }
    }
  }
  current_ = std::move(picture);
  ++count_;
  return true;
}

qint64 PageSpool::BytesInMemory() const {
  const bool writing = writing_.valid() && writing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
  return (current_.isNull() ? 0 : current_.sizeInBytes()) + (writing ? writingBytes_ : 0);
}

QImage PageSpool::Page(int index) const {
  if (index < 0 || index >= count_) return {};
  if (index == count_ - 1) return current_;
  if (!Settle() || index >= int(kept_.size())) return {};
  const Kept& kept = kept_[size_t(index)];
  QByteArray packed;
  if (file_.seek(kept.offset)) packed = file_.read(kept.length);
  const QByteArray bits = packed.size() == kept.length ? qUncompress(packed) : QByteArray();
  if (bits.size() != kept.bytesPerLine * kept.size.height()) {
    problem_ = QStringLiteral("Page %1 of the preview could not be read back: %2").arg(index + 1).arg(file_.errorString());
    return {};
  }
  QImage picture(kept.size, kept.format);
  if (picture.isNull() || picture.bytesPerLine() != kept.bytesPerLine) return {};
  std::memcpy(picture.bits(), bits.constData(), size_t(bits.size()));
  return picture;
}

std::vector<QImage> PageSpool::All() const {
  std::vector<QImage> pages;
  for (int i = 0; i < Count(); ++i) pages.push_back(Page(i));
  return pages;
}
