#pragma once
// A generated set of names as people write and paste them: accented letters and capitals,
// stored composed (NFC) or decomposed (NFD, as a Mac paste gives them), full-width letters,
// the sharp s, the dotted capital I, and the invisible bidi marks a text copied from a
// right-to-left page carries. Each name is stored in one form and looked for in the others.
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <vector>

namespace nameforms {

inline QString Composed(const QString& text) { return text.normalized(QString::NormalizationForm_C); }
inline QString Decomposed(const QString& text) { return text.normalized(QString::NormalizationForm_D); }

struct Name {
  QString stored;
  QStringList typed;  // each finds the stored name
};

inline std::vector<Name> Names() {
  const QStringList bases = {
      QString::fromUtf8("Émile Zola"),       QString::fromUtf8("Ölmez Tekstil"),  QString::fromUtf8("İzmir Ticaret"),
      QString::fromUtf8("Ｆｕｌｌ Ｓｔｏｐ"), QString::fromUtf8("Café Noir"),      QString::fromUtf8("Strauß & Söhne"),
      QString::fromUtf8("José Núñez"),       QString::fromUtf8("Łódź Ærø Sp")};
  std::vector<Name> names;
  for (int i = 0; i < int(bases.size()); ++i) {
    const QString base = bases[i];
    Name name;
    name.stored = i % 2 ? Decomposed(base) : base;
    name.typed = {
        name.stored,                                          // pasted exactly as stored
        i % 2 ? base : Decomposed(base),                      // the other composition
        base.toUpper(),                                       // in capitals (ß as SS)
        Decomposed(base.toLower()),                           // small letters, decomposed
        QChar(0x200F) + name.stored + QChar(0x200E),          // between bidi marks
        base.normalized(QString::NormalizationForm_KC),       // compatibility forms plain
        base.mid(1, 4).toUpper(),                             // a part, in capitals
    };
    names.push_back(name);
  }
  return names;
}

// Types a text into a field one key per letter, a combining accent as a key of its own (as a
// dead key or an input method may send it).
inline void TypeLetters(QWidget* field, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
    i += length - 1;
  }
}

// A form that finds none of them: an accent is a letter of its own.
inline QString Unaccented() { return QStringLiteral("Cafe Noir"); }

}  // namespace nameforms
