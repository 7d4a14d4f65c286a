#include "records/ExportFile.h"

#include "app/SharedLibrary.h"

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

bool ExportFile::Commit() {
  WriteText();
  if (file_.isOpen() && file_.commit()) return true;
  SharedLibrary::MyMsgBox(QStringLiteral("Could not write the export file") + SharedLibrary::EndOfLine +
                          file_.fileName() + SharedLibrary::EndOfLine + file_.errorString());
  return false;
}
