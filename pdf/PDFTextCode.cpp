// Text block page code: the block's transform, optional clip, text state, lines and rules.
#include "pdf/PDFText.h"

#include "pdf/PDFFont.h"
#include "pdf/PDFFontMetrics.h"
#include "pdf/PDFGraphicsState.h"
#include "pdf/PDFHex.h"
#include "pdf/PDFInteger.h"
#include "pdf/PDFTextOrder.h"
#include "pdf/PDFTransform.h"
#include "pdf/PDFUtil.h"
#include "pdf/StringBuffer.h"
#include "platform/EventLoop.h"
#include "platform/TextShaping.h"

#include <algorithm>
#include <cmath>

using PDFUtil::FStr;
using PDFUtil::kLF;

namespace {
QByteArray Number(double value) { return FStr(value, 3); }
}  // namespace

int PDFText::_TextDirectionBalance() const { return PDFTextOrder::DirectionBalance(Text); }

QByteArray PDFText::Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>&, double visibleHeight,
                                     PDFGraphicsState& state) {
  if (Text.isEmpty() || Font.isEmpty()) return {};
  int renderingMode;
  if (Fill() && Stroke()) {
    renderingMode = 2;
  } else if (Fill()) {
    renderingMode = 0;
  } else if (Stroke()) {
    renderingMode = 1;
  } else {
    return {};
  }

  StringBuffer code;
  code.Append(state.Push() + kLF);
  // The centre is the default point of both; it is measured only when a transform needs it,
  // so an upright block is not laid out twice.
  const std::shared_ptr<PDFVector> scale = Scale();
  const bool scales = scale && (scale->X != 1 || scale->Y != 1);
  std::shared_ptr<PDFVector> rotationPoint = PointOfRotation();
  if (!rotationPoint && Rotation() != 0) rotationPoint = GetCenterPoint();
  std::shared_ptr<PDFVector> scalePoint = PointOfScale();
  if (!scalePoint && scales) scalePoint = GetCenterPoint();
  const PDFVector origin(Left, Top);
  code.Append(PDFUtil::GetTransformCode(&origin, visibleHeight, Rotation(), rotationPoint.get(), scale.get(),
                                        scalePoint.get(), nullptr) +
              kLF);
  const double pitch = LineSpacing * LineHeight();
  if (Clip && Width > 0) {
    const double lines = static_cast<double>(mCachedWrappedLines.size());
    code.Append("0 " + Number(Ascent()) + " " + Number(Width) + " " + Number(-(LineSpacing * (lines * LineHeight()))) +
                " re W n" + kLF);
  }
  code.Append("BT" + kLF);
  code.Append(state.Process("/" + mFontResourceName + " " + Number(Size) + " Tf", PDFStateKey::TextFont));
  code.Append(state.Process(Number(CharacterSpacing - 1) + " Tc", PDFStateKey::CharacterSpacing));
  code.Append(state.Process(Number(WordSpacing - 1) + " Tw", PDFStateKey::WordSpacing));
  code.Append(state.Process(Number(pitch) + " TL", PDFStateKey::TextLeading));
  code.Append(state.Process(QByteArray::number(renderingMode) + " Tr", PDFStateKey::TextRenderingMode));
  code.Append(CommonPDFCode(state));
  code.Append(GetTextCode(state, 0));
  code.Append("ET" + kLF);
  code.Append(GetUnderlineCode(state));
  code.Append(state.Pop() + kLF);
  return code;
}

