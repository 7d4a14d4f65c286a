#pragma once
// One export file written as a whole: the text goes to a temporary file beside the target,
// which replaces the target only when everything was written, so a failed export never
// leaves half a file or destroys the previous one.
#include <QSaveFile>
#include <QString>
#include <functional>

class ExportFile {
public:
  explicit ExportFile(const QString& path);
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;

  // The text not yet written: an export appends its lines or elements here, and they are
  // encoded and written a chunk at a time (one conversion and one write per chunk, not per
  // record).
  QString& Text() { return text_; }
  // Writes the gathered text as UTF-8 once it has grown to a chunk.
  void WriteIfFull();
  // Writes what is left and puts the file in place. When it could not be created or written,
  // reports "Could not write the export file", the path and the system's reason, and answers
  // false.
  bool Commit(const std::function<void(const QString&)>& report);

private:
  void WriteText();

  QSaveFile file_;
  QString text_;
};
