#include "platform/Picture.h"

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
  if (static_cast<qint64>(width) * height * bytesPerPixel > kMaxPictureBytes) return {};
  QImage picture(width, height, format);
  if (picture.isNull()) return {};
  picture.fill(Qt::white);
  return picture;
}

bool IsBlackAndWhite(const QImage& picture) { return picture.format() == QImage::Format_Grayscale8; }

}  // namespace platform
