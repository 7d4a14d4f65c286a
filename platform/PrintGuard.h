#pragma once
// The files a print may never write over: the books of a business. A print file that is one of
// them, or a link to one (symbolic or hard), or lies in a folder of them, is refused before
// anything is written, whatever the print dialog's own overwrite question was answered.
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

struct GuardedFiles {
  QStringList folders;  // nothing inside them may be printed into
  QStringList files;    // these, and every link to them
  // What they are, in words ("a business's folder", "one of the open business's own files").
  QString foldersAre;
  QString filesAre;
};

// Who knows the books says what they are; asked at every check, so it follows the business
// opened now.
void GuardFromPrinting(std::function<GuardedFiles()> guarded);

// Why a print may not be written into the path ("… is the open business's database"), or empty
// when it may.
QString WhyNotPrintInto(const QString& path);

}  // namespace platform