QByteArray PDFText::GetTextCode(PDFGraphicsState& state, int x0) {
  StringBuffer code;
  const bool aligned = Alignment != 0;
  // Aligned lines advance by a whole number of points from the size, not by the leading.
  const int dy = PDFUtil::ToInteger(-Size * LineSpacing);
  const QByteArray showNext = aligned ? QByteArray("Tj") : QByteArray("'");
  const auto offset = [this](size_t i) { return PDFUtil::ToInteger((Width - mCachedWrappedLineWidths[i]) / Alignment); };

  int previousOffset = 0;
  if (aligned) {
    previousOffset = offset(0);
    code.Append("1 0 0 1 " + Number(x0 + previousOffset) + " 0 Tm" + kLF);
  }
  const auto show = [&](size_t i, const QByteArray& op) {
    const QString& line = mCachedWrappedLines[i];
    return platform::NeedsShaping(line) ? ShowShapedLine(line, mCachedLineDirections[i], op, state)
                                        : ShowLine(line, op, state);
  };
  code.Append(show(0, "Tj"));
  for (size_t i = 1; i < mCachedWrappedLines.size(); ++i) {
    if (aligned) {
      const int lineOffset = offset(i);
      code.Append(Number(lineOffset - previousOffset) + " " + Number(dy) + " Td" + kLF);
      previousOffset = lineOffset;
    }
    const QByteArray line = show(i, showNext);
    if (!line.isEmpty()) {
      code.Append(line);
    } else if (!aligned) {
      code.Append("T*" + kLF);
    }
  }
  return code;
}

namespace {

// The missing glyph stands for every character a face lacks, so no character map can name it:
// a span around it carries the characters it stands for, and a reader gives them back.
QByteArray ActualTextSpan(const QString& characters) {
  return "/Span << /ActualText <FEFF" + PDFUtil::HexUnits(characters) + "> >> BDC" + kLF;
}

// What each glyph of a cluster (glyphs [from, to) of the run) stands for, its characters in
// typed order: a glyph the face's character map gives for one of them stands for that one;
// the characters left go, in order, one to each glyph left (the last takes the rest, as a
// ligature does). A character drawn as several glyphs (Thai sara am: nikhahit and sara aa) is
// given to the first; the pieces after it stand for nothing.
std::vector<QString> CharactersOfGlyphs(const PDFFont& font, const std::vector<platform::ShapedGlyph>& glyphs,
                                        size_t from, size_t to, const QString& characters) {
  const QList<uint> units = characters.toUcs4();
  std::vector<bool> given(units.size(), false);
  std::vector<QString> texts(to - from);
  std::vector<size_t> left;
  const auto text = [&](qsizetype at, qsizetype count) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(units.constData()) + at, count);
  };
  for (size_t k = from; k < to; ++k) {
    qsizetype found = -1;
    for (qsizetype c = 0; c < units.size() && found < 0; ++c) {
      if (!given[c] && glyphs[k].glyph != 0 && font.GlyphOf(units[c]) == static_cast<int>(glyphs[k].glyph)) found = c;
    }
    if (found < 0) {
      left.push_back(k);
      continue;
    }
    given[found] = true;
    texts[k - from] = text(found, 1);
  }
  std::vector<qsizetype> rest;
  for (qsizetype c = 0; c < units.size(); ++c) {
    if (!given[c]) rest.push_back(c);
  }
  for (size_t n = 0; n < left.size() && n < rest.size(); ++n) {
    QString& own = texts[left[n] - from];
    own = text(rest[n], 1);
    // The last glyph left takes every character left.
    if (n + 1 == left.size()) {
      for (size_t m = n + 1; m < rest.size(); ++m) own += text(rest[m], 1);
    }
  }
  if (left.empty() && !rest.empty()) {
    // Every glyph has a character of its own and some are left over: the first glyph takes them.
    for (const qsizetype c : rest) texts.front() += text(c, 1);
  }
  return texts;
}

bool ShowsEveryCharacter(const QString& text, const PDFFont& font) {
  if (!font.ShouldEmbed) return true;  // a standard font's missing characters went to a fallback
  const QList<uint> characters = text.toUcs4();
  return std::all_of(characters.begin(), characters.end(), [&](uint c) { return font.CanShow(c); });
}

}  // namespace

