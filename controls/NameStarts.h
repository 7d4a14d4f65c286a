#pragma once
// The first letters of names, letter case folded, one number a name: a list of a million
// customers that keeps no names finds the first one beginning with what the user types
// (type-ahead), or named alike, among these numbers, and reads from the table only the names
// whose first four letters leave it open.
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <functional>
#include <vector>

class CustomerNames;

namespace NameStarts {

// A name's first four UTF-16 units, each folded as a comparison that ignores letter case
// folds it; a unit it cannot hold (one of a pair, a NUL) marks the unit as unknown.
quint64 Of(QStringView name);
// The same of a name's UTF-8 bytes; only the first few are read.
quint64 OfUtf8(QByteArrayView name);

// A text to look for, at the start of a name or as the whole name.
class Sought {
public:
  enum Kind { Beginning, WholeName };
  Sought(const QString& text, Kind kind);
  // Whether a name with this key may be sought: false rules it out.
  bool MayBe(quint64 key) const;
  // Whether a name with this key, which MayBe, is certainly sought, its key telling all.
  bool Surely(quint64 key) const;
  // Whether the name is sought, as the lists compare (letter case aside).
  bool Is(const QString& name) const;

private:
  QString text_;
  Kind kind_;
  quint64 units_ = 0;  // the text's key
  int compared_ = 0;   // units of the key the comparison looks at
  bool keyTells_ = true;
};

// The first of count rows, in the order placeOf gives (the place of the i-th row shown), whose
// name is sought; -1 for none. keys and rows are per place: each name's key and its row in the
// customer table. Names the keys leave open are read from the table: many of them beside the
// event loop, through a reader of the file's own.
int FirstSought(const Sought& sought, size_t count, const std::function<size_t(size_t)>& placeOf,
                const std::vector<quint64>& keys, const std::vector<qint64>& rows, CustomerNames& names,
                const QString& file);

}  // namespace NameStarts
