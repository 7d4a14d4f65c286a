// Keeping a field's text to its place on the page: a word wider than the field is broken at
// the field's edge, and a field of a page section whose lines would reach the element below it
// is drawn smaller, down to a floor, and then cut with "…". Every output draws the lines and
// the size decided here, so paper, preview and e-mail agree.
#include "app/FigureText.h"
#include "app/SharedLibrary.h"
#include "platform/SurfaceFont.h"
#include "templates/Template.h"
#include "templates/TemplateFieldElement.h"
#include "templates/TemplateValues.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Below this a text is no longer read on paper; it is cut instead.
constexpr int kSmallestSize = 6;
// Below this a figure is no longer read on paper: a field that draws one smaller (or cannot
// show it whole) is named in the run's summary and the preview's message.
constexpr int kSmallestFigureSize = 4;
const QString kEllipsis = QStringLiteral("\u2026");

int NumberOf(const platform::XmlNode& node, const char* attribute) {
  return TemplateValues::Number(node.GetAttribute(QLatin1String(attribute)));
}

// A row's section ("entry") grows with its lines; the other sections have their height.
bool IsRow(const platform::XmlNode* section) {
  return section && section->Name().compare(QLatin1String("entry"), Qt::CaseInsensitive) == 0;
}

struct Measure {
  QRawFont font;
  double pointsPerUnit;
  explicit Measure(const TemplateFieldElement& field)
      : font(platform::SurfaceFont(field.Font, field.FontSize, field.Bold, field.Italic)),
        pointsPerUnit(platform::PointsPerUnit(font)) {}
  double Width(QStringView text) const {
    return text.isEmpty() ? 0 : platform::DesignUnits(font, text.toString()) * pointsPerUnit;
  }
};

// The places after which a line may end, in order: the script's line-break opportunities
// (Thai and others written without blanks have them between words), or the ends of its
// characters as a reader sees them (never inside a cluster). Found once per line.
std::vector<qsizetype> Boundaries(const QString& text, QTextBoundaryFinder::BoundaryType type) {
  std::vector<qsizetype> at;
  QTextBoundaryFinder finder(type, text);
  for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary()) at.push_back(b);
  return at;
}

// The furthest place after `start` up to which the text is no wider than the width; `start`
// when not even the first piece is. Widths are sums of the characters' advances, so they add
// up piece by piece, and only the pieces up to the first that overflows are measured.
qsizetype FurthestFitting(const Measure& m, const QString& text, const std::vector<qsizetype>& at, qsizetype start,
                          double width) {
  qsizetype best = start;
  double sum = 0;
  for (auto b = std::upper_bound(at.begin(), at.end(), start); b != at.end(); ++b) {
    sum += m.Width(QStringView(text).mid(best, *b - best));
    if (sum > width) break;
    best = *b;
  }
  return best;
}

// The line cut into pieces each as wide as the field at most (a single character wider than
// the field stands alone), in one pass over it.
QStringList BreakLine(const Measure& m, const QString& line, double width, bool figuresMayBreak = false) {
  std::vector<qsizetype> words = Boundaries(line, QTextBoundaryFinder::Line);
  std::vector<qsizetype> characters = Boundaries(line, QTextBoundaryFinder::Grapheme);
  // No place inside a figure ends a line: a figure wider than the field stands whole on a line
  // of its own, and the field is drawn smaller for it.
  if (!figuresMayBreak) {
    for (const FigureText::Span& f : FigureText::Spans(line)) {
      const auto inside = [&f](qsizetype at) { return at > f.start && at < f.end; };
      std::erase_if(words, inside);
      std::erase_if(characters, inside);
    }
  }
  // Thai and Lao write some vowels before the consonant they are sounded after: a line ending
  // on one would part the vowel from its syllable ("ภายใ" / "น"), so no line ends there.
  const auto afterLeadingVowel = [&line](qsizetype at) {
    const char16_t c = line[at - 1].unicode();
    return (c >= 0x0E40 && c <= 0x0E44) || (c >= 0x0EC0 && c <= 0x0EC4);
  };
  std::erase_if(words, [&](qsizetype at) { return at < line.size() && afterLeadingVowel(at); });
  std::erase_if(characters, [&](qsizetype at) { return at < line.size() && afterLeadingVowel(at); });
  QStringList pieces;
  qsizetype start = 0;
  const auto skipBlanks = [&] {
    while (start < line.size() && line[start].isSpace()) ++start;
  };
  while (start < line.size()) {
    qsizetype cut = FurthestFitting(m, line, words, start, width);
    if (cut == start) cut = FurthestFitting(m, line, characters, start, width);
    if (cut == start) {
      const auto next = std::upper_bound(characters.begin(), characters.end(), start);
      cut = next != characters.end() ? *next : line.size();
    }
    pieces << line.mid(start, cut - start).trimmed();
    start = cut;
    skipBlanks();
  }
  return pieces;
}

}  // namespace