QByteArray PDFText::ShowLine(const QString& line, const QByteArray& op, PDFGraphicsState& state) {
  const std::vector<PDFUtil::TextRun> runs = PDFUtil::TextRuns(line, *mFont);
  if (runs.empty()) return {};
  if (runs.size() == 1 && !runs.front().fallback && ShowsEveryCharacter(line, *mFont)) {
    return PDFUtil::EncodeTextForPDFWithFont(line, *mFont) + op + kLF;
  }
  StringBuffer code;
  if (op == "'") code.Append("T*" + kLF);
  for (const PDFUtil::TextRun& run : runs) {
    PDFFont& font = run.fallback ? *run.fallback : *mFont;
    const QByteArray name = run.fallback ? mFallbackResourceNames.value(run.fallback.get()) : mFontResourceName;
    code.Append(state.Process("/" + name + " " + Number(Size) + " Tf", PDFStateKey::TextFont));
    if (run.fallback || ShowsEveryCharacter(run.text, font)) {
      code.Append(PDFUtil::EncodeTextForPDFWithFont(run.text, font) + "Tj" + kLF);
      continue;
    }
    // Pieces the face shows, and pieces it lacks inside their spans.
    qsizetype start = 0;
    bool missing = false;
    const auto piece = [&](qsizetype end) {
      if (end <= start) return;
      const QString text = run.text.mid(start, end - start);
      if (missing) code.Append(ActualTextSpan(text));
      code.Append(PDFUtil::EncodeTextForPDFWithFont(text, font) + "Tj" + kLF);
      if (missing) code.Append("EMC" + kLF);
      start = end;
    };
    for (qsizetype i = 0; i < run.text.size();) {
      const qsizetype at = i;
      char32_t character = run.text[i].unicode();
      if (run.text[i].isHighSurrogate() && i + 1 < run.text.size() && run.text[i + 1].isLowSurrogate()) {
        character = QChar::surrogateToUcs4(run.text[i], run.text[i + 1]);
        ++i;
      }
      ++i;
      const bool lacks = !font.CanShow(character);
      if (lacks != missing) {
        piece(at);
        missing = lacks;
      }
    }
    piece(run.text.size());
  }
  return code;
}

namespace {

// One glyph of a cluster as it is written: its subset id, where it stands from the cluster's
// start and its advance in the subset (thousandths of the size), and how far it is raised (in
// sizes).
struct GlyphDraw {
  int id = 0;
  double origin = 0;
  double width = 0;
  double rise = 0;
  int typedAt = 0;           // where its characters start in the cluster's, as typed
  bool splitBefore = false;  // the marks of a marked letter begin here (their span of no text)
};

struct ClusterDraw {
  std::vector<GlyphDraw> glyphs;  // in the order drawn
  QString spanText;               // what a span around the cluster gives back
  bool several = false;           // the cluster needs its span
  double advance = 0;             // thousandths of the size
};

QString Reversed(const QString& text) {
  QList<uint> units = text.toUcs4();
  std::reverse(units.begin(), units.end());
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(units.constData()), units.size());
}

}  // namespace

