#pragma once
// Numbers as text in fields: one reader for what users and windows write and one writer whose
// text the reader reads back exactly. The writer uses the locale's digits and decimal
// separator, no grouping and no exponent; the reader takes an empty text as 0, accepts grouping
// ("1,250.00") and reads the locale's digits (see Readable) and ASCII digits alike ("١٢٫٥", "12٫5"). The C
// forms use ASCII digits and "." always, for text that goes into SQL or files.
// (platform::LeadingNumber stays for reading the leading number of a text.)
#include <QLocale>
#include <QString>
#include <optional>

namespace NumberText {

// The number in a text; 0 for an empty text. ok (when given) tells whether the whole text was
// a number; a text that is not reads as 0.
double Read(const QString& text, bool* ok = nullptr, const QLocale& locale = QLocale());
// The shortest text that reads back as the same double ("0.0000001", "1234567.89"), except
// that a double needing more than 15 significant digits is written with 14: the last digits
// of 0.1 + 0.2 are noise ("0.3"). Writing what the reader made of a written text gives it again.
QString Write(double value, const QLocale& locale = QLocale());

// An amount as people type it: "250", "1,000.00", "$1,234.56", " 250.00 ", "-12.50", "-$12.50",
// "$-12.50" or "(12.50)" (negative), to the cent and within the money bound (TypedNumber.h's
// Money rules). The empty text is 0; none for anything else, never a silent 0.
std::optional<double> ReadAmount(const QString& text, const QString& symbol = QString(),
                                 const QLocale& locale = QLocale());

// A number for a message or a label, grouped as amounts are ("99,999,999.99", "1,200"), with
// that many decimals.
QString Grouped(double value, int decimals, const QLocale& locale = QLocale());

// A rate (a tax, a sales representative's commission) as what it bills: a percentage that is
// not 0 is one, a negative one included ("-5%"); a flat amount beside it is shown too
// ("7.5% + 2"); otherwise the flat amount ("2", "0").
bool IsPercentageRate(double percentage);
QString RateText(double percentage, double flat);

// The text without its invisible marks: bidi marks and other format characters (U+200F, U+061C,
// zero-width spaces), which locales write around figures and a paste brings along unseen.
QString Unmarked(const QString& text);
// The text as figures in it are read: Unmarked, and the locale's own digits made ASCII
// ("٢٨‏/١٢‏/٢٠٢٦" is "28/12/2026", "١٢٫٥٠" is "12٫50"), as are the digits of the script its
// language is written in where it writes ASCII ones (Hindi "१२.५", Thai "๑๒.๕"). The locale's
// marks stay as they are.
QString Readable(const QString& text, const QLocale& locale = QLocale());
// A Readable figure's marks the C way, "." before the decimals and "," between groups. Besides
// the locale's own marks, a locale whose decimal mark is not ASCII ("٫") takes "." and "," as
// the C locale does, and one grouping with an apostrophe takes ' and ’ alike. "." or "," that
// the locale does not use as a mark becomes U+FFFD, so that no reader takes it for one.
QString WithCMarks(const QString& readable, const QLocale& locale = QLocale());
// A text of ASCII digits, "." and "," (an example, a C figure) in the locale's digits and marks.
QString InLocale(const QString& cText, const QLocale& locale = QLocale());

double ReadC(const QString& text, bool* ok = nullptr);
QString WriteC(double value);

}  // namespace NumberText
