#pragma once
// A line that holds right-to-left text is drawn in visual order, but readers take its text
// back in two ways: those that sort the glyphs by their place and turn right-to-left stretches
// around (poppler) read the line's marked-content text, and those that follow the content's
// order (pypdf) read the glyphs in the order they are written. Both must give the line back as
// it was typed, with its numbers and Latin words where the writer put them.
#include <QString>
#include <vector>

namespace PDFTextOrder {

// Whether the line holds a right-to-left letter (Hebrew, Arabic and the like).
bool HoldsRightToLeft(const QString& line);

// The letters of a text written left to right less those written right to left. A reader that
// orders a page by its letters (poppler) reads a page whose balance is below 0 as a
// right-to-left page: each line from its right end.
int DirectionBalance(const QString& text);

// The text to give a line's span so that such a reader, which places the span's characters
// left to right and then, from the page's side, turns every stretch without left-to-right
// letters or digits around, reads the typed line. Each right-to-left stretch goes in reversed
// (on a right-to-left page the stretches go in from the line's end), and a left-to-right mark
// (U+200E) keeps a blank or sign where it was typed.
QString SpanText(const QString& line, bool rightToLeftPage);

// How a reader that follows the content tells a character's direction: right to left for the
// Hebrew, Arabic and related blocks and their presentation forms, neutral for ASCII signs and
// blanks and general punctuation, left to right for everything else.
enum class Direction { LeftToRight, RightToLeft, Neutral };
Direction ContentDirection(char32_t character);

// One cluster of a line: where its characters start in the line (logical order) and its
// direction as above.
struct Cluster {
  int start = 0;
  Direction direction = Direction::Neutral;
  int font = 0;  // which font draws it: setting a font again starts a stretch for the reader
};
struct Written {
  size_t cluster;        // index into the clusters given
  bool newStretch;       // the reader must start a stretch of its own here (the font is set again)
  bool backwards;        // written in a stretch read right to left: its glyphs go last first
};
// The order to write the clusters in: stretches of one direction in typed order, a
// right-to-left stretch last character first (such a reader puts each character before the
// ones it has), the blanks and signs between stretches after the stretch before them, in the
// order that reader will give them back in; those that start a line before a right-to-left
// stretch go last in it. A stretch read backwards that changes its font
// goes in pieces of one font each, the pieces in typed order.
std::vector<Written> ContentOrder(const std::vector<Cluster>& clusters);

}  // namespace PDFTextOrder
