#pragma once
// One export file written as a whole: the text goes to a temporary file beside the target,
// which replaces the target only when everything was written, so a failed export never
// leaves half a file or destroys the previous one.
#include <QSaveFile>
#include <QString>

class ExportFile {
public:
  explicit ExportFile(const QString& path);
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;

  // Appends the text as UTF-8.
  void Write(const QString& text);
  // Puts the file in place. When it could not be created or written, shows "Could not write
  // the export file", the path and the system's reason, and answers false.
  bool Commit();

private:
  QSaveFile file_;
};
