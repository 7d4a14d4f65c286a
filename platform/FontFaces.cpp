#include "platform/FontFaces.h"

#include <QFileInfo>
#include <QHash>
#include <array>
#include <atomic>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <mutex>

namespace platform {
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

std::mutex& LookupMutex() {
  static std::mutex mutex;
  return mutex;
}

FaceLookup& CurrentLookup() {
  static FaceLookup lookup = RememberedFontconfigLookup;
  return lookup;
}

QString FaceFamily(const QString& family) {
  struct Alias {
    const char* family;
    const char* face;
  };
  static constexpr std::array<Alias, 4> kAliases = {{{"Helvetica", "Liberation Sans"},
                                                     {"Arial", "Liberation Sans"},
                                                     {"Times", "Liberation Serif"},
                                                     {"Courier", "Liberation Mono"}}};
  for (const Alias& alias : kAliases) {
    if (family.compare(QLatin1String(alias.family), Qt::CaseInsensitive) == 0) return QString::fromLatin1(alias.face);
  }
  return family;
}

}  // namespace

QString FindFaceFile(const QString& fullName) {
  FaceLookup lookup;
  {
    const std::lock_guard lock(LookupMutex());
    lookup = CurrentLookup();
  }
  return lookup(fullName);
}

std::atomic<int>& Generation() {
  static std::atomic<int> generation{0};
  return generation;
}

int FaceLookupGeneration() { return Generation().load(); }

FaceLookup SetFaceLookup(FaceLookup lookup) {
  const std::lock_guard lock(LookupMutex());
  ++Generation();
  FaceLookup previous = CurrentLookup();
  CurrentLookup() = lookup ? std::move(lookup) : FaceLookup(RememberedFontconfigLookup);
  return previous;
}

ResolvedFace ResolveFace(const QString& family, bool bold, bool italic) {
  const QString base = FaceFamily(family);
  ResolvedFace face;
  auto found = [&](const char* suffix) {
    const QString name = base + QLatin1String(suffix);
    const QString file = FindFaceFile(name);
    if (file.isEmpty()) return false;
    face.fullName = name;
    face.file = file;
    return true;
  };
  face.bold = bold;
  face.italic = italic;
  bool ok = false;
  if (bold && italic) {
    // An italic face without bold still counts as the bold italic asked for.
    ok = found(" Bold Italic") || found(" Bold Oblique") || found(" Italic") || found(" Oblique");
    if (!ok) {
      face.italic = false;
      ok = found(" Bold");
    }
  } else if (bold) {
    ok = found(" Bold");
  } else if (italic) {
    ok = found(" Italic") || found(" Oblique");
  }
  if (!ok) {
    face.bold = false;
    face.italic = false;
    if (!(found("") || found(" Regular") || found(" Roman"))) return {};
  }
  return face;
}

}  // namespace platform
