#include "barcode/BarcodeFrame.h"
#include "barcode/BarcodeLib.h"

#include <array>
#include <cmath>
#include <vector>

namespace BarcodeLib {
namespace {

using Pattern2of5 = std::array<bool, 5>;  // true for a wide element
std::vector<Pattern2of5> charset2of5;

const std::vector<Pattern2of5>& Charset() {
  if (charset2of5.empty()) buildCharset2of5();
  return charset2of5;
}

// Floor of the value in plain decimal, padded with a leading "0" to an even length.
QString DigitText(double value) {
  // Adding 0.0 turns -0 into 0, so a negative zero does not keep a minus sign.
  QString text = QString::number(std::floor(value) + 0.0, 'f', 0);
  if (text.size() % 2 != 0) text.prepend(QLatin1Char('0'));
  return text;
}

// Each character is read as a number on its own; anything but a digit (the minus sign) is 0.
int DigitOf(QChar c) { return c.isDigit() ? c.digitValue() : 0; }

template <typename Sink>
void Lay(double value, double moduleWidth, Sink& sink) {
  const auto& charset = Charset();
  const double m = detail::ClampModuleWidth(moduleWidth);
  const int n = detail::ElementWidth(1, m);
  const int w = detail::ElementWidth(2, m);
  sink.Bar(n);
  sink.Space(n);
  sink.Bar(n);
  sink.Space(n);
  const QString digits = DigitText(value);
  for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
    // The first digit of a pair is carried by the bars, the second by the spaces.
    const Pattern2of5& bars = charset[DigitOf(digits[i])];
    const Pattern2of5& spaces = charset[DigitOf(digits[i + 1])];
    for (int j = 0; j < 5; ++j) {
      sink.Bar(bars[j] ? w : n);
      sink.Space(spaces[j] ? w : n);
    }
  }
  sink.Bar(w);
  sink.Space(n);
  sink.Bar(n);
}

}  // namespace

QString Digits2of5(double value) {
  QString digits = DigitText(value);
  for (QChar& c : digits) {
    if (!c.isDigit()) c = QLatin1Char('0');
  }
  return digits;
}

void buildCharset2of5() {
  constexpr bool N = false;
  constexpr bool W = true;
  charset2of5.clear();
  charset2of5.push_back({N, N, W, W, N});  // 0
  charset2of5.push_back({W, N, N, N, W});  // 1
  charset2of5.push_back({N, W, N, N, W});  // 2
  charset2of5.push_back({W, W, N, N, N});  // 3
  charset2of5.push_back({N, N, W, N, W});  // 4
  charset2of5.push_back({W, N, W, N, N});  // 5
  charset2of5.push_back({N, W, W, N, N});  // 6
  charset2of5.push_back({N, N, N, W, W});  // 7
  charset2of5.push_back({W, N, N, W, N});  // 8
  charset2of5.push_back({N, W, N, W, N});  // 9
}

int LengthBarcode2of5(double value, double moduleWidth) {
  detail::LengthCounter counter;
  Lay(value, moduleWidth, counter);
  return counter.Length();
}

void DrawBarcode2of5_(BarcodeSurface& surface, double value, int x, int y, double moduleWidth,
                      int barLength, bool vertical) {
  detail::ElementRun run(surface, x, y, barLength, vertical);
  Lay(value, moduleWidth, run);
}

void DrawBarcode2of5(BarcodeSurface& surface, double value, int x, int y, int width, int height,
                     int align, bool vertical) {
  detail::FitAndDraw(
      x, y, width, height, align, vertical,
      [&](double m) { return LengthBarcode2of5(value, m); },
      [&](int atX, int atY, double m, int barLength) {
        DrawBarcode2of5_(surface, value, atX, atY, m, barLength, vertical);
      });
}

}  // namespace BarcodeLib