// The glyphs [i, j) of a run that form one cluster standing for `typed`. typedOrder: the line
// is given back by its own span and the order it is written in, so each glyph maps to its
// characters as typed.
static ClusterDraw DrawCluster(PDFFont& subset, const platform::ShapedRun& run, size_t i, size_t j,
                               const QString& typed, bool typedOrder) {
  ClusterDraw draw;
  const double toThousandths = 1000.0 / run.unitsPerEm;
  QString characters = typed;
  // A reader takes a right-to-left run as drawn, from its left, and turns it around, so the
  // characters of a glyph that stands for several go in reversed: they come back as typed (the
  // lam-alef ligature reads as lam, alef).
  if (run.rightToLeft) characters = Reversed(characters);
  // Several glyphs for the cluster, maybe reordered, or the missing glyph: the span gives its
  // characters back as typed.
  const bool lacking = std::any_of(run.glyphs.begin() + static_cast<std::ptrdiff_t>(i),
                                   run.glyphs.begin() + static_cast<std::ptrdiff_t>(j),
                                   [](const platform::ShapedGlyph& g) { return g.glyph == 0; });
  const bool several = j - i > 1 || (lacking && !characters.isEmpty());
  // A letter with marks set on it (Hebrew points, Arabic vowel signs): one glyph advances, the
  // others do not. A reader places the span's characters over its glyphs from the first drawn
  // to the last: the letter alone is in it, so they cover the letter's place; the marks come
  // after it in a span of no characters. Drawn first, a mark set right of its letter's start
  // would leave a gap a reader takes for a blank.
  size_t advancing = j;
  int advances = 0;
  for (size_t k = i; k < j; ++k) {
    if (run.glyphs[k].advance != 0) {
      advancing = k;
      ++advances;
    }
  }
  const bool marked = several && !lacking && advances == 1;
  std::vector<size_t> order;
  if (marked) order.push_back(advancing);
  for (size_t k = i; k < j; ++k) {
    if (!marked || k != advancing) order.push_back(k);
  }
  std::vector<QString> standsFor = CharactersOfGlyphs(subset, run.glyphs, i, j, typed);
  if (run.rightToLeft && !typedOrder) {
    // Turned around like the span's characters above.
    for (QString& text : standsFor) text = Reversed(text);
  } else if (!run.rightToLeft) {
    // A reader gives the glyphs' characters back in the order they are drawn; where that is not
    // the typed order (a vowel sign drawn before its consonant), the characters go to the
    // glyphs in the order drawn, one each, the last drawn taking the rest.
    QString drawn;
    for (const size_t k : order) drawn += standsFor[k - i];
    const QList<uint> units = typed.toUcs4();
    if (drawn.toUcs4() != units) {
      for (size_t n = 0; n < order.size(); ++n) {
        const qsizetype from = std::min<qsizetype>(static_cast<qsizetype>(n), units.size());
        const qsizetype count = n + 1 == order.size() ? units.size() - from : std::min<qsizetype>(1, units.size() - from);
        standsFor[order[n] - i] = QString::fromUcs4(reinterpret_cast<const char32_t*>(units.constData()) + from, count);
      }
    }
  }
  // Each glyph's place from the cluster's start, in thousandths of the size.
  std::vector<double> origins(j - i);
  double pen = 0;
  for (size_t k = i; k < j; ++k) {
    origins[k - i] = pen + run.glyphs[k].xOffset * toThousandths;
    pen += run.glyphs[k].advance * toThousandths;
  }
  // A glyph standing for nothing (the second piece of one character) joins the glyph drawn
  // before it: the two are drawn as one glyph of the subset that stands for the character.
  std::vector<int> faceOrigins(j - i);
  for (size_t k = i, facePen = 0; k < j; ++k) {
    faceOrigins[k - i] = static_cast<int>(facePen) + run.glyphs[k].xOffset;
    facePen += static_cast<size_t>(std::max(run.glyphs[k].advance, 0));
  }
  std::vector<std::vector<size_t>> joined(j - i);
  std::vector<bool> drawnWithOther(j - i, false);
  for (size_t n = 1; n < order.size(); ++n) {
    const size_t k = order[n];
    if (!standsFor[k - i].isEmpty() || run.glyphs[k].glyph == 0) continue;
    size_t holder = n - 1;
    while (holder > 0 && drawnWithOther[order[holder] - i]) --holder;
    if (run.glyphs[order[holder]].glyph == 0) continue;
    joined[order[holder] - i].push_back(k);
    drawnWithOther[k - i] = true;
  }
  int typedAt = 0;
  for (const size_t k : order) {
    if (drawnWithOther[k - i]) continue;
    const platform::ShapedGlyph& glyph = run.glyphs[k];
    GlyphDraw out;
    out.width = subset.GetGlyphWidth(static_cast<int>(glyph.glyph));
    // Each glyph maps back to the characters it stands for, so a reader that knows no spans
    // reads the cluster as typed too.
    if (!joined[k - i].empty()) {
      std::vector<PDFFont::GlyphPart> parts{{static_cast<int>(glyph.glyph), 0, 0}};
      int advance = std::max(glyph.advance, 0);
      for (const size_t other : joined[k - i]) {
        const int dx = faceOrigins[other - i] - faceOrigins[k - i];
        parts.push_back({static_cast<int>(run.glyphs[other].glyph), dx, run.glyphs[other].yOffset - glyph.yOffset});
        advance = std::max(advance, dx + run.glyphs[other].advance);
      }
      out.id = subset.CombinedGlyphStandingFor(parts, advance, standsFor[k - i]);
      out.width = subset.SubsetGlyphWidth(out.id);
    } else if (glyph.glyph != 0) {
      out.id = subset.SubsetGlyphStandingFor(static_cast<int>(glyph.glyph), standsFor[k - i]);
    }
    out.origin = origins[k - i];
    out.rise = glyph.yOffset * toThousandths * 0.001;
    out.splitBefore = marked && k == order[1];
    // Where the glyph's characters stand among the cluster's; a glyph of none keeps its place.
    if (const qsizetype found = standsFor[k - i].isEmpty() ? -1 : typed.indexOf(standsFor[k - i].front()); found >= 0) {
      typedAt = static_cast<int>(found);
    }
    out.typedAt = typedAt;
    // A reader of the content takes a glyph of several right-to-left letters (lam-alef) for a
    // sign and may put it before the word: the glyph stands for its first letter, and a blank
    // glyph at its place for each letter after it.
    const QList<uint> letters = standsFor[k - i].toUcs4();
    const int blank = subset.GlyphOf(U' ');
    if (typedOrder && run.rightToLeft && letters.size() > 1 && glyph.glyph != 0 && joined[k - i].empty() && blank != 0) {
      const auto one = [&](qsizetype n) { return QString::fromUcs4(reinterpret_cast<const char32_t*>(&letters[n]), 1); };
      out.id = subset.SubsetGlyphStandingFor(static_cast<int>(glyph.glyph), one(0));
      draw.glyphs.push_back(out);
      qsizetype at = out.typedAt;
      for (qsizetype n = 1; n < letters.size(); ++n) {
        GlyphDraw letter;
        letter.id = subset.SubsetGlyphStandingFor(blank, one(n));
        letter.width = subset.SubsetGlyphWidth(letter.id);
        letter.origin = out.origin;
        at = std::max(at, typed.indexOf(one(n), at + 1));
        letter.typedAt = static_cast<int>(at);
        draw.glyphs.push_back(letter);
      }
      continue;
    }
    draw.glyphs.push_back(out);
  }
  draw.spanText = characters;
  draw.several = several;
  draw.advance = pen;
  return draw;
}

