#include "app/FigureText.h"

#include <QRegularExpression>
#include <algorithm>

namespace FigureText {

namespace {

// What stands for a blank inside a figure while a text is wrapped: a no-break space is as wide
// as the blank, and no line ends at it.
constexpr QChar kJoinedBlank(0x00A0);

}  // namespace

bool IsFigure(const QString& text) {
  bool digit = false;
  for (const QChar c : text) {
    if (c.isLetter()) return false;
    digit = digit || c.isDigit();
  }
  return digit;
}

bool IsDate(const QString& text) {
  // Most cells are names: only a short text with a digit and a letter is looked at closer.
  constexpr int kLongestDate = 24;
  if (text.size() > kLongestDate) return false;
  const bool digit = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
  const bool letter = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
  if (!digit || !letter) return false;
  static const QRegularExpression date(QStringLiteral(
      R"(^\s*(?:\d{1,4}\.?[ ./-]+\p{L}{2,12}\.?,?[ ./-]+\d{2,4}|\p{L}{2,12}\.? \d{1,2},? \d{2,4})\s*$)"));
  return date.match(text).hasMatch();
}

std::vector<Span> Spans(const QString& text) {
  // Letters joined to the digits by a hyphen ("INV-2026") belong to the figure; so do the
  // separators between digit groups and one blank between two groups of digits.
  static const QRegularExpression figure(QStringLiteral(
      R"((?:\p{L}+-)?[-\x{2212}+(]?\p{Sc}?\d(?:[\d.,:/'\x{2019}\x{00A0}\x{202F}-]|(?<=\d) (?=\d))*\)?%?)"));
  // A date written with its month's name is one figure too: "1 Jan 2026" on one line, never
  // "1 Jan" above "2026" (its blanks may already be the joined ones).
  static const QRegularExpression namedDate(QStringLiteral(
      R"((?<![\p{L}\d])(?:\d{1,4}\.?[ ./\x{00A0}-]+\p{L}{2,12}\.?,?[ ./\x{00A0}-]+\d{2,4}|\p{L}{2,12}\.?[ \x{00A0}]\d{1,2},?[ \x{00A0}]\d{2,4})(?![\p{L}\d]))"));
  std::vector<Span> spans;
  if (text.size() < 2) return spans;
  const bool letter = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
  if (letter) {
    for (auto it = namedDate.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      spans.push_back({m.capturedStart(), m.capturedEnd()});
    }
  }
  const std::size_t dates = spans.size();
  for (auto it = figure.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const Span found{m.capturedStart(), m.capturedEnd()};
    const bool inDate = std::any_of(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(dates),
                                    [&found](const Span& d) { return found.start < d.end && found.end > d.start; });
    if (!inDate) spans.push_back(found);
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
  return spans;
}

QString WithFiguresJoined(const QString& text) {
  QString joined = text;
  for (const Span& s : Spans(text)) {
    for (qsizetype i = s.start; i < s.end; ++i) {
      if (joined[i] == u' ') joined[i] = kJoinedBlank;
    }
  }
  return joined;
}

QString NoBreaksUndone(const QString& text) {
  QString undone = text;
  undone.replace(kJoinedBlank, u' ');
  return undone;
}

}  // namespace FigureText
