/*
 * Finds the font file and the real styles for a family name. ResolveFace tries the family's own
 * faces by full name, then its metric-compatible family, then Fontconfig's substitute;
 * FaceForCharacter takes the best sorted face that holds one character. Exact names go through a
 * replaceable lookup, and while another one is installed the two skip Fontconfig's sorted answers.
 * What Fontconfig answered is kept, under mutexes, until the process ends.
 */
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
  // A listing fills in only the properties named here, so the file is all that can be read from
  // the results.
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
    // Kept only as a fallback: with "X.ttc" listed before "X.ttf", the loop goes on and returns
    // "X.ttf".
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
  // A name without a file is remembered too, as an empty path, and is not searched for again.
  return *found.insert(fullName, FontconfigLookup(fullName));
}

std::mutex& LookupMutex() {
  static std::mutex mutex;
  return mutex;
}

// The reference is to shared state: hold LookupMutex while reading or replacing it.
FaceLookup& CurrentLookup() {
  static FaceLookup lookup = RememberedFontconfigLookup;
  return lookup;
}

// The metric-compatible Liberation family of a family, "" when it has none.
QString MetricCompatibleFamily(const QString& family) {
  struct Alias {
    const char* family;
    const char* face;
  };
  static constexpr std::array<Alias, 6> kAliases = {{{"Helvetica", "Liberation Sans"},
                                                     {"Arial", "Liberation Sans"},
                                                     {"Times", "Liberation Serif"},
                                                     {"Times New Roman", "Liberation Serif"},
                                                     {"Courier", "Liberation Mono"},
                                                     {"Courier New", "Liberation Mono"}}};
  for (const Alias& alias : kAliases) {
    // The whole name must match, in any case: "arial" gives Liberation Sans, "Arial Narrow" gives
    // nothing.
    if (family.compare(QLatin1String(alias.family), Qt::CaseInsensitive) == 0) return QString::fromLatin1(alias.face);
  }
  return {};
}

bool UsingFontconfig() {
  const std::lock_guard lock(LookupMutex());
  // target() is null unless the stored callable is a plain function pointer of this type, so a
  // lambda counts as another lookup.
  const auto* target = CurrentLookup().target<QString (*)(const QString&)>();
  return target && *target == &RememberedFontconfigLookup;
}

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// Reads the first value of the property. The text belongs to the pattern, so it is copied into the
// QString and outlives it.
QString StringOf(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// Fontconfig's answers for the family and styles, best first, as TrueType faces of single-face
// files (the only ones the PDF fonts can read) whose character set holds the character, when
// one is asked for. Stops at the first face `take` accepts.
void SortedFaces(const QString& family, bool bold, bool italic, char32_t character,
                 const std::function<bool(const ResolvedFace&)>& take) {
  static std::mutex mutex;
  // Held while `take` runs, so `take` must not call SortedFaces again; the lookups Substitute
  // makes from there lock other mutexes.
  const std::lock_guard lock(mutex);
  const Pattern pattern(FcPatternCreate(), FcPatternDestroy);
  const QByteArray name = family.toUtf8();
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (character != 0) {
    const std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)> wanted(FcCharSetCreate(), FcCharSetDestroy);
    FcCharSetAddChar(wanted.get(), character);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
  }
  // FcFontSort expects a pattern that has been through both substitutions, the configuration's
  // rules first and then the defaults for what is still unset.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // FcFalse leaves the list untrimmed. Trimming drops faces whose characters earlier ones already
  // cover, and a usable .ttf behind a collection could be lost that way.
  const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> sorted(
      FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result), FcFontSetDestroy);
  if (!sorted) return;
  for (int i = 0; i < sorted->nfont; ++i) {
    FcPattern* font = sorted->fonts[i];
    ResolvedFace face;
    face.file = StringOf(font, FC_FILE);
    face.fullName = StringOf(font, FC_FULLNAME);
    face.family = StringOf(font, FC_FAMILY);
    if (face.fullName.isEmpty() || !face.file.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive) ||
        StringOf(font, FC_FONTFORMAT) != QLatin1String("TrueType")) {
      continue;
    }
    if (character != 0) {
      FcCharSet* has = nullptr;
      if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, character)) continue;
    }
    // These values stand when the face gives no plain integer for the property.
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    // The styles the face has, not those asked for: a regular face answering a bold request
    // reports bold as false. Demibold counts as bold, medium does not.
    face.bold = weight >= FC_WEIGHT_DEMIBOLD;
    face.italic = slant != FC_SLANT_ROMAN;
    if (take(face)) return;
  }
}

