#pragma once
// Fonts keyed by long font name, compared without regard to letter case, enumerated in the
// order the keys were first stored.
#include "pdf/PDFFont.h"

#include <QHash>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class PDFFontDictionary {
public:
  bool HasKey(const QString& key) const { return mIndex.contains(key.toCaseFolded()); }
  // The font under the key, or none.
  std::shared_ptr<PDFFont> Value(const QString& key) const;
  // Stores the font under the key, replacing the font stored there before.
  void Value(const QString& key, std::shared_ptr<PDFFont> font);

  int Count() const { return static_cast<int>(mEntries.size()); }
  const QString& Key(int index) const { return mEntries.at(index).first; }
  const std::shared_ptr<PDFFont>& ValueAt(int index) const { return mEntries.at(index).second; }
  void Clear();

private:
  std::vector<std::pair<QString, std::shared_ptr<PDFFont>>> mEntries;
  QHash<QString, int> mIndex;
};
