/*
 * Makes blank pictures and reads picture files, both under fixed memory limits. Sizes are checked
 * before pixel memory is asked for where they are known, and a failure comes back as a null
 * QImage, so callers test for null before they use the result.
 */
#include "platform/Picture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLocale>

namespace platform {

QImage NewPicture(int width, int height, int depth) {
  QImage::Format format;
  int bytesPerPixel;
  switch (depth) {
    case 1: format = QImage::Format_Grayscale8; bytesPerPixel = 1; break;
    case 16: format = QImage::Format_RGB16; bytesPerPixel = 2; break;
    case 32: format = QImage::Format_RGB32; bytesPerPixel = 4; break;
    default: return {};
  }
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return {};
  // The side limit alone does not bound the memory: 20,000 by 20,000 at depth 32 passes it, yet
  // needs 1,600,000,000 bytes against the 268,435,456 allowed.
  if (static_cast<qint64>(width) * height * bytesPerPixel > kMaxPictureBytes) return {};
  QImage picture(width, height, format);
  if (picture.isNull()) return {};
  picture.fill(Qt::white);
  return picture;
}

QImage ReadPicture(const QString& path, QString* why) {
  const auto fail = [why](const QString& reason) {
    if (why) *why = reason;
    return QImage();
  };
  if (!QFileInfo(path).isFile()) return fail(QStringLiteral("there is no such file"));
  QImageReader reader(path);
  // Qt takes this limit in megabytes, here 128, and keeps it for the whole process, not for this
  // reader alone.
  reader.setAllocationLimit(static_cast<int>(kMaxReadPictureBytes / (1024 * 1024)));
  if (!reader.canRead()) return fail(QStringLiteral("it is not a kind of picture this program reads"));
  const QSize size = reader.size();
  // Counted at 4 bytes a pixel whatever the file's own depth. A format that does not tell its size
  // beforehand passes here and meets only the allocation limit.
  if (size.isValid() && qint64(size.width()) * size.height() * 4 > kMaxReadPictureBytes) {
    const QLocale locale;
    return fail(QStringLiteral("it is %1 by %2 pixels, more than the %3 MB a picture may take once read")
                    .arg(locale.toString(size.width()), locale.toString(size.height()))
                    .arg(kMaxReadPictureBytes / (1024 * 1024)));
  }
  QImage picture = reader.read();
  if (picture.isNull()) return fail(QStringLiteral("its data is damaged or incomplete"));
  if (why) why->clear();
  return picture;
}

bool IsBlackAndWhite(const QImage& picture) { return picture.format() == QImage::Format_Grayscale8; }

}  // namespace platform
