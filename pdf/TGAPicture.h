#pragma once
// A Targa image read into memory: uncompressed (type 2) or run-length (type 10) true colour with
// 24 or 32 bits per pixel. The stored bytes are the pixels in the file's row order, in blue,
// green, red order after an uncompressed load and red, green, blue after a run-length one.
#include <QByteArray>
#include <QColor>
#include <QString>

class QIODevice;

class TGAPicture {
public:
  // Results of LoadFile.
  enum LoadResult {
    Loaded = 0,
    CannotOpen = 1,
    ReadFailed = 2,  // header or pixel data incomplete, or a read error
    UnsupportedType = 3,
    UnsupportedSize = 4,  // width or height below 1, or neither 24 nor 32 bits per pixel
  };

  // dropAlpha keeps 3 bytes of a 32-bit pixel. The header's size is checked against the file's
  // length before any pixel memory is taken, so a hostile header is refused, never allocated.
  int LoadFile(const QString& path, bool dropAlpha);

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  bool HasAlphaChannel() const { return mBytesPerPixel == 4; }
  bool InRGBOrder() const { return mInRGBOrder; }
  // True when the file stores the bottom row first.
  bool FlipVertical() const { return mFlipVertical; }
  // Exchanges the red and blue bytes of every pixel and toggles InRGBOrder.
  void SwapRedAndBlueBytes();
  // The colour at column x, row y from the top; the caller keeps both in range.
  QColor Pixel(int x, int y) const;
  // The stored bytes.
  const QByteArray& Data() const { return mData; }

protected:
  int LoadUncompressedTGA(QIODevice& stream, bool dropAlpha);
  int LoadCompressedTGA(QIODevice& stream, bool dropAlpha);
  void LoadCompressed24BitData(const QByteArray& data);
  void LoadCompressed32BitData(const QByteArray& data, bool dropAlpha);
  // The stored bytes in blue, green, red (, alpha) order: the bytes themselves when they are
  // already, else a copy.
  QByteArray GetBGRMemoryBlock() const;
  QByteArray Get24BitBGRMemoryBlock() const;
  QByteArray Get32BitBGRMemoryBlock() const;

  QByteArray mData;
  int mWidth = 0;
  int mHeight = 0;
  int mBytesPerPixel = 0;
  bool mInRGBOrder = false;
  bool mFlipVertical = false;

private:
  // Decodes run-length packets of `fileBytes`-byte pixels, storing mBytesPerPixel of each.
  void DecodeRunLength(const QByteArray& data, int fileBytes);
  QByteArray SwappedCopy(int bytesPerPixel) const;
};
