// Text block layout: font resolution, wrapping, metrics, anchor points and splitting.
#include "pdf/PDFText.h"

#include "pdf/PDFDocumentException.h"
#include "pdf/PDFDocumentInfoForPDFPage.h"
#include "pdf/PDFExtent.h"
#include "pdf/PDFFont.h"
#include "pdf/PDFFontMetrics.h"
#include "pdf/PDFInteger.h"
#include "pdf/PDFResourcesDictionary.h"
#include "pdf/PDFUtil.h"
#include "platform/TextShaping.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// The end of line that split texts are rebuilt with.
const QString kEndOfLine = QStringLiteral("\n");

// The paragraphs of a text: split at every CR LF, CR or LF; an empty text is one empty paragraph.
QStringList Paragraphs(QString text) {
  // CR LF has to be replaced first; otherwise its CR would become a second line feed and add an
  // empty paragraph.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text.split(QLatin1Char('\n'));
}

// Joins the lines from `from` up to but not including `to`, putting back the one blank that
// wrapping dropped at each break.
QString Joined(const std::vector<QString>& lines, size_t from, size_t to) {
  QStringList parts;
  for (size_t i = from; i < to; ++i) parts << lines[i];
  return parts.join(QLatin1Char(' '));
}

void ChopEndOfLine(QString& text) {
  if (text.endsWith(kEndOfLine)) text.chop(kEndOfLine.size());
}

}  // namespace

PDFText::PDFText(QString text, QString fontName, double size, double left, double top)
    : Text(std::move(text)), Top(top), Font(std::move(fontName)), Size(size), Left(left) {
  mFillColor = QColor(0, 0, 0);
  mStrokeColor = QColor(0, 0, 0);
  mFill = true;
  mStroke = false;
}

// Settles the main font, wraps the text, then registers the further fonts that each wrapped line
// needs. Lines that need shaping take theirs from the shaped runs, the others from the fallback
// runs.
void PDFText::Event_AddObjects(PDFObjectList& objects, PDFResourcesDictionary& resources, bool embedFonts) {
  mFont = PDFUtil::CreateOrGetFont(resources.Fonts, objects, Font, Bold, Italic, embedFonts);
  mFontResourceName =
      resources.Fonts.ResourceName(PDFUtil::GenerateLongFontName(mFont->FontName(), mFont->Bold(), mFont->Italic()));
  CacheWrappedLines();
  mFallbackResourceNames.clear();
  mShapedFonts.clear();
  for (size_t i = 0; i < mCachedWrappedLines.size(); ++i) {
    const QString& line = mCachedWrappedLines[i];
    if (platform::NeedsShaping(line)) {
      AddShapedFonts(line, mCachedLineDirections[i], resources, objects);
      continue;
    }
    // The fallback fonts must be in the page's dictionary before the loop below asks for their
    // resource names.
    PDFUtil::AddFallbackFonts(line, *mFont, resources.Fonts, objects);
    for (const PDFUtil::TextRun& run : PDFUtil::TextRuns(line, *mFont)) {
      if (run.fallback) mFallbackResourceNames.insert(run.fallback.get(), resources.Fonts.ResourceName(run.fallback->SubsetKey()));
    }
  }
}

void PDFText::AddShapedFonts(const QString& line, bool rightToLeft, PDFResourcesDictionary& resources,
                             PDFObjectList& objects) {
  for (const platform::ShapedRun& run : platform::ShapeLine(line, mFont->Face(), rightToLeft).runs) {
    // One entry per font file is enough, however many runs or lines use it.
    if (mShapedFonts.contains(run.face.file)) continue;
    std::shared_ptr<PDFFont> font;
    try {
      font = PDFFont::SubsetOfFace(run.face);
      // The cache may answer a different object for the same key, so everything below works with
      // its answer and not with the new subset.
      font = PDFUtil::CreateOrGetCachedFont(font, font->SubsetKey());
    } catch (const PDFDocumentException&) {
      // A face we cannot read draws nothing; its characters were named when the text was set.
      continue;
    }
    // A face whose licence forbids embedding cannot carry the glyphs into the file.
    if (!font->CanLegallyEmbed()) continue;
    // Only the first use on a page adds the font's objects. Embedding is switched on here without
    // regard to the caller's embedFonts.
    if (!resources.Fonts.HasKey(font->SubsetKey())) {
      PDFDocumentInfoForPDFPage context;
      context.EmbedFonts = true;
      font->_AddObjects(objects, &context);
      resources.Fonts.Value(font->SubsetKey(), font);
    }
    mShapedFonts.insert(run.face.file, {font, resources.Fonts.ResourceName(font->SubsetKey())});
  }
}

