#include "barcode/BarcodeFrame.h"
#include "barcode/BarcodeLib.h"

#include <QList>

#include <string>
#include <string_view>
#include <vector>

namespace BarcodeLib {
namespace {

// Per symbol value 0 to 102: the widths in modules of bar, space, bar, space, bar, space.
std::vector<std::string> charsetC128b;
// The character at index v is the one that value v stands for in code set B.
std::string charsetMatchC128b;

constexpr std::string_view kStartB = "211214";
constexpr std::string_view kStop = "2331112";
constexpr int kStartBValue = 104;
constexpr int kCheckModulus = 103;

void EnsureCharset() {
  if (charsetMatchC128b.empty()) buildCharsetC128b();
}

// The values of the encodable characters, in order. Characters outside ASCII are dropped in
// the conversion; control characters and DEL are not in the table and are skipped as well.
std::vector<int> Values(const QString& text) {
  std::vector<int> values;
  for (QChar c : text) {
    if (c.unicode() > 127) continue;
    const auto found = charsetMatchC128b.find(static_cast<char>(c.unicode()));
    if (found != std::string::npos) values.push_back(static_cast<int>(found));
  }
  return values;
}

template <typename Sink>
void LayPattern(std::string_view pattern, double m, Sink& sink) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    const int width = detail::ElementWidth(pattern[i] - '0', m);
    if (i % 2 == 0) {
      sink.Bar(width);
    } else {
      sink.Space(width);
    }
  }
}

template <typename Sink>
void Lay(const QString& text, double moduleWidth, Sink& sink) {
  EnsureCharset();
  const double m = detail::ClampModuleWidth(moduleWidth);
  LayPattern(kStartB, m, sink);
  // Weighted sum kept modulo 103 as it grows (positions too, so long texts cannot overflow).
  int check = kStartBValue % kCheckModulus;
  int position = 0;
  for (int value : Values(text)) {
    LayPattern(charsetC128b[value], m, sink);
    position = position % kCheckModulus + 1;
    check = (check + value * position) % kCheckModulus;
  }
  LayPattern(charsetC128b[check], m, sink);
  LayPattern(kStop, m, sink);
}

}  // namespace

QString UnencodableC128b(const QString& text) {
  EnsureCharset();
  QString left;
  for (const uint c : text.toUcs4()) {
    const bool encoded = c <= 127 && charsetMatchC128b.find(static_cast<char>(c)) != std::string::npos;
    const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    if (!encoded && !left.contains(one)) left += one;
  }
  return left;
}

void buildCharsetC128b() {
  // Codes 32 to 126; DEL (value 95 in code set B) is left out, so values 95 to 102 never
  // stand for data.
  charsetMatchC128b.clear();
  for (char c = ' '; c <= '~'; ++c) charsetMatchC128b.push_back(c);
  charsetC128b = {
      "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
      "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
      "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
      "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
      "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
      "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
      "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
      "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
      "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
      "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
      "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
      "113141", "114131", "311141", "411131",
  };
}

int LengthBarcodeC128b(const QString& text, double moduleWidth) {
  detail::LengthCounter counter;
  Lay(text, moduleWidth, counter);
  return counter.Length();
}

void DrawBarcodeC128b_(BarcodeSurface& surface, const QString& text, int x, int y,
                       double moduleWidth, int barLength, bool vertical) {
  detail::ElementRun run(surface, x, y, barLength, vertical);
  Lay(text, moduleWidth, run);
}

void DrawBarcodeC128b(BarcodeSurface& surface, const QString& text, int x, int y, int width,
                      int height, int align, bool vertical) {
  detail::FitAndDraw(
      x, y, width, height, align, vertical,
      [&](double m) { return LengthBarcodeC128b(text, m); },
      [&](int atX, int atY, double m, int barLength) {
        DrawBarcodeC128b_(surface, text, atX, atY, m, barLength, vertical);
      });
}

}  // namespace BarcodeLib
