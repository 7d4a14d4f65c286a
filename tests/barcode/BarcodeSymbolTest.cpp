// Element sequences checked against the published symbol tables, written out here
// independently of the library's own tables.
#include "RecordingSurface.h"
#include "barcode/BarcodeLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using Modules = std::vector<int>;

void Append(Modules& out, const std::string& widths) {
  for (char c : widths) out.push_back(c == 'N' ? 1 : c == 'W' ? 2 : c - '0');
}

// Interleaved 2 of 5 digit patterns (N narrow, W wide).
const char* const kItf[10] = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                              "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};

Modules ItfModules(const std::string& digits) {
  Modules m;
  Append(m, "NNNN");
  for (size_t i = 0; i < digits.size(); i += 2) {
    const std::string bars = kItf[digits[i] - '0'];
    const std::string spaces = kItf[digits[i + 1] - '0'];
    for (int j = 0; j < 5; ++j) Append(m, {bars[j], spaces[j]});
  }
  Append(m, "WNN");
  return m;
}

const std::map<char, std::string> kCode39 = {
    {'A', "WNNNNWNNW"}, {'B', "NNWNNWNNW"}, {'-', "NWNNNNWNW"},
    {'1', "WNNWNNNNW"}, {' ', "NWWNNNWNN"}, {'*', "NWNNWNWNN"},
};

Modules Code39Modules(const std::string& chars) {
  Modules m;
  Append(m, kCode39.at('*') + "N");
  for (char c : chars) Append(m, kCode39.at(c) + "N");
  Append(m, kCode39.at('*'));
  return m;
}

const std::map<int, std::string> kCode128 = {
    {1, "222122"},  {11, "231212"}, {12, "112232"}, {33, "111323"},
    {34, "131123"}, {35, "131321"}, {57, "312113"}, {65, "121124"},
    {66, "121421"}, {92, "111143"}, {95, "114113"}, {102, "411131"},
};

Modules Code128Modules(const std::vector<int>& values, int check) {
  Modules m;
  Append(m, "211214");  // start B
  for (int v : values) Append(m, kCode128.at(v));
  Append(m, kCode128.at(check));
  Append(m, "2331112");  // stop
  return m;
}

Modules Scaled(const Modules& modules, double moduleWidth) {
  Modules out;
  for (int k : modules) out.push_back(static_cast<int>(k * moduleWidth));
  return out;
}

int Sum(const Modules& m) {
  int total = 0;
  for (int k : m) total += k;
  return total;
}

struct ItfCase {
  double value;
  std::string digits;
};

