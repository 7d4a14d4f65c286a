/*
 * Checks how numbers, text strings and raw bytes are turned into the characters of a PDF file. The
 * expected values are exact bytes, since a decimal comma or an unescaped bracket would change how
 * a file is read. The locale test changes settings of the whole process and puts them back at its
 * end.
 */
#include "pdf/PDFUtil.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>
#include <locale>

namespace {

struct FStrCase {
  double value;
  int decimals;
  const char* text;
};

TEST(PDFUtilTest, FStrWritesPlainNumbers) {
  // Trailing zeros are dropped, and a value that rounds to zero loses its minus sign. Large values
  // get no exponent. A negative count of decimals acts as 0, and 15 is held to 10, so 1/3 ends
  // after ten digits.
  const FStrCase cases[] = {
      {0, 3, "0"},           {-0.0004, 3, "0"},   {2.0, 3, "2"},       {1.5, 3, "1.5"},
      {1234567.891, 3, "1234567.891"},            {0.0005, 3, "0.001"}, {-3.14159, 3, "-3.142"},
      {612, 3, "612"},       {0.25, 3, "0.25"},   {2.6, 0, "3"},       {-0.4, 0, "0"},
      {1000, 0, "1000"},     {2.6, -1, "3"},      {1.0 / 3, 15, "0.3333333333"},
      {-12.5, 3, "-12.5"},   {1e12, 3, "1000000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PDFUtil::FStr(c.value, c.decimals), QByteArray(c.text)) << c.value << " with " << c.decimals;
  }
}

// A numeric punctuation that writes a decimal comma, as German and French locales do.
class CommaPunct : public std::numpunct<char> {
protected:
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The "\3" asks for groups of three digits, so a stream using this locale would write
  // 1234567.891 with dots between the groups and a comma before the decimals.
  std::string do_grouping() const override { return "\3"; }
};

TEST(PDFUtilTest, FStrIgnoresTheLocale) {
  const QLocale previousQt;
  // The locale takes ownership of the new facet and deletes it with its last user.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // The name is copied into a string because the next setlocale call may overwrite the text it
  // points to.
  const std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // used as well where the system has it

  EXPECT_EQ(PDFUtil::FStr(1.5, 3), "1.5");
  EXPECT_EQ(PDFUtil::FStr(1234567.891, 3), "1234567.891");
  EXPECT_EQ(PDFUtil::FStr(-0.0004, 3), "0");

  std::setlocale(LC_NUMERIC, previousC.c_str());
  QLocale::setDefault(previousQt);
  std::locale::global(previous);
}

TEST(PDFUtilTest, EncodeStringForPDFEscapesEveryDelimiterByte) {
  // Escaping works on the bytes after conversion to UTF-16, not on characters, so half of a
  // character can need a backslash. The lengths are explicit because the bytes include NUL, and
  // the literals are split so that a hex escape doesn't swallow the letter behind it.
  const struct {
    QString text;
    QByteArray bytes;
  } cases[] = {
      {"", QByteArray("\xFE\xFF", 2)},
      {"a\\b", QByteArray("\xFE\xFF\x00" "a\x00\\\\\x00" "b", 9)},
      {"A(", QByteArray("\xFE\xFF\x00" "A\x00\\(", 7)},
      {")", QByteArray("\xFE\xFF\x00\\)", 5)},
      {QString(QChar(0x0128)), QByteArray("\xFE\xFF\x01\\(", 5)},   // Ĩ: low byte is "("
      {QString(QChar(0x010D)), QByteArray("\xFE\xFF\x01\\r", 5)},   // č: low byte is CR
      {QString(QChar(0x0A0A)), QByteArray("\xFE\xFF\\n\\n", 6)},    // both bytes LF
      {QString::fromUtf8("\xF0\x9F\x98\x80"), QByteArray("\xFE\xFF\xD8\x3D\xDE\x00", 6)},  // surrogate pair
      {QString::fromUtf8("\xE2\x82\xAC"), QByteArray("\xFE\xFF\x20\xAC", 4)},             // €
  };
  for (const auto& c : cases) EXPECT_EQ(PDFUtil::EncodeStringForPDF(c.text), c.bytes) << c.text.toStdString();
}

TEST(PDFUtilTest, HexStringWritesTwoUpperCaseDigitsPerByte) {
  // The length is passed because the bytes start with NUL, and each byte keeps its leading zero.
  EXPECT_EQ(PDFUtil::HexString(QByteArray("\x00\x01\x00\x00", 4)), "00010000");
  EXPECT_EQ(PDFUtil::HexString("true"), "74727565");
  EXPECT_EQ(PDFUtil::HexString("OTTO"), "4F54544F");
  EXPECT_EQ(PDFUtil::HexString(QByteArray("\x05\xFF", 2)), "05FF");
  EXPECT_EQ(PDFUtil::HexString({}), "");
}

}  // namespace