void Template::BreakWideLines(TemplateFieldElement& field, bool figuresMayBreak) {
  const Measure m(field);
  QStringList lines;
  bool broke = false;
  for (const QString& line : field.Value.split(u'\n')) {
    if (m.Width(line) <= field.Width) {
      lines << line;
      continue;
    }
    lines << BreakLine(m, line, field.Width, figuresMayBreak);
    broke = true;
  }
  if (broke) field.Value = lines.join(u'\n');
}

int Template::FieldRoom(const platform::XmlNode& node, const TemplateFieldElement& field) {
  const platform::XmlNode* section = node.Parent();
  const int top = NumberOf(node, "top");
  const int left = NumberOf(node, "left");
  const int right = left + static_cast<int>(field.Width);
  int room = std::numeric_limits<int>::max();
  if (!section) return room;
  // A row grows with its lines: only the elements below a row's field bound it, never the
  // row's own height.
  if (const int height = SectionHeight(*section); height > 0 && !IsRow(section)) room = height - top;
  for (const ElementBox& child : SectionBoxes(*section)) {
    if (child.node == &node) continue;
    // Elements beside the field, or above its top, are not in the way of its lines; one that
    // starts inside its box (an address a point above the name's bottom edge) is.
    if (child.top <= top) continue;
    if (!child.across && (child.left >= right || child.left + child.width <= left)) continue;
    room = std::min(room, child.top - top);
  }
  return room;
}

const std::vector<Template::ElementBox>& Template::SectionBoxes(const platform::XmlNode& section) {
  SectionBoxesRead& read = sectionBoxes_[&section];
  const quint64 changes = platform::XmlNode::Changes();
  if (read.changes == changes && !read.boxes.empty()) return read.boxes;
  read.changes = changes;
  read.boxes.clear();
  for (const auto& child : section.Children()) {
    if (child->IsText()) continue;
    read.boxes.push_back({child.get(), NumberOf(*child, "top"), NumberOf(*child, "left"), NumberOf(*child, "width"),
                          NumberOf(*child, "height"), TemplateValues::Flag(child->GetAttribute(QStringLiteral("fullwidth")))});
  }
  return read.boxes;
}

int Template::RoomAbove(const platform::XmlNode& node, const TemplateFieldElement& field) {
  const platform::XmlNode* section = node.Parent();
  const int top = NumberOf(node, "top");
  const int left = NumberOf(node, "left");
  const int right = left + static_cast<int>(field.Width);
  int limit = 0;  // the section's top: above it lies the section before, or the paper's edge
  if (section) {
    for (const ElementBox& child : SectionBoxes(*section)) {
      if (child.node == &node || child.top + child.height > top) continue;
      if (!child.across && (child.left >= right || child.left + child.width <= left)) continue;
      limit = std::max(limit, child.top + child.height);
    }
  }
  return static_cast<int>(field.Height) + top - limit;
}

void Template::KeepBelowTheElementAbove(const platform::XmlNode& node, TemplateFieldElement& field) {
  // The first line stands on the box's bottom edge and its letters rise by the font's ascent:
  // a font taller than its box (the editor sets size and height apart) would draw them over
  // the element above or off the top of the paper. It is drawn smaller instead; the lines
  // split at the larger size still fit the width.
  const int room = RoomAbove(node, field);
  while (Measure(field).font.ascent() > room && field.FontSize > kSmallestSize) --field.FontSize;
  // Even the smallest readable letters rise above the room: over the element or the section
  // above, or off the paper's edge where the margin is 0. Drawn so, and named, so that what the
  // paper may not show is never lost in silence.
  if (Measure(field).font.ascent() > room) NoteOnce(smallFigures_, node, field.Value.section(u'\n', 0, 0));
}

bool Template::InkBelowThePaper(const TemplateFieldElement& field, const QString& line, int baseline) const {
  const int paper = attHeight + attTopMargin + attBottomMargin;
  // Far from the edge, as nearly every line is: no font is looked up.
  if (baseline + field.FontSize <= paper) return false;
  const Measure m(field);
  if (line.trimmed().isEmpty() || baseline + m.font.descent() <= paper) return false;
  if (baseline > paper) return true;
  // A round letter's overshoot below the baseline is under a point (a whole one, hinted).
  double lowest = 0;
  for (const quint32 glyph : m.font.glyphIndexesForString(line)) lowest = std::max(lowest, m.font.boundingRect(glyph).bottom());
  return baseline + lowest > paper + 1;
}

