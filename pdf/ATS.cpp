#include "pdf/ATS.h"

#include "platform/FontFaces.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

namespace ATS {
namespace {

// Handles are positions in this list plus one; a file found again keeps its handle.
QStringList& KnownFiles() {
  static QStringList files;
  return files;
}

}  // namespace

int ATSFontFindFromName(const QString& name, int /*options*/) { return ATSFontFromFile(platform::FindFaceFile(name)); }

int ATSFontFromFile(const QString& path) {
  if (path.isEmpty()) return 0;
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList& files = KnownFiles();
  qsizetype index = files.indexOf(absolute);
  if (index < 0) {
    files.append(absolute);
    index = files.size() - 1;
  }
  return static_cast<int>(index) + 1;
}

QString ATSFontGetFileSpecification(int handle) {
  const QStringList& files = KnownFiles();
  return handle >= 1 && handle <= files.size() ? files[handle - 1] : QString();
}

FaceLookup SetFaceLookup(FaceLookup lookup) { return platform::SetFaceLookup(std::move(lookup)); }

}  // namespace ATS
