/*
 * Lays text out as Code 39 bars and spaces. Measuring and painting both run Lay, with a sink that
 * either adds widths up or fills bars, so the length used for fitting matches what is drawn. The
 * character table is shared state, built when Charset first finds it absent.
 */
#include "barcode/BarcodeFrame.h"
#include "barcode/BarcodeLib.h"

#include <QList>

#include <array>
#include <map>
#include <optional>
#include <string_view>

namespace BarcodeLib {
namespace {

// Nine elements, bar first: true for a wide element.
using PatternC39 = std::array<bool, 9>;
std::optional<std::map<QChar, PatternC39>> charsetC39;

// "n" narrow, "w" wide, nine letters.
constexpr PatternC39 FromText(std::string_view text) {
  PatternC39 pattern{};
  // The text must hold at least nine letters, as the loop reads that many unchecked; any letter
  // but "w" counts as narrow.
  for (int i = 0; i < 9; ++i) pattern[i] = text[i] == 'w';
  return pattern;
}

// The start/stop character; laid out as a fixed sequence at both ends.
constexpr PatternC39 kStartStop = FromText("nwnnwnwnn");
constexpr QChar kStartStopChar = QLatin1Char('*');

const std::map<QChar, PatternC39>& Charset() {
  if (!charsetC39) buildCharsetC39();
  return *charsetC39;
}

template <typename Sink>
void LayCharacter(const PatternC39& pattern, int n, int w, Sink& sink) {
  for (int i = 0; i < 9; ++i) {
    const int width = ifCheck(pattern[i], w, n);
    // Nine elements put bars at both ends, so Lay must add a narrow space between characters or
    // two bars would merge.
    if (i % 2 == 0) {
      sink.Bar(width);
    } else {
      sink.Space(width);
    }
  }
}

// Each pattern has six narrow and three wide elements, 12 modules in all. "A" takes 12 + 1 + 12 +
// 1 + 12 = 38 modules with its start, stop and gaps; a module width of 2.7 is cut to 2, giving 76
// units.
template <typename Sink>
void Lay(const QString& text, double moduleWidth, Sink& sink) {
  const auto& charset = Charset();
  const double m = detail::ClampModuleWidth(moduleWidth);
  const int n = detail::ElementWidth(1, m);
  const int w = detail::ElementWidth(2, m);
  LayCharacter(kStartStop, n, w, sink);
  sink.Space(n);
  for (QChar c : text) {
    const QChar upper = c.toUpper();
    // An "*" in the data would read as a stop in the middle of the symbol.
    if (upper == kStartStopChar) continue;
    const auto found = charset.find(upper);
    if (found == charset.end()) continue;
    LayCharacter(found->second, n, w, sink);
    sink.Space(n);
  }
  LayCharacter(kStartStop, n, w, sink);
}

}  // namespace

// Applies the same test as Lay, so change both together. "a*é*" gives "*é": the "a" is encoded as
// "A", and the second "*" is already listed.
QString UnencodableC39(const QString& text) {
  const auto& charset = Charset();
  QString left;
  for (const uint c : text.toUcs4()) {
    const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    const QChar upper = c <= 0xFFFF ? QChar(static_cast<char16_t>(c)).toUpper() : QChar();
    const bool encoded = c <= 0xFFFF && upper != kStartStopChar && charset.find(upper) != charset.end();
    if (!encoded && !left.contains(one)) left += one;
  }
  return left;
}

void buildCharsetC39() {
  static constexpr std::pair<char, std::string_view> kTable[] = {
      {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"},
      {'4', "nnnwwnnnw"}, {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"},
      {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"}, {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"},
      {'C', "wnwnnwnnn"}, {'D', "nnnnwwnnw"}, {'E', "wnnnwwnnn"}, {'F', "nnwnwwnnn"},
      {'G', "nnnnnwwnw"}, {'H', "wnnnnwwnn"}, {'I', "nnwnnwwnn"}, {'J', "nnnnwwwnn"},
      {'K', "wnnnnnnww"}, {'L', "nnwnnnnww"}, {'M', "wnwnnnnwn"}, {'N', "nnnnwnnww"},
      {'O', "wnnnwnnwn"}, {'P', "nnwnwnnwn"}, {'Q', "nnnnnnwww"}, {'R', "wnnnnnwwn"},
      {'S', "nnwnnnwwn"}, {'T', "nnnnwnwwn"}, {'U', "wwnnnnnnw"}, {'V', "nwwnnnnnw"},
      {'W', "wwwnnnnnn"}, {'X', "nwnnwnnnw"}, {'Y', "wwnnwnnnn"}, {'Z', "nwwnwnnnn"},
      {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'*', "nwnnwnwnn"},
      {'$', "nwnwnwnnn"}, {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"},
  };
  // Replaces any earlier map, so a rebuild invalidates references that Charset handed out.
  charsetC39.emplace();
  for (const auto& [key, text] : kTable) charsetC39->emplace(QLatin1Char(key), FromText(text));
}

int LengthBarcodeC39(const QString& text, double moduleWidth) {
  detail::LengthCounter counter;
  Lay(text, moduleWidth, counter);
  return counter.Length();
}

void DrawBarcodeC39_(BarcodeSurface& surface, const QString& text, int x, int y,
                     double moduleWidth, int barLength, bool vertical) {
  detail::ElementRun run(surface, x, y, barLength, vertical);
  Lay(text, moduleWidth, run);
}

void DrawBarcodeC39(BarcodeSurface& surface, const QString& text, int x, int y, int width,
                    int height, int align, bool vertical) {
  // Even empty text measures 25 modules, so the fit never divides by zero. "A" in a box 100 wide
  // gets module width 2 (100 / 38, floored) and, centred, starts 12 units in.
  detail::FitAndDraw(
      x, y, width, height, align, vertical,
      [&](double m) { return LengthBarcodeC39(text, m); },
      [&](int atX, int atY, double m, int barLength) {
        DrawBarcodeC39_(surface, text, atX, atY, m, barLength, vertical);
      });
}

}  // namespace BarcodeLib
