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
  // Stores the font under the key, replacing the font stored there before. A new key gets a
  // resource name of its own: the font's PostScript name as a PDF name, made unique within
  // this dictionary by a number.
  void Value(const QString& key, std::shared_ptr<PDFFont> font);
  void Remove(const QString& key);

  int Count() const { return static_cast<int>(mEntries.size()); }
  const QString& Key(int index) const { return mEntries.at(index).key; }
  const std::shared_ptr<PDFFont>& ValueAt(int index) const { return mEntries.at(index).font; }
  // The name under which a page's content selects the font ("" for an unknown key).
  QByteArray ResourceName(const QString& key) const;
  const QByteArray& ResourceNameAt(int index) const { return mEntries.at(index).resourceName; }
  void Clear();

  // The key a request for a family and style was stored under, so that a request met before
  // finds its font without resolving the face again; "" when unknown.
  QString RequestedKey(const QString& request) const { return mRequests.value(request); }
  void NoteRequest(const QString& request, const QString& key) { mRequests.insert(request, key); }

private:
  struct Entry {
    QString key;
    std::shared_ptr<PDFFont> font;
    QByteArray resourceName;
  };
  QByteArray UniqueResourceName(const PDFFont* font) const;

  std::vector<Entry> mEntries;
  QHash<QString, int> mIndex;
  QHash<QString, QString> mRequests;
};
