/*
 * Reads a Targa image into one block of pixels and hands it out by pixel or as blue-first bytes.
 * LoadFile checks the header, then its pixel count against the file's length, and passes the
 * stream, standing at the pixel data, to the plain or the run-length loader. The loader leaves
 * mBytesPerPixel and mInRGBOrder describing what it stored, and the methods that read or swap
 * pixels rely on both. Call those only after LoadFile has returned Loaded, since the header's
 * values go into the members before they are checked.
 */
#include "pdf/TGAPicture.h"

#include <QFile>
#include <algorithm>

namespace {
constexpr int kHeaderSize = 18;
// A run packet stores at most 128 pixels from one header byte and one pixel value.
constexpr qint64 kMaxPixelsPerPacket = 128;

int Byte(const QByteArray& bytes, int offset) { return static_cast<unsigned char>(bytes[offset]); }
}  // namespace

int TGAPicture::LoadFile(const QString& path, bool dropAlpha) {
  QFile stream(path);
  if (!stream.open(QIODevice::ReadOnly)) return CannotOpen;
  const QByteArray header = stream.read(kHeaderSize);
  if (header.size() < kHeaderSize) return ReadFailed;
  const int type = Byte(header, 2);
  if (type != 2 && type != 10) return UnsupportedType;
  // Low byte first: bytes 0x80 and 0x02 make 128 + 256 * 2 = 640.
  mWidth = Byte(header, 12) + 256 * Byte(header, 13);
  mHeight = Byte(header, 14) + 256 * Byte(header, 15);
  mBytesPerPixel = Byte(header, 16) / 8;
  mFlipVertical = (Byte(header, 17) & 32) == 0;
  if (mWidth < 1 || mHeight < 1 || (mBytesPerPixel != 3 && mBytesPerPixel != 4)) return UnsupportedSize;
  qint64 skip = Byte(header, 0);
  // A colour map stands before the pixels and has to be stepped over: 256 entries of 24 bits take
  // 256 * 24 / 8 = 768 bytes.
  if (Byte(header, 1) == 1) skip += (Byte(header, 5) + 256 * Byte(header, 6)) * Byte(header, 7) / 8;
  if (!stream.seek(kHeaderSize + skip)) return ReadFailed;

  // The pixel data the header claims must fit the bytes that remain: every pixel whole when
  // uncompressed, at most 128 pixels per packet when run-length encoded.
  const qint64 remaining = stream.size() - stream.pos();
  const qint64 pixels = static_cast<qint64>(mWidth) * mHeight;
  // Dividing first counts whole run packets: 10 bytes at 3 bytes per pixel hold 10 / 4 = 2
  // packets, so at most 256 pixels.
  const qint64 mostPixels =
      type == 2 ? remaining / mBytesPerPixel : remaining / (1 + mBytesPerPixel) * kMaxPixelsPerPacket;
  if (remaining <= 0 || pixels > mostPixels) return ReadFailed;
  return type == 2 ? LoadUncompressedTGA(stream, dropAlpha) : LoadCompressedTGA(stream, dropAlpha);
}

int TGAPicture::LoadUncompressedTGA(QIODevice& stream, bool dropAlpha) {
  const qint64 pixels = static_cast<qint64>(mWidth) * mHeight;
  const int fileBytes = mBytesPerPixel;
  const QByteArray source = stream.read(pixels * fileBytes);
  mInRGBOrder = false;
  if (source.size() < pixels * fileBytes) return ReadFailed;
  if (dropAlpha && fileBytes == 4) {
    // From here mBytesPerPixel tells what is stored, while the source is still stepped through 4
    // bytes at a time.
    mBytesPerPixel = 3;
    mData.resize(pixels * 3);
    char* target = mData.data();
    for (qint64 i = 0; i < pixels; ++i) std::copy_n(source.constData() + i * 4, 3, target + i * 3);
  } else {
    mData = source;
  }
  return Loaded;
}

int TGAPicture::LoadCompressedTGA(QIODevice& stream, bool dropAlpha) {
  const QByteArray data = stream.readAll();
  if (data.isEmpty()) return ReadFailed;
  if (mBytesPerPixel == 4) {
    LoadCompressed32BitData(data, dropAlpha);
  } else {
    LoadCompressed24BitData(data);
  }
  mInRGBOrder = true;
  return Loaded;
}

