#pragma once
// Every number a person types into a field is read here, by that field's own rules: exactly as
// meant (the locale's decimal character, groups of three only, a currency sign where money is
// typed, "1:15" where hours are), or refused with the reason. Never a silent 0, never an
// exponent, "inf" or "nan", never a number beyond what the field takes.
#include <QLocale>
#include <QString>
#include <optional>

namespace NumberText {

struct FieldRules {
  QString kind;            // "amount" or "number", for the refusal's wording
  double lowest = 0;       // inclusive bounds
  double highest = 0;
  int decimals = -1;       // most significant decimals; -1 for any
  bool currency = false;   // a currency sign may stand before or after the figure
  bool brackets = false;   // "(12.50)" is negative, as accountants write it
  bool clock = false;      // "1:15" is one hour and a quarter
  bool whole = false;      // digits only: no sign, no decimal character
  bool percentSign = false;  // "150 %": a per cent sign may follow the figure
  QString example;         // how to type it, in the C locale's characters
};

// The rules of each kind of field. Money stays within +-99,999,999.99 to the cent: above it
// a double can no longer carry every balance's cents.
FieldRules Money();
// A catalogue price or cost: money to four decimals, as goods sold by the foot are priced.
// What it bills is taken to the cent where it is billed.
FieldRules Price();
FieldRules Hours();      // +-99,999.99 hours, or "h:mm"
FieldRules Minutes();    // +-5,999,999 minutes, any fraction
FieldRules Quantity();   // +-9,999,999.99
FieldRules Percent();    // +-1,000 per cent
FieldRules LateFee();    // 0 to 99.99 per cent, two decimals, "%" allowed
FieldRules WholeNumber(int highest, int lowest = 0);  // lowest to highest, digits only
FieldRules Inches();     // +-1,000 inches
FieldRules Points();     // +-9,999 whole points (an element's place and size, as templates keep them)
FieldRules ReportNumber();  // a report's number parameter: +-999,999,999,999, any decimals
FieldRules Zoom();          // a preview's zoom in per cent: 0 to 100,000, two decimals, "%" allowed

struct Typed {
  std::optional<double> value;
  QString problem;  // why not: "is not a number", "has more than two decimals", ...
};

// The empty text (blanks only) reads as 0. symbol is the business's currency setting.
Typed ReadTyped(const QString& text, const FieldRules& rules, const QString& symbol = QString(),
                const QLocale& locale = QLocale());

// The bound written for a message, in the locale's characters ("99,999,999.99").
QString BoundText(double bound, const QLocale& locale = QLocale());

}  // namespace NumberText
