#include "pdf/PDFTextOrder.h"

#include <QChar>
#include <QList>
#include <algorithm>

namespace PDFTextOrder {

namespace {

QChar::Direction DirectionOf(char32_t c) { return QChar::direction(c); }
bool RightToLeftLetter(char32_t c) {
  const QChar::Direction d = DirectionOf(c);
  return d == QChar::DirR || d == QChar::DirAL;
}
// What such a reader keeps in place: letters written left to right and digits.
bool LeftToRightOrDigit(char32_t c) {
  const QChar::Direction d = DirectionOf(c);
  return d == QChar::DirL || d == QChar::DirEN || d == QChar::DirAN;
}

constexpr char32_t kLeftToRightMark = 0x200E;

}  // namespace

bool HoldsRightToLeft(const QString& line) {
  const QList<uint> characters = line.toUcs4();
  return std::any_of(characters.begin(), characters.end(), [](uint c) { return RightToLeftLetter(c); });
}

int DirectionBalance(const QString& text) {
  int balance = 0;
  for (const uint c : text.toUcs4()) {
    if (DirectionOf(c) == QChar::DirL) ++balance;
    if (RightToLeftLetter(c)) --balance;
  }
  return balance;
}

QString SpanText(const QString& line, bool rightToLeftPage) {
  const QList<uint> u = line.toUcs4();
  const qsizetype n = u.size();
  // The line in pieces: right-to-left stretches (from a letter to the last right-to-left letter
  // before a left-to-right one or a digit, with the marks set on it), and what lies between.
  struct Piece {
    QList<uint> text;
    bool rightToLeft;
  };
  std::vector<Piece> pieces;
  for (qsizetype i = 0; i < n;) {
    if (!RightToLeftLetter(u[i])) {
      if (pieces.empty() || pieces.back().rightToLeft) pieces.push_back({{}, false});
      pieces.back().text << u[i++];
      continue;
    }
    qsizetype last = i;
    for (qsizetype j = i; j < n && !LeftToRightOrDigit(u[j]); ++j) {
      if (RightToLeftLetter(u[j])) last = j;
    }
    qsizetype end = last + 1;
    while (end < n && DirectionOf(u[end]) == QChar::DirNSM) ++end;
    Piece piece{{}, true};
    for (qsizetype k = end - 1; k >= i; --k) piece.text << u[k];
    pieces.push_back(piece);
    i = end;
  }
  if (rightToLeftPage) std::reverse(pieces.begin(), pieces.end());
  QList<uint> out;
  for (size_t k = 0; k < pieces.size(); ++k) {
    const Piece& piece = pieces[k];
    out << piece.text;
    // The reader takes blanks and signs beside a reversed stretch into it; a mark ends the
    // stretch where it was typed. Left to right they follow it, right to left they end the
    // piece between stretches.
    const bool next = rightToLeftPage ? !piece.rightToLeft && !LeftToRightOrDigit(piece.text.back())
                                      : piece.rightToLeft && k + 1 < pieces.size() &&
                                            !LeftToRightOrDigit(pieces[k + 1].text.front());
    if (next) out << kLeftToRightMark;
  }
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(out.constData()), out.size());
}

Direction ContentDirection(char32_t c) {
  if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)) {
    return Direction::RightToLeft;
  }
  if (c <= 0x2F || (c >= 0x3A && c <= 0x40) || (c >= 0x2000 && c <= 0x206F) || (c >= 0x20A0 && c <= 0x21FF)) {
    return Direction::Neutral;
  }
  return Direction::LeftToRight;
}

std::vector<Written> ContentOrder(const std::vector<Cluster>& clusters) {
  std::vector<size_t> typed(clusters.size());
  for (size_t k = 0; k < typed.size(); ++k) typed[k] = k;
  std::stable_sort(typed.begin(), typed.end(), [&](size_t a, size_t b) { return clusters[a].start < clusters[b].start; });

  std::vector<Written> order;
  // Writes typed[from, to) as one stretch, forwards or last first; backwards, a font set again
  // would end the reader's stretch, so each piece of one font is written last first on its own.
  const auto stretch = [&](size_t from, size_t to, bool backwards) {
    if (!backwards) {
      for (size_t n = from; n < to; ++n) order.push_back({typed[n], n == from, false});
      return;
    }
    for (size_t pieceFrom = from; pieceFrom < to;) {
      size_t pieceTo = pieceFrom + 1;
      while (pieceTo < to && clusters[typed[pieceTo]].font == clusters[typed[pieceFrom]].font) ++pieceTo;
      for (size_t n = pieceTo; n-- > pieceFrom;) order.push_back({typed[n], n + 1 == pieceTo, true});
      pieceFrom = pieceTo;
    }
  };
  // A stretch runs from a letter to the last letter of its direction before one of the other;
  // the neutral clusters between two stretches are written after the first, in the order the
  // reader reads that one.
  Direction current = Direction::Neutral;
  size_t pieceStart = 0, pieceEnd = 0;  // the open stretch, typed[pieceStart, pieceEnd)
  for (size_t k = 0; k < typed.size(); ++k) {
    const Direction d = clusters[typed[k]].direction;
    if (d == Direction::Neutral) continue;
    if (d == current) {
      pieceEnd = k + 1;
      continue;
    }
    if (current != Direction::Neutral) stretch(pieceStart, pieceEnd, current == Direction::RightToLeft);
    // The blanks and signs before this letter: at the line's start, those before a
    // right-to-left stretch go last in it, put before its letters whatever such a reader
    // read last on the line before.
    const bool leadRightToLeft = current == Direction::Neutral && d == Direction::RightToLeft;
    if (!leadRightToLeft) stretch(pieceEnd, k, current == Direction::RightToLeft);
    current = d;
    pieceStart = leadRightToLeft ? 0 : k;
    pieceEnd = k + 1;
  }
  if (current != Direction::Neutral) stretch(pieceStart, pieceEnd, current == Direction::RightToLeft);
  stretch(pieceEnd, typed.size(), current == Direction::RightToLeft);
  return order;
}

}  // namespace PDFTextOrder
