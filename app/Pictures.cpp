/*
 * Supplies the program's small pictures by name, each made at its first request and kept. An
 * accessor such as icon calls Load, which looks in the cache, otherwise asks the current source
 * for the picture, makes white or masked pixels transparent and stores the result. The source is
 * DrawnPicture, which paints the artwork in code, unless SetSource has put another in its place.
 * The cache owns the pictures, so callers keep only a pointer, which is valid until ClearCache.
 */
#include "app/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <map>
#include <memory>

namespace Pictures {

namespace {

Source& CurrentSource() {
  static Source source = DrawnPicture;
  return source;
}

// The images are held by pointer, so one already handed out stays where it is when more are added.
std::map<QString, std::unique_ptr<QImage>>& Cache() {
  static std::map<QString, std::unique_ptr<QImage>> cache;
  return cache;
}

// White pixels are not drawn.
void MakeWhiteTransparent(QImage& picture) {
  // This format gives each pixel 32 bits that can be read as a QRgb, with an alpha channel to
  // clear.
  picture = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      // Only exact white goes, whatever its alpha was. The near-white strokes (250, 250, 250) of
      // the drawn icons therefore stay visible.
      if ((line[x] & 0x00ffffff) == 0x00ffffff) line[x] = qRgba(255, 255, 255, 0);
    }
  }
}

// Draws a mask picture into the picture's mask at the top left corner: black is drawn, white
// is not, greys in between. Without a mask picture the picture stays as it is.
void ApplyMask(QImage& picture, const QImage* mask) {
  if (!mask) return;
  picture = picture.convertToFormat(QImage::Format_ARGB32);
  // Only the area both pictures share is masked; pixels beyond a smaller mask keep their alpha.
  const int w = std::min(picture.width(), mask->width());
  const int h = std::min(picture.height(), mask->height());
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // A mask grey of 55 gives an opacity of 200. Taking the smaller of that and the present
      // alpha means a mask can hide pixels but never brings back one already transparent.
      const int opacity = 255 - qGray(mask->pixel(x, y));
      line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), std::min(qAlpha(line[x]), opacity));
    }
  }
}

enum class Prep { None, White, Mask, WhiteThenMask };

// The cache key is the file name alone, so the preparation of the first successful load holds for
// every later one. Each file name should be asked for with one preparation only.
const QImage* Load(const QString& fileName, Prep prep, const QImage* (*maskAccessor)() = nullptr) {
  auto& slot = Cache()[fileName];
  if (slot) return slot.get();
  QImage picture = CurrentSource()(fileName);
  // A failure is not remembered: the slot stays empty and the next request asks the source again.
  if (picture.isNull()) return nullptr;
  if (prep == Prep::White || prep == Prep::WhiteThenMask) MakeWhiteTransparent(picture);
  // The accessor runs Load for the mask and may add to the cache meanwhile; the slot reference
  // survives this because a std::map does not move its elements.
  if ((prep == Prep::Mask || prep == Prep::WhiteThenMask) && maskAccessor) ApplyMask(picture, maskAccessor());
  slot = std::make_unique<QImage>(std::move(picture));
  return slot.get();
}

QImage Canvas(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::white);
  return image;
}

}  // namespace

// An empty source brings back the drawn artwork. Pictures already cached are still returned as
// they are until ClearCache.
void SetSource(Source source) { CurrentSource() = source ? std::move(source) : Source(DrawnPicture); }

// Destroys the images, so every pointer obtained from an accessor before this call dangles.
void ClearCache() { Cache().clear(); }

