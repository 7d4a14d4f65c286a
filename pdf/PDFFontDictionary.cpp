/*
 * Keeps fonts in a vector for stable order and a hash from the case-folded key to the vector
 * position for lookup; every change has to keep the two in step.
 */
#include "pdf/PDFFontDictionary.h"

#include "pdf/PDFUtil.h"

std::shared_ptr<PDFFont> PDFFontDictionary::Value(const QString& key) const {
  const auto found = mIndex.constFind(key.toCaseFolded());
  return found == mIndex.cend() ? nullptr : mEntries[*found].font;
}

void PDFFontDictionary::Value(const QString& key, std::shared_ptr<PDFFont> font) {
  const QString folded = key.toCaseFolded();
  const auto found = mIndex.constFind(folded);
  if (found != mIndex.cend()) {
    // The entry keeps its first key spelling and its resource name, so content that already
    // selects that name now gets the new font.
    mEntries[*found].font = std::move(font);
    return;
  }
  // The count before the entry is added is the position it will take.
  mIndex.insert(folded, Count());
  QByteArray resourceName = UniqueResourceName(font.get());
  mEntries.push_back({key, std::move(font), std::move(resourceName)});
}

void PDFFontDictionary::Remove(const QString& key) {
  const auto found = mIndex.constFind(key.toCaseFolded());
  if (found == mIndex.cend()) return;
  mEntries.erase(mEntries.begin() + *found);
  // Erasing moves later entries down, so their stored positions are stale: after removing entry 1,
  // the former entry 2 is entry 1.
  mIndex.clear();
  for (int i = 0; i < Count(); ++i) mIndex.insert(mEntries[i].key.toCaseFolded(), i);
}

QByteArray PDFFontDictionary::ResourceName(const QString& key) const {
  const auto found = mIndex.constFind(key.toCaseFolded());
  return found == mIndex.cend() ? QByteArray() : mEntries[*found].resourceName;
}

QByteArray PDFFontDictionary::UniqueResourceName(const PDFFont* font) const {
  QByteArray base = font ? PDFUtil::EncodeNameForPDF(font->PostScriptName()) : QByteArray();
  // No font, or a font without a name, falls back to F.
  if (base.isEmpty()) base = "F";
  auto taken = [this](const QByteArray& name) {
    for (const Entry& entry : mEntries) {
      if (entry.resourceName == name) return true;
    }
    return false;
  };
  QByteArray name = base;
  // A second font named Arial gets Arial_2 and a third Arial_3.
  for (int n = 2; taken(name); ++n) name = base + "_" + QByteArray::number(n);
  return name;
}

void PDFFontDictionary::Clear() {
  mEntries.clear();
  mIndex.clear();
  mRequests.clear();
}
