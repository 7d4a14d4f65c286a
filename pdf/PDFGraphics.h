#pragma once
// A PDF document with the drawing interface of a printer: pages with margins, a pen, a colour
// and a font, and operations that draw lines, shapes, strings and pictures. Every call makes one
// content object from the drawing state of that moment and appends it to the current page, the
// last page of the document; nothing is rendered until the document is saved. Coordinates are
// whole points from the top-left corner of the page's visible area, y downwards.
#include "pdf/PDFDashPattern.h"
#include "pdf/PDFDocument.h"

#include <QColor>
#include <QString>
#include <memory>
#include <vector>

class PDFFont;
class PDFImageBase;
class PDFPageContentObject;
class PDFVectorShapeBase;
namespace platform {
class Object2D;
}

class PDFGraphics : public PDFDocument {
public:
  // One page whose physical and visible size is width x height.
  PDFGraphics(int width, int height);

  void ClearRect(int x, int y, int width, int height);
  void DrawLine(int x1, int y1, int x2, int y2);
  void DrawOval(int x, int y, int width, int height);
  void DrawRect(int x, int y, int width, int height);
  void DrawRoundRect(int x, int y, int width, int height, int cornerWidth, int cornerHeight);
  void FillOval(int x, int y, int width, int height);
  void FillRect(int x, int y, int width, int height);
  void FillRoundRect(int x, int y, int width, int height, int cornerWidth, int cornerHeight);
  // X and Y alternate from position 1 on; position 0 holds no coordinate. Closed.
  void DrawPolygon(const std::vector<int>& points);
  void DrawPolygon(const std::vector<float>& points);
  void DrawPolygon(const std::vector<double>& points);
  void FillPolygon(const std::vector<int>& points);
  void FillPolygon(const std::vector<float>& points);
  void FillPolygon(const std::vector<double>& points);
  // y is the first baseline; with a width above 0 the lines wrap at it.
  void DrawString(const QString& text, int x, int y, int width = 0);
  // Places the image's top-left corner at (x, y) and appends the image itself.
  void DrawPicture(const std::shared_ptr<PDFImageBase>& image, int x, int y);
  // Appends the object itself, not a copy.
  void DrawObject(std::shared_ptr<PDFPageContentObject> object);
  // Converts a framework shape into page content (see PDFGUIOnlyFunctions) and appends it.
  void DrawObject(const std::shared_ptr<platform::Object2D>& shape, int x, int y);

  // A new page with the current page's geometry (612 x 792 without margins when there is none).
  void NextPage();
  // The last page, or null.
  std::shared_ptr<PDFPage> CurrentPage() const;

  // Text measurement in the current font, in whole points.
  int StringWidth(const QString& text);
  // The height of the text laid out as a block of that width (0 or less: no wrapping).
  int StringHeight(const QString& text, int width);
  int TextAscent();
  int TextHeight();

  // The current page's geometry. A margin setter keeps the physical size; a visible-size setter
  // keeps the margins; a physical-size setter changes the visible size.
  int MarginLeft() const;
  int MarginRight() const;
  int MarginTop() const;
  int MarginBottom() const;
  void SetMarginLeft(int value);
  void SetMarginRight(int value);
  void SetMarginTop(int value);
  void SetMarginBottom(int value);
  int VisibleWidth() const;
  int VisibleHeight() const;
  void SetVisibleWidth(int value);
  void SetVisibleHeight(int value);
  int PhysicalWidth() const;
  int PhysicalHeight() const;
  void SetPhysicalWidth(int value);
  void SetPhysicalHeight(int value);

  // The drawing state, read at each drawing call.
  bool Bold = false;
  QColor ForeColor = QColor(0, 0, 0);
  bool Italic = false;
  double PenWidth = 1.0;
  QString TextFont = QStringLiteral("Helvetica");
  int TextSize = 12;
  bool Underline = false;
  int LineJoinStyle = 0;
  int LineCapStyle = 0;
  // Held by every shape drawn while it is set; null draws solid lines.
  std::shared_ptr<PDFDashPattern> LineDashPattern;
  bool StrikeThrough = false;

protected:
  // The cached font of TextFont, Bold and Italic as the family has them.
  std::shared_ptr<PDFFont> GetCurrentFont();

private:
  PDFPage& Current() const;
  // Outline shapes take the pen, colour and dash pattern; filled shapes the colour alone.
  void Stroked(const std::shared_ptr<PDFVectorShapeBase>& shape);
  void Filled(const std::shared_ptr<PDFVectorShapeBase>& shape);
  template <class Number>
  void Polygon(const std::vector<Number>& points, bool fill);
};