// Our own simple artwork, drawn in the spirit of each picture's name.
QImage DrawnPicture(const QString& fileName) {
  // The extension plays no part: "tool_prefs.png" is drawn as "tool_prefs".
  const QString name = fileName.section(u'.', 0, 0);
  if (name == QLatin1String("horizontal_black_bar")) {
    QImage bar(64, 4, QImage::Format_ARGB32);
    bar.fill(Qt::black);
    return bar;
  }
  if (name == QLatin1String("vertical_black_bar")) {
    QImage bar(4, 64, QImage::Format_ARGB32);
    bar.fill(Qt::black);
    return bar;
  }
  const bool tool = name.startsWith(QLatin1String("tool_"));
  const bool logo = name.startsWith(QLatin1String("logoOrlam"));
  // White ground matters twice: in a picture it is what Prep::White removes, and in a mask it
  // marks what is hidden. A mask gets the same size as its picture because both share the name's
  // prefix.
  QImage image = tool ? Canvas(32, 32) : logo ? Canvas(128, 48) : Canvas(16, 16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = image.rect().adjusted(1, 1, -1, -1);
  // Tested before the logo and tool cases, whose prefixes the masks share. The comparison is
  // case-sensitive, so "iconMask" needs its own test.
  if (name.endsWith(QLatin1String("mask")) || name == QLatin1String("iconMask")) {
    // Masks: black where the picture shows.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The logo's mask has the same rounded outline as the logo itself, so only its corners are cut
    // away.
    if (logo) {
      p.drawRoundedRect(r, 8, 8);
    } else {
      p.drawEllipse(r);
    }
  } else if (name == QLatin1String("fileicon")) {
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(QColor(240, 240, 240));
    p.drawRect(QRectF(3, 1, 10, 14));
    p.drawLine(QPointF(5, 5), QPointF(11, 5));
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
  } else if (name == QLatin1String("foldericon")) {
    p.setPen(QPen(QColor(150, 110, 30), 1));
    p.setBrush(QColor(240, 200, 90));
    p.drawRect(QRectF(1, 4, 14, 10));
    p.drawRect(QRectF(1, 2, 6, 3));
  } else if (name == QLatin1String("xicon")) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(140, 140, 140));
    p.drawEllipse(r);
    p.setPen(QPen(QColor(250, 250, 250), 2));
    p.drawLine(QPointF(5, 5), QPointF(11, 11));
    p.drawLine(QPointF(11, 5), QPointF(5, 11));
  } else if (name == QLatin1String("icon")) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 110, 190));
    p.drawEllipse(r);
    p.setPen(QPen(QColor(250, 250, 250), 2));
    p.drawLine(QPointF(5, 5), QPointF(11, 5));
    p.drawLine(QPointF(8, 5), QPointF(8, 12));
  } else if (name.startsWith(QLatin1String("Add"))) {
    p.setPen(QPen(Qt::black, 1.5));
    if (name.contains(QLatin1String("Barcode"))) {
      // Four bars, at x = 2, 5, 8 and 11.
      for (int x = 2; x < 14; x += 3) p.drawLine(QPointF(x, 3), QPointF(x, 13));
    } else if (name.contains(QLatin1String("Line"))) {
      p.drawLine(QPointF(2, 13), QPointF(14, 3));
    } else {
      p.setBrush(QColor(120, 180, 120));
      p.drawRect(QRectF(2, 3, 12, 10));
    }
  } else if (logo) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 110, 190));
    p.drawRoundedRect(r, 8, 8);
    p.setPen(QColor(250, 250, 250));
    QFont font = p.font();
    font.setPixelSize(24);
    font.setBold(true);
    p.setFont(font);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("Tabrix"));
  } else if (tool) {
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(220, 230, 245));
    p.drawRoundedRect(QRectF(3, 3, 26, 26), 5, 5);
    // Drops the five characters of "tool_". A name matched by none of the cases below still gets
    // the plain button.
    const QString what = name.mid(5);
    if (what == QLatin1String("invoice") || what == QLatin1String("report")) {
      for (int y = 9; y < 25; y += 4) p.drawLine(QPointF(9, y), QPointF(23, y));
    } else if (what == QLatin1String("prefs")) {
      p.drawEllipse(QPointF(16, 16), 6, 6);
    } else if (what == QLatin1String("receive")) {
      p.drawLine(QPointF(16, 8), QPointF(16, 24));
      p.drawLine(QPointF(10, 18), QPointF(16, 24));
      p.drawLine(QPointF(22, 18), QPointF(16, 24));
    } else if (what == QLatin1String("trashempty")) {
      p.drawRect(QRectF(10, 11, 12, 13));
      p.drawLine(QPointF(8, 10), QPointF(24, 10));
    }
  } else {
    // An unknown name gives a null picture, which Load turns into a null pointer.
    return QImage();
  }
  return image;
}

const QImage* fileicon() { return Load(QStringLiteral("fileicon.tif"), Prep::White); }
const QImage* foldericon() { return Load(QStringLiteral("foldericon.tif"), Prep::White); }
const QImage* xicon() { return Load(QStringLiteral("xicon.tif"), Prep::White); }
const QImage* horizontal_black_bar() { return Load(QStringLiteral("horizontal_black_bar.tif"), Prep::None); }
const QImage* vertical_black_bar() { return Load(QStringLiteral("vertical_black_bar.tif"), Prep::None); }
const QImage* iconMask() { return Load(QStringLiteral("iconMask.tif"), Prep::None); }
// White is cleared first and the mask applied after it, so a pixel is visible only if it passes
// both.
const QImage* icon() { return Load(QStringLiteral("icon.tif"), Prep::WhiteThenMask, iconMask); }
const QImage* AddBarcodeElement() { return Load(QStringLiteral("AddBarcodeElement.tif"), Prep::White); }
const QImage* AddLineElement() { return Load(QStringLiteral("AddLineElement.tif"), Prep::White); }
const QImage* AddImageElement() { return Load(QStringLiteral("AddImageElement.tif"), Prep::White); }
const QImage* logoOrlam() { return Load(QStringLiteral("logoOrlam.tiff"), Prep::Mask, logoOrlam_mask); }
const QImage* logoOrlam_mask() { return Load(QStringLiteral("logoOrlam_mask.tiff"), Prep::None); }
// The toolbar pictures share one mask, loaded with the first of them and then taken from the
// cache.
const QImage* tool_invoice() { return Load(QStringLiteral("tool_invoice.png"), Prep::Mask, tool_mask); }
const QImage* tool_prefs() { return Load(QStringLiteral("tool_prefs.png"), Prep::Mask, tool_mask); }
const QImage* tool_receive() { return Load(QStringLiteral("tool_receive.png"), Prep::Mask, tool_mask); }
const QImage* tool_report() { return Load(QStringLiteral("tool_report.png"), Prep::Mask, tool_mask); }
const QImage* tool_trashempty() { return Load(QStringLiteral("tool_trashempty.png"), Prep::Mask, tool_mask); }
const QImage* tool_mask() { return Load(QStringLiteral("tool_mask.png"), Prep::None); }

}  // namespace Pictures
