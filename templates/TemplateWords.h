#pragma once
// The substitution of template words in a field or barcode text. Every renderer fills one
// table with the words it knows (the base words, then invoice or report words) and applies it
// in one pass over the template's own text: at each place the longest word that applies wins,
// letter case ignored, also inside longer words, and scanning goes on after it. Values put in
// are never scanned again, so a value that holds a template word prints as typed.
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class TemplateWords {
public:
  // A word and its value. Of two words of the same length, the one added first applies.
  void Add(const QString& word, const QString& value);
  // A family of words: prefix, a name, then the terminator (as "SUM(" name ")"). The name is
  // the text up to the first terminator; the resolver gives its value, or nothing when the
  // word does not apply.
  using Resolver = std::function<std::optional<QString>(const QString& name)>;
  void AddFamily(const QString& prefix, const QString& terminator, Resolver resolve);
  // A word that, where it applies, empties the whole text (an unresolved reference).
  void AddVoiding(const QString& word);

  QString Apply(const QString& text) const;

  // Consults another table after this one: the longest word of either applies, and of two of
  // the same length this table's. Lets words kept for a whole document or job sit behind the
  // few that change with each field. The other table must outlive the use.
  void Then(const TemplateWords* next) { next_ = next; }

  // Whether the text holds the gate text, letter case ignored.
  static bool Contains(const QString& text, const QString& gate);

private:
  struct Word {
    QString lower;
    QString value;
    bool voids = false;
  };
  struct Family {
    QString prefix;
    QString terminator;
    Resolver resolve;
  };
  // The longest word of the chain at position i of the text: its length (0: none) and value.
  qsizetype Match(const QString& text, const QString& lower, qsizetype i, QString& value, bool& voids) const;

  // Words by their first character, lower case.
  QHash<QChar, std::vector<Word>> words_;
  std::vector<Family> families_;
  const TemplateWords* next_ = nullptr;
};
