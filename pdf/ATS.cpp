#include "pdf/ATS.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <mutex>

namespace ATS {
namespace {

// Prefers a plain ".ttf" file when several files carry the same full name (a collection and
// a single face, say), since only single-face files can be read.
QString FontconfigLookup(const QString& fullName) {
  const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
  const QByteArray name = fullName.toUtf8();
  FcPatternAddString(pattern.get(), FC_FULLNAME, reinterpret_cast<const FcChar8*>(name.constData()));
  FcPatternAddString(pattern.get(), FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(FcObjectSetBuild(FC_FILE, nullptr),
                                                                           FcObjectSetDestroy);
  const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> found(
      FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
  if (!found) return {};
  QString first;
  for (int i = 0; i < found->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(found->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
    const QString path = QString::fromUtf8(reinterpret_cast<const char*>(file));
    if (path.endsWith(".ttf", Qt::CaseInsensitive)) return path;
    if (first.isEmpty()) first = path;
  }
  return first;
}

// Fontconfig answers from the configuration it loaded at start, so each name is asked once; a
// document names the same few faces for every text it shows.
QString RememberedFontconfigLookup(const QString& fullName) {
  static std::mutex mutex;
  static QHash<QString, QString> found;
  const std::lock_guard lock(mutex);
  const auto known = found.constFind(fullName);
  if (known != found.cend()) return *known;
  return *found.insert(fullName, FontconfigLookup(fullName));
}

FaceLookup& CurrentLookup() {
  static FaceLookup lookup = RememberedFontconfigLookup;
  return lookup;
}

// Handles are positions in this list plus one; a file found again keeps its handle.
QStringList& KnownFiles() {
  static QStringList files;
  return files;
}

}  // namespace

int ATSFontFindFromName(const QString& name, int /*options*/) {
  const QString path = CurrentLookup()(name);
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

FaceLookup SetFaceLookup(FaceLookup lookup) {
  FaceLookup previous = CurrentLookup();
  CurrentLookup() = lookup ? std::move(lookup) : FaceLookup(RememberedFontconfigLookup);
  return previous;
}

}  // namespace ATS