void TGAPicture::LoadCompressed24BitData(const QByteArray& data) { DecodeRunLength(data, 3); }

void TGAPicture::LoadCompressed32BitData(const QByteArray& data, bool dropAlpha) {
  // Set before decoding, which sizes mData by it; the 4 passed on is the pixel's size in the file.
  if (dropAlpha) mBytesPerPixel = 3;
  DecodeRunLength(data, 4);
}

void TGAPicture::DecodeRunLength(const QByteArray& data, int fileBytes) {
  const qint64 pixels = static_cast<qint64>(mWidth) * mHeight;
  // Pixels the data never reaches stay zero.
  mData = QByteArray(pixels * mBytesPerPixel, '\0');
  char* target = mData.data();
  const char* source = data.constData();
  const qint64 length = data.size();
  qint64 in = 0;
  qint64 out = 0;
  // Stores one file pixel (blue, green, red, alpha) as red, green, blue (, alpha).
  const auto store = [&](qint64 at) {
    char* pixel = target + out * mBytesPerPixel;
    pixel[0] = source[at + 2];
    pixel[1] = source[at + 1];
    pixel[2] = source[at];
    if (mBytesPerPixel == 4) pixel[3] = source[at + 3];
    ++out;
  };
  while (in < length && out < pixels) {
    const int header = static_cast<unsigned char>(source[in++]);
    // 0x82 starts a run of (0x82 & 0x7F) + 1 = 3 pixels sharing one value; 0x02 announces 3
    // pixels, each with its own.
    const qint64 count = (header & 0x7F) + 1;
    if (header & 0x80) {
      if (in + fileBytes > length) break;
      // The test of out keeps a packet that claims more pixels than are left from writing past
      // mData.
      for (qint64 i = 0; i < count && out < pixels; ++i) store(in);
      in += fileBytes;
    } else {
      for (qint64 i = 0; i < count && out < pixels && in + fileBytes <= length; ++i) {
        store(in);
        in += fileBytes;
      }
    }
  }
}

QColor TGAPicture::Pixel(int x, int y) const {
  // With 10 rows stored bottom first, y = 0 is row 9.
  const int row = mFlipVertical ? mHeight - 1 - y : y;
  const char* pixel = mData.constData() + (static_cast<qint64>(x) + static_cast<qint64>(row) * mWidth) * mBytesPerPixel;
  const auto at = [pixel](int i) { return static_cast<unsigned char>(pixel[i]); };
  return mInRGBOrder ? QColor(at(0), at(1), at(2)) : QColor(at(2), at(1), at(0));
}

void TGAPicture::SwapRedAndBlueBytes() {
  char* bytes = mData.data();
  // Also keeps the loop from a step of 0, which would never end.
  if (mBytesPerPixel >= 3) {
    for (qint64 at = 0; at + 2 < mData.size(); at += mBytesPerPixel) std::swap(bytes[at], bytes[at + 2]);
  }
  mInRGBOrder = !mInRGBOrder;
}

// Calling data() detaches the copy from mData, so the swap leaves the stored bytes alone.
// bytesPerPixel must be the stored pixel size, or the wrong bytes change places.
QByteArray TGAPicture::SwappedCopy(int bytesPerPixel) const {
  if (!mInRGBOrder) return mData;
  QByteArray copy = mData;
  char* bytes = copy.data();
  for (qint64 at = 0; at + 2 < copy.size(); at += bytesPerPixel) std::swap(bytes[at], bytes[at + 2]);
  return copy;
}

QByteArray TGAPicture::Get24BitBGRMemoryBlock() const { return SwappedCopy(3); }

QByteArray TGAPicture::Get32BitBGRMemoryBlock() const { return SwappedCopy(4); }

QByteArray TGAPicture::GetBGRMemoryBlock() const {
  if (!mInRGBOrder) return mData;
  return HasAlphaChannel() ? Get32BitBGRMemoryBlock() : Get24BitBGRMemoryBlock();
}
