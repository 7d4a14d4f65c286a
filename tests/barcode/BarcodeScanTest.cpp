// Symbols drawn through the QPainter adapter onto pictures and read back by a real scanner
// (zbarimg), which checks the symbologies' own rules: patterns, start/stop and check values.
#include "barcode/BarcodeLib.h"
#include "barcode/PainterBarcodeSurface.h"

#include "tests/support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kModule = 2;       // units per module in the pictures
constexpr int kQuietZone = 12;   // modules of white on every side
constexpr int kBarLength = 60;

// Draws one symbol through its public drawer into a box of exactly kModule times its natural
// length, inside a white margin, and returns the picture.
using Drawer = std::function<void(BarcodeSurface&, int x, int y, int width, int height)>;

QImage Picture(int naturalLength, bool vertical, const Drawer& draw) {
  const int run = naturalLength * kModule;
  const int margin = kQuietZone * kModule;
  const QSize size = vertical ? QSize(kBarLength + 2 * margin, run + 2 * margin)
                              : QSize(run + 2 * margin, kBarLength + 2 * margin);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setBrush(Qt::black);
  PainterBarcodeSurface surface(painter);
  if (vertical) {
    draw(surface, margin, margin, kBarLength, run);
  } else {
    draw(surface, margin, margin, run, kBarLength);
  }
  return image;
}

class Scanner {
public:
  void Add(const QImage& image, const QString& expected) {
    const QString path = dir_.filePath(QString("symbol%1.png").arg(expected_.size()));
    ASSERT_TRUE(image.save(path));
    paths_ << path;
    expected_ << expected;
  }

  // Every picture must read back as exactly its expected text, in order.
  void Check() {
    const QString out = testsupport::RunTool("zbarimg", QStringList{"--raw", "-q"} + paths_);
    QStringList lines = out.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    ASSERT_EQ(lines.size(), expected_.size()) << out.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].toStdString(), expected_[i].toStdString()) << "picture " << i;
    }
  }

private:
  QTemporaryDir dir_;
  QStringList paths_;
  QStringList expected_;
};

void AddCode128(Scanner& scanner, const QString& text, const QString& expected,
                bool vertical = false) {
  const QImage image = Picture(BarcodeLib::LengthBarcodeC128b(text, 1.0), vertical,
                               [&](BarcodeSurface& s, int x, int y, int w, int h) {
                                 BarcodeLib::DrawBarcodeC128b(s, text, x, y, w, h, 0, vertical);
                               });
  scanner.Add(image, expected);
}

TEST(BarcodeScan, Interleaved2of5ReadsBackItsDigits) {
  struct Case {
    double value;
    QString digits;
  } const cases[] = {
      {123456, "123456"},
      {1234567, "01234567"},
      {9876543210.7, "9876543210"},
      {-12345, "012345"},  // the minus sign encodes as 0
  };
  Scanner scanner;
  for (const auto& c : cases) {
    scanner.Add(Picture(BarcodeLib::LengthBarcode2of5(c.value, 1.0), false,
                        [&](BarcodeSurface& s, int x, int y, int w, int h) {
                          BarcodeLib::DrawBarcode2of5(s, c.value, x, y, w, h, 0, false);
                        }),
                c.digits);
  }
  scanner.Check();
}

TEST(BarcodeScan, Code39ReadsBackEveryCharacter) {
  struct Case {
    QString text;
    QString expected;
  } const cases[] = {
      {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"},
      {"ab-1", "AB-1"},
      {"A*B_C", "ABC"},
  };
  Scanner scanner;
  for (const auto& c : cases) {
    scanner.Add(Picture(BarcodeLib::LengthBarcodeC39(c.text, 1.0), false,
                        [&](BarcodeSurface& s, int x, int y, int w, int h) {
                          BarcodeLib::DrawBarcodeC39(s, c.text, x, y, w, h, 2, false);
                        }),
                c.expected);
  }
  scanner.Check();
}

TEST(BarcodeScan, Code128ReadsBackPrintableAscii) {
  QString printable;
  for (char c = ' '; c <= '~'; ++c) printable += QLatin1Char(c);
  Scanner scanner;
  AddCode128(scanner, "Invoice 1,234|B", "Invoice 1,234|B");
  AddCode128(scanner, printable, printable);
  AddCode128(scanner, "a\tb", "ab");
  AddCode128(scanner, "Vertical, too", "Vertical, too", true);
  scanner.Check();
}

// The scanner rejects a symbol whose check pattern is wrong, so reaching every check value
// proves all 103 patterns of the table, including the ones that never stand for data.
TEST(BarcodeScan, Code128EveryCheckValueScans) {
  Scanner scanner;
  for (int check = 0; check < 103; ++check) {
    // One character of value v checks to (104 + v) mod 103; the rest need a second one after
    // "~" (value 94): (104 + 94 + 2w) mod 103.
    QString text;
    const int single = (check + 103 - 1) % 103;
    if (single <= 94) {
      text = QChar(32 + single);
    } else {
      for (int w = 0; w <= 94 && text.isEmpty(); ++w) {
        if ((104 + 94 + 2 * w) % 103 == check) text = QString("~") + QChar(32 + w);
      }
    }
    ASSERT_FALSE(text.isEmpty()) << check;
    AddCode128(scanner, text, text);
  }
  scanner.Check();
}

}  // namespace
