// Symbols drawn through the QPainter adapter onto pictures and read back by a real scanner
// (zbarimg), which checks the symbologies' own rules: patterns, start/stop and check values.
#include "barcode/BarcodeLib.h"
#include "barcode/PainterBarcodeSurface.h"

#include "RecordingSurface.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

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
  // `label` describes the picture in failure messages (the expected text when empty).
  void Add(const QImage& image, const QString& expected, const QString& label = {}) {
    const QString path = dir_.filePath(QString("symbol%1.png").arg(expected_.size()));
    ASSERT_TRUE(image.save(path));
    paths_ << path;
    expected_ << expected;
    labels_ << (label.isEmpty() ? expected : label);
  }

  // Every picture must read back as exactly its expected text. The pictures are read in a few
  // batches side by side; when a batch's answers do not line up, its pictures are read one by
  // one so that the failure names the picture.
  void Check() {
    const int batches = std::max(1, std::min(QThread::idealThreadCount(), 8));
    const qsizetype per = (paths_.size() + batches - 1) / batches;
    std::vector<std::unique_ptr<QProcess>> running;
    for (qsizetype from = 0; from < paths_.size(); from += per) {
      running.push_back(Start(paths_.mid(from, per)));
    }
    for (size_t b = 0; b < running.size(); ++b) {
      const qsizetype from = static_cast<qsizetype>(b) * per;
      const QStringList lines = Finish(*running[b]);
      const QStringList expected = expected_.mid(from, per);
      if (lines == expected) continue;
      for (qsizetype i = 0; i < expected.size(); ++i) {
        const auto single = Start({paths_[from + i]});
        const QStringList read = Finish(*single);
        EXPECT_EQ(read, QStringList{expected[i]}) << "picture " << from + i << ": " << labels_[from + i].toStdString();
      }
    }
  }

private:
  static std::unique_ptr<QProcess> Start(const QStringList& paths) {
    auto process = std::make_unique<QProcess>();
    process->start("zbarimg", QStringList{"--raw", "-q"} + paths);
    return process;
  }
  // The texts read, one per symbol found. zbarimg fails when it finds nothing, which the
  // comparison of the texts reports.
  static QStringList Finish(QProcess& process) {
    if (!process.waitForFinished(120000)) ADD_FAILURE() << "zbarimg did not finish";
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }

  QTemporaryDir dir_;
  QStringList paths_;
  QStringList expected_;
  QStringList labels_;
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

// Boxes of every width from 100 to 600 in steps of 7, in all three alignments in turn: the
// module width is fitted to each box, and every symbol must scan. Where the box holds the
// symbol at its natural length, the bars stay inside the box.
TEST(BarcodeScan, EverySymbologyScansInEveryBoxWidth) {
  constexpr int kBar = 40;
  const QString text = "INV-00001047";
  const double value = 20261047;
  struct Symbology {
    const char* name;
    QString expected;
    int natural;
    std::function<void(BarcodeSurface&, int x, int y, int width, int height, int align)> draw;
  } const symbologies[] = {
      {"Code 128", text, BarcodeLib::LengthBarcodeC128b(text, 1.0),
       [&](BarcodeSurface& s, int x, int y, int w, int h, int a) { BarcodeLib::DrawBarcodeC128b(s, text, x, y, w, h, a, false); }},
      {"Code 39", text, BarcodeLib::LengthBarcodeC39(text, 1.0),
       [&](BarcodeSurface& s, int x, int y, int w, int h, int a) { BarcodeLib::DrawBarcodeC39(s, text, x, y, w, h, a, false); }},
      {"Interleaved 2 of 5", "20261047", BarcodeLib::LengthBarcode2of5(value, 1.0),
       [&](BarcodeSurface& s, int x, int y, int w, int h, int a) { BarcodeLib::DrawBarcode2of5(s, value, x, y, w, h, a, false); }},
  };
  Scanner scanner;
  int index = 0;
  for (const auto& symbology : symbologies) {
    for (int width = 100; width <= 600; width += 7, ++index) {
      const int align = index % 3;
      const QString label = QString("%1 in a box %2 wide, align %3").arg(symbology.name).arg(width).arg(align);
      // Room for an overhang on either side and a quiet zone of at least ten modules.
      const int margin = symbology.natural + 12 * std::max(1, width / symbology.natural);
      QImage image(width + 2 * margin, kBar + 20, QImage::Format_Grayscale8);
      image.fill(Qt::white);
      {
        QPainter painter(&image);
        painter.setBrush(Qt::black);
        PainterBarcodeSurface surface(painter);
        symbology.draw(surface, margin, 10, width, kBar, align);
      }
      if (width >= symbology.natural) {
        RecordingSurface bars;
        symbology.draw(bars, margin, 10, width, kBar, align);
        EXPECT_GE(bars.Start(), margin) << label.toStdString();
        EXPECT_LE(bars.End(), margin + width) << label.toStdString();
      }
      scanner.Add(image, symbology.expected, label);
    }
  }
  scanner.Check();
}

}  // namespace