TEST(Interleaved2of5, DigitsOfTheValueEncodeInPairs) {
  const ItfCase cases[] = {
      {1234, "1234"}, {0, "00"},   {7, "07"},     {123, "0123"},
      {12.9, "12"},   {-12, "0012"}, {-0.5, "01"}, {-0.0, "00"},
      {9876543210, "9876543210"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    RecordingSurface surface;
    BarcodeLib::DrawBarcode2of5_(surface, c.value, 0, 0, 1.0, 10, false);
    const Modules expected = ItfModules(c.digits);
    EXPECT_EQ(surface.Elements(), expected);
    const int pairs = static_cast<int>(c.digits.size() / 2);
    EXPECT_EQ(BarcodeLib::LengthBarcode2of5(c.value, 1.0), 8 + 14 * pairs);
    EXPECT_EQ(surface.End(), Sum(expected));
  }
}

struct TextCase {
  QString text;
  std::string encoded;
};

TEST(Code39, UpperCasesAndSkipsCharactersOutsideTheTable) {
  const TextCase cases[] = {
      {"", ""},
      {"ab-1", "AB-1"},
      {"A B", "A B"},
      {"A_B", "AB"},
      // "*" is the start/stop character: inside the data it would end the symbol early.
      {"A*B", "AB"},
      {"*", ""},
      {QString::fromUtf8("\xC3\xA9" "a\xC3\x89"), "A"},  // accented letters are skipped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    RecordingSurface surface;
    BarcodeLib::DrawBarcodeC39_(surface, c.text, 0, 0, 1.0, 10, false);
    const Modules expected = Code39Modules(c.encoded);
    EXPECT_EQ(surface.Elements(), expected);
    const int count = static_cast<int>(c.encoded.size());
    EXPECT_EQ(BarcodeLib::LengthBarcodeC39(c.text, 1.0), 25 + 13 * count);
    EXPECT_EQ(surface.End(), Sum(expected));
  }
}

struct Code128Case {
  QString text;
  std::vector<int> values;
  int check;
};

TEST(Code128b, EncodesPrintableAsciiWithWeightedCheck) {
  const Code128Case cases[] = {
      {"", {}, 1},
      {"AB", {33, 34}, 102},
      {"ab", {65, 66}, 95},
      // Comma and vertical bar are ordinary set B characters.
      {"A,B", {33, 12, 34}, 57},
      {"A|B", {33, 92, 34}, 11},
      // Control characters take no position: C still weighs 3.
      {"A\tB\nC", {33, 34, 35}, 1},
      {QString::fromUtf8("A\xC3\xA9\x7F"), {33}, 34},  // non-ASCII and DEL are dropped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    RecordingSurface surface;
    BarcodeLib::DrawBarcodeC128b_(surface, c.text, 0, 0, 1.0, 10, false);
    const Modules expected = Code128Modules(c.values, c.check);
    EXPECT_EQ(surface.Elements(), expected);
    const int count = static_cast<int>(c.values.size());
    EXPECT_EQ(BarcodeLib::LengthBarcodeC128b(c.text, 1.0), 35 + 11 * count);
    EXPECT_EQ(surface.End(), Sum(expected));
  }
}

// The module width drawn is the whole part of the one asked for, at least 1, so every element
// is exactly k times it; elements abut, and the length function adds exactly what the drawer
// lays out.
TEST(BarcodeScaling, ElementsKeepExactRatiosAndLengthMatchesTheDrawing) {
  const Modules itf = ItfModules("1234");
  const Modules c39 = Code39Modules("AB-1");
  const Modules c128 = Code128Modules({33, 34}, 102);
  for (double m : {1.0, 2.0, 100.0 / 36.0, 1.34, 1.5, 1.99, 3.99, 0.5, 0.0, -2.0}) {
    SCOPED_TRACE(m);
    const double effective = std::max(1.0, std::floor(m));
    RecordingSurface a, b, c;
    BarcodeLib::DrawBarcode2of5_(a, 1234, 7, 3, m, 10, false);
    BarcodeLib::DrawBarcodeC39_(b, "ab-1", 7, 3, m, 10, false);
    BarcodeLib::DrawBarcodeC128b_(c, "AB", 7, 3, m, 10, false);
    EXPECT_EQ(a.Elements(), Scaled(itf, effective));
    EXPECT_EQ(b.Elements(), Scaled(c39, effective));
    EXPECT_EQ(c.Elements(), Scaled(c128, effective));
    EXPECT_EQ(a.Start(), 7);
    EXPECT_EQ(a.End() - 7, BarcodeLib::LengthBarcode2of5(1234, m));
    EXPECT_EQ(b.End() - 7, BarcodeLib::LengthBarcodeC39("ab-1", m));
    EXPECT_EQ(c.End() - 7, BarcodeLib::LengthBarcodeC128b("AB", m));
  }
  // At 100/36 a narrow element is 2 units and a wide one 4: nine wide, eighteen narrow.
  EXPECT_EQ(BarcodeLib::LengthBarcode2of5(1234, 100.0 / 36.0), 72);
  EXPECT_EQ(BarcodeLib::LengthBarcodeC128b("ABCDE", 2.0), 180);
}

TEST(BarcodeScaling, BarsSpanTheBarLengthAcrossTheRun) {
  RecordingSurface horizontal, vertical;
  BarcodeLib::DrawBarcodeC39_(horizontal, "A", 10, 20, 1.0, 40, false);
  BarcodeLib::DrawBarcodeC39_(vertical, "A", 10, 20, 1.0, 40, true);
  ASSERT_FALSE(horizontal.rects.empty());
  ASSERT_EQ(horizontal.rects.size(), vertical.rects.size());
  for (size_t i = 0; i < horizontal.rects.size(); ++i) {
    const QRect& h = horizontal.rects[i];
    const QRect& v = vertical.rects[i];
    EXPECT_EQ(h.top(), 20);
    EXPECT_EQ(h.height(), 40);
    EXPECT_EQ(v.left(), 10);
    EXPECT_EQ(v.width(), 40);
    // The vertical symbol is the horizontal one turned: same offsets along y.
    EXPECT_EQ(v.top() - 20, h.left() - 10);
    EXPECT_EQ(v.height(), h.width());
  }
}

}  // namespace
