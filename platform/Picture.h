#pragma once
// Pictures that the drawing surfaces paint on: a QImage of a colour depth the callers name.
#include <QImage>

namespace platform {

// The largest picture handed out: no side above 20,000 pixels and at most 256 MB of pixels.
// Qt would hand out far larger ones on a system that overcommits memory, and filling such a
// picture kills the process instead of failing.
inline constexpr int kMaxPictureSide = 20000;
inline constexpr qint64 kMaxPictureBytes = 256LL * 1024 * 1024;

// A new picture of width × height pixels, filled white. Depth 1 gives black and white (an
// 8-bit grey picture that the surfaces paint only black or white on, since Qt cannot paint on
// one-bit pictures), 16 a 16-bit and 32 a 32-bit colour picture. Null when the size or depth
// is not allowed or the memory cannot be had.
QImage NewPicture(int width, int height, int depth);

// A picture file is read only while its pixels take at most this much memory: a picture of a
// few kilobytes may say it is 8,000 by 8,000 pixels and need 256 MB once read.
inline constexpr qint64 kMaxReadPictureBytes = 128LL * 1024 * 1024;

// The picture in the file; null when it cannot be read, with why in words ("its data is
// damaged or incomplete") when asked.
QImage ReadPicture(const QString& path, QString* why = nullptr);

// True for a picture of depth 1 as NewPicture makes it.
bool IsBlackAndWhite(const QImage& picture);

}  // namespace platform
