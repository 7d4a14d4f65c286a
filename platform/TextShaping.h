#pragma once
// Lines of text in the scripts that one glyph per character, left to right, draws wrongly:
// right-to-left letters are put in visual order by the Unicode bidirectional algorithm
// (FriBidi), and each piece is shaped by HarfBuzz with the face that draws it, so Arabic letters
// join, Indic and Thai clusters form and marks sit on their letters. Every surface (PDF, picture,
// printer) lays such a line out here, so they draw and measure alike. Text that needs none of it
// keeps the faster path of one glyph per character. Thread-safe.
#include "platform/FontFaces.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace platform {

// Whether the line holds right-to-left letters, directional controls, combining marks or letters
// of a script whose glyphs join, reorder or combine.
bool NeedsShaping(QStringView text);

// The paragraph direction the bidirectional algorithm gives the text: that of its first strong
// character, left to right when it has none.
bool RightToLeftParagraph(QStringView text);

struct ShapedGlyph {
  quint32 glyph = 0;
  // In units of the run's face; the offsets move the glyph from its pen position, y upwards.
  int advance = 0;
  int xOffset = 0;
  int yOffset = 0;
  // The UTF-16 index in the line of the first character the glyph stands for.
  int cluster = 0;
};

// Glyphs of one face and one direction.
struct ShapedRun {
  ResolvedFace face;
  int unitsPerEm = 1000;
  bool rightToLeft = false;
  // The run's characters in the line, in logical order (UTF-16 indexes, end exclusive).
  int start = 0;
  int end = 0;
  // Left to right as drawn.
  std::vector<ShapedGlyph> glyphs;
  // The sum of the advances, in units of the face.
  qint64 Advance() const;
};

struct ShapedLine {
  // Left to right as drawn.
  std::vector<ShapedRun> runs;
  // Characters no installed face can draw, each once, in the order met; they show as the
  // line face's missing glyph.
  QString missing;
  // The sum of every run's advances, in units of an em of that many units.
  double Advance(int unitsPerEm) const;
};

// Lays out one line (no line breaks) drawn in `face`: a character the face lacks is drawn with
// the face fontconfig finds for it in the same family and style. The paragraph direction is
// the one given, or the line's own (RightToLeftParagraph). Empty when the face cannot be read.
ShapedLine ShapeLine(QStringView line, const ResolvedFace& face, bool rightToLeftParagraph);
ShapedLine ShapeLine(QStringView line, const ResolvedFace& face);

// The characters of the text that neither the face nor any other installed face can draw, each
// once; control, format and directional characters are never counted.
QString MissingCharacters(QStringView text, const ResolvedFace& face);

// Whether a character draws nothing of its own (controls, joiners, directional marks,
// variation selectors), so no face is needed for it.
bool DrawsNothing(char32_t character);

}  // namespace platform