QByteArray PDFText::ShowShapedLine(const QString& line, bool rightToLeft, const QByteArray& op,
                                   PDFGraphicsState& state) {
  const platform::ShapedLine shaped = platform::ShapeLine(line, mFont->Face(), rightToLeft);
  if (shaped.runs.empty()) return ShowLine(line, op, state);
  StringBuffer code;
  if (op == "'") code.Append("T*" + kLF);

  // The line's clusters left to right as drawn, each where the shaper put it.
  struct Placed {
    ClusterDraw draw;
    double x = 0;  // from the line's start, in thousandths of the size
    QByteArray font;
    PDFFont* subset = nullptr;
    int start = 0;
    QString typed;
  };
  // A line with right-to-left text is written in the order it was typed, each stretch of one
  // direction at its place, inside one span that gives the whole line back (PDFTextOrder.h).
  const bool typedOrder = PDFTextOrder::HoldsRightToLeft(line);
  std::vector<Placed> clusters;
  double x = 0;
  for (const platform::ShapedRun& run : shaped.runs) {
    const double toThousandths = 1000.0 / run.unitsPerEm;
    const auto font = mShapedFonts.constFind(run.face.file);
    if (font == mShapedFonts.cend()) {
      x += run.Advance() * toThousandths;
      continue;
    }
    // Where each cluster's characters end: at the next cluster's start, or at the run's end.
    std::vector<int> starts;
    for (const platform::ShapedGlyph& glyph : run.glyphs) starts.push_back(glyph.cluster);
    std::sort(starts.begin(), starts.end());
    const auto charactersOf = [&](int cluster) {
      const auto next = std::upper_bound(starts.begin(), starts.end(), cluster);
      const int end = next == starts.end() ? run.end : *next;
      return line.mid(cluster, std::max(end - cluster, 0));
    };
    for (size_t i = 0; i < run.glyphs.size();) {
      // The glyphs of one cluster stand together, in either direction.
      size_t j = i + 1;
      while (j < run.glyphs.size() && run.glyphs[j].cluster == run.glyphs[i].cluster) ++j;
      const QString typed = charactersOf(run.glyphs[i].cluster);
      Placed placed{DrawCluster(*font->first, run, i, j, typed, typedOrder), x, font->second, font->first.get(),
                    run.glyphs[i].cluster, typed};
      x += placed.draw.advance;
      clusters.push_back(std::move(placed));
      i = j;
    }
  }

  // What is written of the array being built: glyphs and the moves between them; TJ moves by
  // minus its numbers.
  QByteArray shown;
  const auto flush = [&] {
    if (!shown.isEmpty()) code.Append("[" + shown + "] TJ" + kLF);
    shown.clear();
  };
  const auto hexOf = [](int id) { return "<" + PDFUtil::FHex(id, 4) + "> "; };
  const auto tf = [&](const QByteArray& font) { return "/" + font + " " + Number(Size) + " Tf"; };
  if (!typedOrder) {
    double move = 0;  // not yet written
    double pen = 0;
    QByteArray font;
    for (const Placed& cluster : clusters) {
      if (cluster.font != font) {
        // A font changes outside the array; what is left to move opens the next one.
        flush();
        code.Append(state.Process(tf(cluster.font), PDFStateKey::TextFont));
        font = cluster.font;
      }
      move += cluster.x - pen;
      if (cluster.draw.several) {
        flush();
        code.Append(ActualTextSpan(cluster.draw.spanText));
      }
      double at = 0;  // where the text stands now, from the cluster's start
      for (const GlyphDraw& glyph : cluster.draw.glyphs) {
        if (glyph.splitBefore) {
          flush();
          code.Append("EMC" + kLF + ActualTextSpan(QString()));
        }
        move += glyph.origin - at;
        if (std::abs(move) > 1e-9) shown += Number(-move) + " ";
        move = 0;
        if (glyph.rise != 0) {
          // A mark above or below its letter: raised on its own.
          flush();
          code.Append(Number(glyph.rise * Size) + " Ts [" + hexOf(glyph.id) + "] TJ 0 Ts" + kLF);
        } else {
          shown += hexOf(glyph.id);
        }
        at = glyph.origin + glyph.width;
      }
      move += cluster.draw.advance - at;
      pen = cluster.x + cluster.draw.advance;
      if (cluster.draw.several) {
        flush();
        code.Append("EMC" + kLF);
      }
    }
    flush();
    return code;
  }

  code.Append(ActualTextSpan(PDFTextOrder::SpanText(line, state.RightToLeftPage)));
  // A blank drawn in the face of the letters beside it keeps their stretch in one font (an
  // Arabic face's words and the line face's blanks between them): a blank shows nothing, and
  // every glyph is placed where the shaper put it.
  std::vector<size_t> typed(clusters.size());
  for (size_t k = 0; k < typed.size(); ++k) typed[k] = k;
  std::stable_sort(typed.begin(), typed.end(), [&](size_t a, size_t b) { return clusters[a].start < clusters[b].start; });
  for (size_t n = 1; n < typed.size(); ++n) {
    Placed& blank = clusters[typed[n]];
    const Placed& before = clusters[typed[n - 1]];
    if (blank.font == before.font || blank.typed.isEmpty() || blank.draw.glyphs.size() != 1 ||
        !std::all_of(blank.typed.begin(), blank.typed.end(), [](QChar c) { return c == u' '; })) {
      continue;
    }
    const int glyph = before.subset->GlyphOf(U' ');
    if (glyph == 0) continue;
    GlyphDraw& drawn = blank.draw.glyphs.front();
    drawn.id = before.subset->SubsetGlyphStandingFor(glyph, blank.typed);
    drawn.width = before.subset->SubsetGlyphWidth(drawn.id);
    blank.font = before.font;
    blank.subset = before.subset;
  }
  std::vector<PDFTextOrder::Cluster> directions;
  QList<QByteArray> fonts;
  for (const Placed& cluster : clusters) {
    if (!fonts.contains(cluster.font)) fonts << cluster.font;
    const char32_t first = cluster.typed.isEmpty() ? char32_t(0) : cluster.typed.toUcs4().value(0);
    directions.push_back({cluster.start, PDFTextOrder::ContentDirection(first), int(fonts.indexOf(cluster.font))});
  }
  double lineX = 0;     // where the text line starts, from the line's start (thousandths)
  double pen = 0;       // where the next glyph would be drawn
  bool first = true;
  QByteArray font;
  for (const PDFTextOrder::Written& written : PDFTextOrder::ContentOrder(directions)) {
    const Placed& cluster = clusters[written.cluster];
    std::vector<GlyphDraw> glyphs = cluster.draw.glyphs;
    // A stretch read backwards takes each character before those it has: the last typed first.
    std::stable_sort(glyphs.begin(), glyphs.end(), [&](const GlyphDraw& a, const GlyphDraw& b) {
      return written.backwards ? a.typedAt > b.typedAt : a.typedAt < b.typedAt;
    });
    for (size_t n = 0; n < glyphs.size(); ++n) {
      const GlyphDraw& glyph = glyphs[n];
      const double to = cluster.x + glyph.origin;
      // A jump starts a text line of its own there, not a move inside the array: a reader of
      // the content takes a long move inside it for a blank. The jump comes before the font is
      // set again, so a blank such a reader puts for it joins the stretch before. Past the
      // first, a jump goes in steps of at most an em: such a reader also takes a new text line
      // some two ems away for a blank, and every blank typed is written as a glyph of its own.
      if (first || std::abs(to - pen) >= 100) {
        flush();
        const int steps = first ? 1 : std::max(1, int(std::ceil(std::abs(to - lineX) / 1000)));
        for (int step = 0; step < steps; ++step) {
          code.Append(Number((to - lineX) / steps * Size * 0.001) + " 0 Td" + kLF);
        }
        lineX = to;
        pen = to;
        first = false;
      }
      if ((written.newStretch && n == 0) || cluster.font != font) {
        flush();
        state.Process(tf(cluster.font), PDFStateKey::TextFont);
        code.Append(tf(cluster.font) + kLF);
        font = cluster.font;
      }
      if (std::abs(to - pen) > 1e-9) shown += Number(pen - to) + " ";
      if (glyph.rise != 0) {
        flush();
        code.Append(Number(glyph.rise * Size) + " Ts [" + hexOf(glyph.id) + "] TJ 0 Ts" + kLF);
      } else {
        shown += hexOf(glyph.id);
      }
      pen = to + glyph.width;
    }
  }
  flush();
  code.Append("EMC" + kLF);
  // Back to the line's start, where the next line and the rules are measured from.
  if (std::abs(lineX) > 1e-9) code.Append(Number(-lineX * Size * 0.001) + " 0 Td" + kLF);
  return code;
}

