/*
 * Replaces known words in a text in a single pass from left to right. Words are stored in lower
 * case and grouped by first character, while families sit in a list tried at each position. Apply
 * walks the text and asks Match for the longest hit along the chain of tables.
 */
#include "templates/TemplateWords.h"

namespace {

// Lower case character by character, so that positions stay those of the original text.
QString Lowered(const QString& text) {
  QString lower = text;
  for (QChar& c : lower) c = c.toLower();
  return lower;
}

}  // namespace

void TemplateWords::Add(const QString& word, const QString& value) {
  // An empty word has no first character to file it under, and could never advance the scan.
  if (word.isEmpty()) return;
  const QString lower = Lowered(word);
  words_[lower.front()].push_back({lower, value});
}

void TemplateWords::AddVoiding(const QString& word) {
  if (word.isEmpty()) return;
  const QString lower = Lowered(word);
  words_[lower.front()].push_back({lower, QString(), true});
}

void TemplateWords::AddFamily(const QString& prefix, const QString& terminator, Resolver resolve) {
  if (prefix.isEmpty() || terminator.isEmpty()) return;
  families_.push_back({Lowered(prefix), Lowered(terminator), std::move(resolve)});
}

bool TemplateWords::Contains(const QString& text, const QString& gate) {
  return text.contains(gate, Qt::CaseInsensitive);
}

qsizetype TemplateWords::Match(const QString& text, const QString& lower, qsizetype i, QString& value,
                                bool& voids) const {
  const QStringView view(lower);
  qsizetype best = 0;
  // The chain must end in a null link, as nothing else ends this loop.
  for (const TemplateWords* table = this; table; table = table->next_) {
    const auto first = table->words_.constFind(lower[i]);
    if (first != table->words_.cend()) {
      for (const Word& word : *first) {
        // Strictly longer, so on equal length the earlier find stays: this table before the next,
        // words before families.
        if (word.lower.size() > best && view.sliced(i).startsWith(word.lower)) {
          best = word.lower.size();
          value = word.value;
          voids = word.voids;
        }
      }
    }
    for (const Family& family : table->families_) {
      if (!view.sliced(i).startsWith(family.prefix)) continue;
      const qsizetype nameStart = i + family.prefix.size();
      const qsizetype end = lower.indexOf(family.terminator, nameStart);
      if (end < 0) continue;
      // For prefix "sum(" and terminator ")", the text "SUM(Qty)" at 0 has its name at 4, its end
      // at 7 and length 8.
      const qsizetype length = end + family.terminator.size() - i;
      if (length <= best) continue;
      // The name is cut from the original text, so the resolver sees it in its typed case.
      if (auto resolved = family.resolve(text.mid(nameStart, end - nameStart))) {
        best = length;
        value = *resolved;
        // Clears the mark a shorter voiding word may have left.
        voids = false;
      }
    }
  }
  return best;
}

QString TemplateWords::Apply(const QString& text) const {
  bool empty = true;
  for (const TemplateWords* table = this; table && empty; table = table->next_) {
    empty = table->words_.isEmpty() && table->families_.empty();
  }
  if (empty) return text;
  const QString lower = Lowered(text);
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    QString value;
    bool voids = false;
    const qsizetype best = Match(text, lower, i, value, voids);
    if (best > 0) {
      // Drops what was already put out as well.
      if (voids) return QString();
      out += value;
      i += best;
    } else {
      out += text[i];
      ++i;
    }
  }
  return out;
}
