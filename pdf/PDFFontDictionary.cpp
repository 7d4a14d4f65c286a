#include "pdf/PDFFontDictionary.h"

std::shared_ptr<PDFFont> PDFFontDictionary::Value(const QString& key) const {
  const auto found = mIndex.constFind(key.toCaseFolded());
  return found == mIndex.cend() ? nullptr : mEntries[*found].second;
}

void PDFFontDictionary::Value(const QString& key, std::shared_ptr<PDFFont> font) {
  const QString folded = key.toCaseFolded();
  const auto found = mIndex.constFind(folded);
  if (found != mIndex.cend()) {
    mEntries[*found].second = std::move(font);
    return;
  }
  mIndex.insert(folded, Count());
  mEntries.emplace_back(key, std::move(font));
}

void PDFFontDictionary::Clear() {
  mEntries.clear();
  mIndex.clear();
}