QByteArray PDFText::RuleCode(PDFGraphicsState& state, double thickness, double position) {
  StringBuffer code;
  const double lineHeight = LineHeight();
  code.Append(state.Process(Number(Size * (thickness * 0.001)) + " w", PDFStateKey::LineWidth));
  for (size_t i = 0; i < mCachedWrappedLines.size(); ++i) {
    // Exact offsets here, while the text's aligned offsets are whole points.
    const double x = Alignment != 0 ? (Width - mCachedWrappedLineWidths[i]) / Alignment : 0;
    const double y = Size * (position * 0.001) + lineHeight * -static_cast<double>(i);
    code.Append(Number(x) + " " + Number(y) + " m " + Number(mCachedWrappedLineWidths[i] + x) + " " + Number(y) + " l" +
                kLF);
    platform::YieldToEventLoop();
  }
  code.Append("S" + kLF);
  return code;
}

QByteArray PDFText::GetUnderlineCode(PDFGraphicsState& state) {
  const PDFFontMetrics& metrics = *mFont->GetFontMetrics();
  StringBuffer code;
  if (Underline) code.Append(RuleCode(state, metrics.UnderlineThickness, metrics.UnderlinePosition));
  if (StrikeThrough) code.Append(RuleCode(state, metrics.StrikeoutThickness, metrics.StrikeoutPosition));
  return code;
}