// Fontconfig's substitute for a family that has no face: its best TrueType answer whose full
// name the exact lookup finds again, so the PDF fonts reach the same file through it.
ResolvedFace Substitute(const QString& family, bool bold, bool italic) {
  static std::mutex mutex;
  static QHash<QString, ResolvedFace> known;
  // The two style marks have fixed places: "Arial" in bold becomes "arialb-".
  const QString key = family.toCaseFolded() + (bold ? u'b' : u'-') + (italic ? u'i' : u'-');
  {
    // Let go before the search. Two threads may then both miss and search, and the later insert
    // merely replaces the earlier one.
    const std::lock_guard lock(mutex);
    if (const auto found = known.constFind(key); found != known.cend()) return *found;
  }
  ResolvedFace answer;
  SortedFaces(family, bold, italic, 0, [&answer](const ResolvedFace& face) {
    if (FindFaceFile(face.fullName).isEmpty()) return false;
    answer = face;
    // Several files can carry one full name, so the file kept is the one the lookup gives, which
    // may differ from the sorted face's own.
    answer.file = FindFaceFile(face.fullName);
    return true;
  });
  const std::lock_guard lock(mutex);
  // An empty answer is kept as well, so a family without a substitute is sorted only once.
  known.insert(key, answer);
  return answer;
}

// The family's own faces by the exact lookup, with the styles the family has.
ResolvedFace ExactFace(const QString& base, bool bold, bool italic);

}  // namespace

QString FindFaceFile(const QString& fullName) {
  FaceLookup lookup;
  {
    const std::lock_guard lock(LookupMutex());
    // Copied under the lock and called outside it, so a slow lookup holds nobody up and one that
    // calls back into these functions does not deadlock.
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
  // Raised under the lock, before the change: whoever reads the new number and then looks up a
  // face waits for the lock and gets the new lookup.
  ++Generation();
  FaceLookup previous = CurrentLookup();
  CurrentLookup() = lookup ? std::move(lookup) : FaceLookup(RememberedFontconfigLookup);
  return previous;
}

ResolvedFace ResolveFace(const QString& family, bool bold, bool italic) {
  ResolvedFace face = ExactFace(family, bold, italic);
  if (!face.file.isEmpty()) return face;
  if (const QString compatible = MetricCompatibleFamily(family); !compatible.isEmpty()) {
    // "Arial" in bold without a file of its own is tried as "Liberation Sans Bold", and the result
    // then names the Liberation family.
    face = ExactFace(compatible, bold, italic);
    if (!face.file.isEmpty()) return face;
  }
  // With another lookup installed, a face it does not know stays missing, whatever fonts the
  // computer has.
  if (!UsingFontconfig()) return {};
  return Substitute(family, bold, italic);
}

ResolvedFace FaceForCharacter(const QString& family, bool bold, bool italic, char32_t character) {
  if (!UsingFontconfig()) return {};
  static std::mutex mutex;
  static QHash<QString, ResolvedFace> known;
  // The character follows the style marks: the euro sign, 8364, for "Arial" in bold gives
  // "arialb-8364".
  const QString key = family.toCaseFolded() + (bold ? u'b' : u'-') + (italic ? u'i' : u'-') + QString::number(character);
  {
    const std::lock_guard lock(mutex);
    if (const auto found = known.constFind(key); found != known.cend()) return *found;
  }
  ResolvedFace answer;
  SortedFaces(family, bold, italic, character, [&answer](const ResolvedFace& face) {
    // SortedFaces has already checked the format and the character, so the first face offered is
    // the best one.
    answer = face;
    return true;
  });
  const std::lock_guard lock(mutex);
  known.insert(key, answer);
  return answer;
}

namespace {

ResolvedFace ExactFace(const QString& base, bool bold, bool italic) {
  ResolvedFace face;
  // Changes the face only when a file is found, so the names can be tried in order of preference
  // and the first hit ends the chain.
  auto found = [&](const char* suffix) {
    const QString name = base + QLatin1String(suffix);
    const QString file = FindFaceFile(name);
    if (file.isEmpty()) return false;
    face.fullName = name;
    face.family = base;
    face.file = file;
    return true;
  };
  // Set as asked for; the steps below take back a style that no file was found for.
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
    // For a bold request where only "X Regular" exists, "X Bold" and "X" fail first, and the face
    // returns with bold false. With no plain face either, the result is empty and its empty file
    // tells the caller so.
    if (!(found("") || found(" Regular") || found(" Roman"))) return {};
  }
  return face;
}

}  // namespace

}  // namespace platform

namespace platform {

const QString kNoUsableFontMessage = QStringLiteral(
    "No usable font was found on this computer, so no text can be drawn on invoices or reports. Install the "
    "fonts-liberation2 package (sudo apt-get install fonts-liberation2) and start Tabrix again.");

bool NoUsableFont() {
  // Asked on every call, as the lookup can change, and kept out of the stored answer below.
  if (!UsingFontconfig()) return false;
  // The fonts are listed once per run, so one installed meanwhile counts only after a restart.
  static const bool none = [] {
    const Pattern pattern(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(FcObjectSetBuild(FC_FILE, nullptr),
                                                                             FcObjectSetDestroy);
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> found(
        FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
    return !found || found->nfont == 0;
  }();
  return none;
}

}  // namespace platform
