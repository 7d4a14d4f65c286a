#pragma once
// A drawing surface over a picture or a printer page, in points (72 to the inch) with the
// origin at the top left and y downwards, as the templates draw: the current colour, font and
// pen are properties read by each drawing operation. Text is drawn and measured with the
// faces of SurfaceFont.h, so it matches the PDF output.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QString>

namespace platform {

class Graphics {
public:
  // Draws on the picture, one point per pixel; the picture must outlive the surface. On a
  // black-and-white picture (NewPicture depth 1) every colour but white paints black.
  explicit Graphics(QImage& picture);
  virtual ~Graphics() = default;
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  QColor ForeColor = QColor(0, 0, 0);
  QString TextFont = QStringLiteral("System");
  double TextSize = 12;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  // The pen is a rectangle that hangs right of and below the point it is drawn from.
  double PenWidth = 1;
  double PenHeight = 1;

  // The drawing area in points: the picture, or the printable area of the page.
  double Width() const { return size_.width(); }
  double Height() const { return size_.height(); }

  // The area swept by the pen moving from (x1, y1) to (x2, y2).
  void DrawLine(double x1, double y1, double x2, double y2);
  // Text whose first baseline starts at (x, y); a line break starts a new line at the font's
  // line spacing. With a wrap width, longer lines are wrapped at blanks to that width; with
  // condense as well, the text is drawn as one line (breaks shown as blanks) cut at the width.
  void DrawString(const QString& text, double x, double y, double wrapWidth = 0, bool condense = false);
  // The width of the text in the current font, in points, unrounded.
  double StringWidth(const QString& text) const;
  // The current font's ascent and line spacing.
  double TextAscent() const;
  double TextHeight() const;
  void FillRect(double x, double y, double width, double height);
  // The whole picture scaled into the rectangle.
  void DrawPicture(const QImage& picture, double x, double y, double width, double height);

  // The painter with the fore colour as brush and no pen, for drawers that fill shapes of
  // their own (barcodes).
  QPainter& Painter();

protected:
  // For surfaces that begin painting themselves (Begin).
  Graphics() = default;
  // Starts painting on the device; `scale` device units make one point.
  bool Begin(QPaintDevice& device, double scale, QSizeF sizeInPoints);
  QPainter painter_;

private:
  QColor PaintColor() const;
  QRawFont CurrentFont() const;
  void DrawLineOfText(const QRawFont& font, const QString& line, double x, double baseline, bool rightToLeft);

  QSizeF size_;
  bool blackAndWhite_ = false;
};

}  // namespace platform
