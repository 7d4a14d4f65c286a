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
  std::vector<Span> spans;
  for (auto it = figure.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    spans.push_back({m.capturedStart(), m.capturedEnd()});
  }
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