void Template::FitToRoom(const platform::XmlNode& node, TemplateFieldElement& field, const QString& value) {
  {
    // Most fields are one line within the width in a box as tall as their letters: they end
    // here on one measure, their section unread.
    const Measure m(field);
    const bool rises = !field.Value.isEmpty() && m.font.ascent() > field.Height;
    if (!rises && !field.Value.contains(u'\n') && m.Width(field.Value) <= field.Width) return;
    if (rises) KeepBelowTheElementAbove(node, field);
  }
  const int room = FieldRoom(node, field);
  const bool row = IsRow(node.Parent());
  // A row's field with nothing below it grows the row by all its lines; a row taller than a
  // page's body goes on over the next pages. Rows are measured at their fields' heights a line
  // (CalculateEntryHeight), so such a field keeps its size.
  const bool grows = row && room == std::numeric_limits<int>::max();
  // The first line stands on the box's bottom edge, the others below it: as many as end,
  // with the letters' descent, above the element below.
  const auto linesAllowed = [&](int size) {
    if (field.OneLine) return qsizetype(1);
    if (room == std::numeric_limits<int>::max()) return std::numeric_limits<qsizetype>::max();
    const double below = room - field.Height - std::ceil(size * 0.25);
    return 1 + static_cast<qsizetype>(std::max(0.0, std::floor(below / (size + 2))));
  };
  const auto fits = [&] {
    if (field.Value.count(u'\n') + 1 > linesAllowed(field.FontSize)) return false;
    const Measure m(field);
    const QStringList lines = field.Value.split(u'\n');
    return std::all_of(lines.begin(), lines.end(), [&](const QString& line) { return m.Width(line) <= field.Width; });
  };
  // A row's field grows with its lines, but a figure in it wider than the field is drawn
  // smaller until it fits whole, down to the smallest readable size; then it may break.
  if (grows && !field.OneLine) {
    const auto widestFigure = [&field] {
      const Measure m(field);
      double widest = 0;
      for (const QString& line : field.Value.split(u'\n')) {
        for (const FigureText::Span& f : FigureText::Spans(line))
          widest = std::max(widest, m.Width(QStringView(line).mid(f.start, f.end - f.start)));
      }
      return widest;
    };
    while (widestFigure() > field.Width && field.FontSize > kSmallestFigureSize) {
      --field.FontSize;
      field.Value = value;
      SplitIntoMultipleLines(field);
    }
    if (widestFigure() > field.Width) {
      field.Value = value;
      figuresMayBreak_ = true;
      SplitIntoMultipleLines(field);
      figuresMayBreak_ = false;
    }
  }
  if (fits()) return;
  while (field.FontSize > kSmallestSize && !grows) {
    --field.FontSize;
    field.Value = value;
    if (!field.OneLine) SplitIntoMultipleLines(field);
    if (fits()) return;
  }
  // At the smallest size: the lines that have room, the last ended with "…" within the width.
  const Measure m(field);
  if (field.OneLine) field.Value = BreakLine(m, field.Value, field.Width).join(u'\n');
  QStringList lines = field.Value.split(u'\n');
  const qsizetype allowed = std::min(lines.size(), linesAllowed(field.FontSize));
  const bool cut = allowed < lines.size();
  lines = lines.mid(0, allowed);
  QString& last = lines.last();
  const bool ended = cut || m.Width(last) > field.Width;
  if (ended) {
    while (!last.isEmpty() && m.Width(last + kEllipsis) > field.Width) {
      QTextBoundaryFinder back(QTextBoundaryFinder::Grapheme, last);
      back.toEnd();
      last.truncate(std::max<qsizetype>(0, back.toPreviousBoundary()));
    }
    last = last.trimmed() + kEllipsis;
  }
  field.Value = lines.join(u'\n');
  SharedLibrary::WriteDebug(QStringLiteral("A field's text was cut to its room: ") + value);
  // A text cut where its room ends is named in the run's summary and the output's message,
  // once per document: what the paper does not show must not be lost in silence.
  if (ended) NoteOnce(cutTexts_, node, QString(), row);
}

void Template::NoteOnce(std::vector<MissingText>& list, const platform::XmlNode& node, const QString& characters,
                        bool inRow) {
  const QString document = DocumentName();
  const QString name = node.GetAttribute(QStringLiteral("value"));
  const bool known = std::any_of(list.begin(), list.end(),
                                 [&](const MissingText& c) { return c.document == document && c.field == name; });
  if (!known) list.push_back({document, name, characters, inRow});
}

void Template::NoteElement(std::vector<MissingText>& list, const platform::XmlNode& node, const QString& reason) {
  const QString document = DocumentName();
  const bool known =
      std::any_of(list.begin(), list.end(), [&](const MissingText& c) { return c.document == document && c.element == &node; });
  if (!known) list.push_back({document, node.GetAttribute(QStringLiteral("value")), reason, true, &node});
}

void Template::NoteSmallFigure(const platform::XmlNode& node, const TemplateFieldElement& field, const QString& value) {
  const std::vector<FigureText::Span> figures = FigureText::Spans(value);
  if (figures.empty()) return;
  const QStringList lines = field.Value.split(u'\n');
  // The first figure not shown whole on one of the field's lines, or any when they are drawn
  // below the smallest readable size.
  QString missed;
  for (const FigureText::Span& f : figures) {
    const QString figure = value.mid(f.start, f.end - f.start);
    const bool whole = std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(figure); });
    if (!whole || field.FontSize < kSmallestFigureSize) {
      missed = figure;
      break;
    }
  }
  if (!missed.isEmpty()) NoteOnce(smallFigures_, node, missed);
}
