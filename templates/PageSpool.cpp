#include "templates/PageSpool.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cstring>
#include <filesystem>
#include <system_error>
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

}  // namespace

int PageSpool::MostPages = 100000;
qint64 PageSpool::MostBytes = qint64(4) << 30;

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
  // Level 1: the runs packed, what is left compresses well at the fastest setting.
  const QByteArray packed =
      qCompress(PackRuns(reinterpret_cast<const quint16*>(page.constBits()), page.sizeInBytes() / 2), 1);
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
    const qint64 kept = kept_.empty() ? 0 : kept_.back().offset + kept_.back().length;
    if (count_ >= MostPages || kept >= MostBytes) {
      problem_ = QStringLiteral("The preview stops at %1 pages (%2 MB kept on disk): a preview of more is not made.")
                     .arg(QLocale().toString(count_), QLocale().toString(kept >> 20));
      return false;
    }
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
  const QByteArray runs = packed.size() == kept.length ? qUncompress(packed) : QByteArray();
  QImage picture(kept.size, kept.format);
  if (picture.isNull() || picture.bytesPerLine() != kept.bytesPerLine) return {};
  if (!UnpackRuns(runs, reinterpret_cast<quint16*>(picture.bits()), picture.sizeInBytes() / 2)) {
    problem_ = QStringLiteral("Page %1 of the preview could not be read back: %2").arg(index + 1).arg(file_.errorString());
    return {};
  }
  return picture;
}

std::vector<QImage> PageSpool::All() const {
  std::vector<QImage> pages;
  for (int i = 0; i < Count(); ++i) pages.push_back(Page(i));
  return pages;
}
