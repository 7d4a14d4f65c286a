#pragma once
// A block of text on a page: lines in one font, size and style, the first baseline at (Left,
// Top), optionally wrapped at a width, aligned, underlined, struck through or clipped. Lines are
// laid out from the font's widths when the block is measured or written; the font itself is
// resolved through the shared font cache, or through the page's fonts during a write.
#include "pdf/PDFVectorShapeBase.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class PDFFont;

class PDFText : public PDFVectorShapeBase {
public:
  // Filled in black, not stroked.
  PDFText(QString text, QString fontName, double size, double left, double top);
  int _TextDirectionBalance() const override;

  // May hold line ends of any convention; each starts a new line.
  QString Text;
  // The baseline of the first line.
  double Top;
  // The family name, as the font manager knows it.
  QString Font;
  double Size;
  bool Bold = false;
  bool Italic = false;
  // Stored offset by one: the extra space per character (per blank) is the value less 1.
  double CharacterSpacing = 1.0;
  double WordSpacing = 1.0;
  // A factor on the line pitch.
  double LineSpacing = 1.0;
  // The wrap and alignment width; 0 or less wraps nothing.
  double Width = 0;
  // 0 left; otherwise each line moves right by its free width divided by this: 1 right, 2 centred.
  int Alignment = 0;
  bool Underline = false;
  bool StrikeThrough = false;
  bool Wrap = true;
  // Where each line starts before its alignment offset.
  double Left;
  // Clips the drawing to the block's box (only with a width above 0).
  bool Clip = false;

  // Font metrics at Size, in points; Descent is positive.
  double Ascent();
  double Descent();
  double LineHeight();
  // The top of the block, one ascent above the first baseline.
  double CalculateVisibleTop();
  // All line pitches plus one more descent.
  double CalculateHeight();
  // The widest line, made whole.
  int CalculateActualWidth();
  // Keeps the lines that fit into the height and answers the rest as a new block at the same
  // place (its text possibly empty), or null when everything fits. Paragraph breaks become "\n".
  std::shared_ptr<PDFText> SplitAtHeight(double height);

protected:
  void Event_AddObjects(PDFObjectList& objects, PDFResourcesDictionary& resources, bool embedFonts) override;
  void Event_AdjustLeftEvent(double dx) override { Left += dx; }
  void Event_AdjustTopEvent(double dy) override { Top += dy; }
  std::shared_ptr<PDFVector> Event_GetPointTopLeft() override;
  std::shared_ptr<PDFVector> Event_GetPointTopRight() override;
  std::shared_ptr<PDFVector> Event_GetPointBottomLeft() override;
  std::shared_ptr<PDFVector> Event_GetPointBottomRight() override;
  std::shared_ptr<PDFVector> Event_GetPointCenter() override;
  QByteArray Event_GetPDFCode(const std::vector<std::shared_ptr<PDFXObject>>& xobjects, double visibleHeight,
                              PDFGraphicsState& state) override;

  // The width of s in the font, times factor (Size / 1000 gives points); no spacing counted.
  double GetStringWidth(const QString& s, double factor);
  void CacheWrappedLines();
  // Appends the lines of one paragraph to the caches.
  void WrapLine(const QString& line, double factor);
  void PushLine(const QString& line, double width, bool rightToLeft);
  // Adds the embedded subsets that draw a shaped line to the page, once per face.
  void AddShapedFonts(const QString& line, bool rightToLeft, PDFResourcesDictionary& resources, PDFObjectList& objects);
  // Makes mFont the cached font of Font, Bold and Italic.
  void VerifyFont();
  QByteArray GetTextCode(PDFGraphicsState& state, int x0);
  // One line shown with `op` ("Tj", or "'" to move to the next line first): runs of
  // characters the font cannot show go in their fallback fonts. "" for an empty line.
  QByteArray ShowLine(const QString& line, const QByteArray& op, PDFGraphicsState& state);
  // A line that needs the shaper (TextShaping.h): its glyphs, each face's run in that face's
  // embedded subset, placed where the shaper put them, and written so that readers give the
  // characters back in the order typed: in visual order with spans where glyphs and
  // characters differ, or, for a line with right-to-left text, in the order PDFTextOrder.h
  // gives, inside one span for the whole line.
  QByteArray ShowShapedLine(const QString& line, bool rightToLeft, const QByteArray& op, PDFGraphicsState& state);
  QByteArray GetUnderlineCode(PDFGraphicsState& state);
  // Every setting of the other block but its text, font object, caches and inherited style.
  void CopyAttributes(const PDFText& other);

  std::shared_ptr<PDFFont> mFont;
  // The name under which the page being written selects mFont, and those of its fallbacks.
  QByteArray mFontResourceName;
  QHash<const PDFFont*, QByteArray> mFallbackResourceNames;
  std::vector<QString> mCachedWrappedLines;
  std::vector<double> mCachedWrappedLineWidths;
  // Whether each line's paragraph runs right to left (for lines that need the shaper).
  std::vector<bool> mCachedLineDirections;
  // The embedded subset and resource name of each face that draws shaped text, by face file.
  QHash<QString, std::pair<std::shared_ptr<PDFFont>, QByteArray>> mShapedFonts;

private:
  // Width when wrapping at it, else the widest line.
  double AnchorWidth();
  // The rule paths of one kind under every line.
  QByteArray RuleCode(PDFGraphicsState& state, double thickness, double position);
};
