#include "records/ExportFile.h"

#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"

namespace {
constexpr qsizetype kChunk = 1 << 17;
}  // namespace

ExportFile::ExportFile(const QString& path) : file_(path) {
  file_.open(QIODevice::WriteOnly);
  text_.reserve(kChunk + kChunk / 2);
}

void ExportFile::WriteIfFull() {
  if (text_.size() >= kChunk) WriteText();
}

void ExportFile::WriteText() {
  if (file_.isOpen()) file_.write(text_.toUtf8());
  text_.resize(0);
}

bool ExportFile::Commit(const std::function<void(const QString&)>& report) {
  WriteText();
  // Committing writes what the system still holds of a file of hundreds of megabytes to the
  // disk: the window answers meanwhile.
  bool committed = false;
  if (file_.isOpen()) platform::RunBesideEventLoop([&] { committed = file_.commit(); });
  if (committed) return true;
  report(QStringLiteral("Could not write the export file") + SharedLibrary::EndOfLine + file_.fileName() +
         SharedLibrary::EndOfLine + file_.errorString());
  return false;
}