// Makes mFont match Font, Bold and Italic, and keeps the present font when it already does.
// Measuring methods call this first because these fields can change between calls.
void PDFText::VerifyFont() {
  if (mFont && mFont->FontName().compare(Font, Qt::CaseInsensitive) == 0 && mFont->Bold() == Bold &&
      mFont->Italic() == Italic) {
    return;
  }
  // Must be noted before mFont is reset, or every replacement would look like the first one.
  const bool firstResolution = !mFont;
  // A font that no longer fits is gone even when the new one cannot be found.
  mFont = nullptr;
  auto font = std::make_shared<PDFFont>(Font, Bold, Italic);
  const QString longName = PDFUtil::GenerateLongFontName(font->FontName(), font->Bold(), font->Italic());
  mFont = PDFUtil::CreateOrGetCachedFont(font, longName);
  if (firstResolution) {
    // The face the family really has; later replacements keep the wish.
    Bold = mFont->Bold();
    Italic = mFont->Italic();
  }
}

// `factor` is Size * 0.001, so a normalized width of 500 at size 12 gives 500 * 0.012 = 6.
double PDFText::GetStringWidth(const QString& s, double factor) { return mFont->GetNormalizedStringWidth(s) * factor; }

// Rebuilds three parallel lists: line, width and direction share an index. Even an empty text
// leaves one line, so the widest width can be taken afterwards.
void PDFText::CacheWrappedLines() {
  VerifyFont();
  const double factor = Size * 0.001;
  const QStringList paragraphs = Paragraphs(Text);
  mCachedWrappedLines.clear();
  mCachedWrappedLineWidths.clear();
  mCachedLineDirections.clear();
  for (const QString& paragraph : paragraphs) WrapLine(paragraph, factor);
}

void PDFText::PushLine(const QString& line, double width, bool rightToLeft) {
  mCachedWrappedLines.push_back(line);
  mCachedWrappedLineWidths.push_back(width);
  mCachedLineDirections.push_back(rightToLeft);
}

void PDFText::WrapLine(const QString& line, double factor) {
  // Every line of a wrapped paragraph keeps the paragraph's direction.
  const bool rightToLeft = platform::NeedsShaping(line) && platform::RightToLeftParagraph(line);
  // Without a positive Width or with Wrap off, the paragraph stays one line of any length.
  if (Width <= 0 || !Wrap) {
    PushLine(line, GetStringWidth(line, factor), rightToLeft);
    return;
  }
  const double blank = mFont->SpaceWidth() * factor;
  QString current;
  // Tells a line without words from one holding an empty word. Splitting at blanks yields empty
  // words for leading or doubled blanks, and these must count for the blanks to survive.
  bool holdsWord = false;
  double running = 0;
  // A line is filled only while its width plus one blank stays within Width; one blank is
  // dropped at each break, every other blank stays.
  for (const QString& word : line.split(QLatin1Char(' '))) {
    const double width = GetStringWidth(word, factor);
    // `running` counts one blank per word, one more than the line contains, hence the subtraction
    // when a line is pushed. With Width 40, a blank of 3 and words of 10, 12 and 15, it goes 13,
    // then 28; the third would make 46, so a line of 25 is pushed and `running` restarts at 18.
    // The first word is taken unchecked, so one wider than Width gets a line of its own, uncut.
    if (!holdsWord || running + blank + width <= Width) {
      if (holdsWord) current += QLatin1Char(' ');
      current += word;
      holdsWord = true;
      running += blank + width;
    } else {
      PushLine(current, running - blank, rightToLeft);
      current = word;
      running = blank + width;
    }
  }
  // The last line is still pending after the loop; an empty paragraph arrives here as one empty
  // line of width 0.
  PushLine(current, running - blank, rightToLeft);
}

double PDFText::Ascent() {
  VerifyFont();
  return Size * (mFont->GetFontMetrics()->Ascent * 0.001);
}

// The sign is turned so that a font descent below the baseline counts as a positive distance: -200
// at size 10 gives 2.
double PDFText::Descent() {
  VerifyFont();
  return -(Size * (mFont->GetFontMetrics()->Descent * 0.001));
}

double PDFText::LineHeight() { return Ascent() + Descent(); }

// Top is the baseline of the first line, so the visible edge lies one ascent above it.
double PDFText::CalculateVisibleTop() { return Top - Ascent(); }

double PDFText::CalculateHeight() {
  CacheWrappedLines();
  // LineSpacing stretches the lines but not the extra descent: 3 lines of height 10 at spacing 1.5
  // with a descent of 2 give 47.
  return LineSpacing * (static_cast<double>(mCachedWrappedLines.size()) * LineHeight()) + Descent();
}

