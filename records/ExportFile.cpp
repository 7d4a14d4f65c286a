#include "records/ExportFile.h"

#include "app/SharedLibrary.h"

ExportFile::ExportFile(const QString& path) : file_(path) { file_.open(QIODevice::WriteOnly); }

void ExportFile::Write(const QString& text) {
  if (file_.isOpen()) file_.write(text.toUtf8());
}

bool ExportFile::Commit() {
  if (file_.isOpen() && file_.commit()) return true;
  SharedLibrary::MyMsgBox(QStringLiteral("Could not write the export file") + SharedLibrary::EndOfLine +
                          file_.fileName() + SharedLibrary::EndOfLine + file_.errorString());
  return false;
}