int PDFText::CalculateActualWidth() {
  CacheWrappedLines();
  return PDFUtil::ToInteger(PDFUtil::MaxD(mCachedWrappedLineWidths));
}

// A wrapped block counts as its full Width even if its lines are shorter; otherwise the widest
// line decides.
double PDFText::AnchorWidth() { return Wrap && Width > 0 ? Width : CalculateActualWidth(); }

std::shared_ptr<PDFVector> PDFText::Event_GetPointTopLeft() {
  return std::make_shared<PDFVector>(Left, CalculateVisibleTop());
}

std::shared_ptr<PDFVector> PDFText::Event_GetPointTopRight() {
  return std::make_shared<PDFVector>(Left + AnchorWidth(), CalculateVisibleTop());
}

std::shared_ptr<PDFVector> PDFText::Event_GetPointBottomLeft() {
  return std::make_shared<PDFVector>(Left, CalculateVisibleTop() + CalculateHeight());
}

std::shared_ptr<PDFVector> PDFText::Event_GetPointBottomRight() {
  const double width = AnchorWidth();
  return std::make_shared<PDFVector>(Left + width, CalculateVisibleTop() + CalculateHeight());
}

std::shared_ptr<PDFVector> PDFText::Event_GetPointCenter() {
  const double width = AnchorWidth();
  return std::make_shared<PDFVector>(Left + width / 2, CalculateVisibleTop() + CalculateHeight() / 2);
}

// Shortens Text to the lines that fit into `height` and answers a new text with the remainder, or
// null when the lines stay below the limit. If they fill it exactly, the answer is a text object
// whose Text is empty.
std::shared_ptr<PDFText> PDFText::SplitAtHeight(double height) {
  VerifyFont();
  const QStringList paragraphs = Paragraphs(Text);
  mCachedWrappedLines.clear();
  mCachedWrappedLineWidths.clear();
  mCachedLineDirections.clear();
  // A negative height keeps nothing, as a height of 0 does.
  const size_t maxLines =
      static_cast<size_t>(std::max(0, PDFUtil::ToInteger(std::floor(height / (LineSpacing * LineHeight())))));
  std::shared_ptr<PDFText> rest;
  for (qsizetype k = 0; k < paragraphs.size(); ++k) {
    const size_t first = mCachedWrappedLines.size();
    WrapLine(paragraphs[k], Size * 0.001);
    const size_t count = mCachedWrappedLines.size();
    // Paragraphs are wrapped one by one until the limit is reached. With 3 lines allowed and
    // paragraphs of 2 and 3 lines, the second reaches 5: its first line stays and its other two
    // move to the rest.
    if (count < maxLines) continue;
    rest = std::make_shared<PDFText>(QString(), QString(), 12, 0, 0);
    // Replaces the placeholder arguments above. Left and Top are copied too, so the rest sits at
    // the same place until the caller moves it.
    rest->CopyAttributes(*this);
    QString stays;
    if (count > maxLines) {
      rest->Text = Joined(mCachedWrappedLines, maxLines, count) + kEndOfLine;
      stays = Joined(mCachedWrappedLines, first, maxLines) + kEndOfLine;
    } else {
      stays = paragraphs[k] + kEndOfLine;
    }
    for (qsizetype j = k + 1; j < paragraphs.size(); ++j) rest->Text += paragraphs[j] + kEndOfLine;
    QString kept;
    for (qsizetype j = 0; j < k; ++j) kept += paragraphs[j] + kEndOfLine;
    // The text is rebuilt from its paragraphs, so CR LF and CR breaks come back as plain line
    // feeds.
    Text = kept + stays;
    break;
  }
  // Each piece was given a line end, so the final one is surplus and would add an empty paragraph.
  ChopEndOfLine(Text);
  if (rest) ChopEndOfLine(rest->Text);
  return rest;
}

// Text is left alone, as SplitAtHeight fills it in itself. mFont is not taken over either; the
// copy resolves its own from Font, Bold and Italic when first measured.
void PDFText::CopyAttributes(const PDFText& other) {
  Alignment = other.Alignment;
  Bold = other.Bold;
  CharacterSpacing = other.CharacterSpacing;
  Clip = other.Clip;
  Font = other.Font;
  Italic = other.Italic;
  Left = other.Left;
  LineSpacing = other.LineSpacing;
  Size = other.Size;
  StrikeThrough = other.StrikeThrough;
  Top = other.Top;
  Underline = other.Underline;
  Width = other.Width;
  WordSpacing = other.WordSpacing;
  Wrap = other.Wrap;
}
