#include "controls/AmountField.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"

#include <QLineEdit>
#include <QLocale>

namespace {

QString CurrencySign() {
  return SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(QStringLiteral("currency")) : QString();
}

// The example in the user's own decimal and group characters.
QString Localised(const QString& example) {
  const QLocale locale;
  QString text = example;
  text.replace(u',', QChar(0xE000)).replace(u'.', locale.decimalPoint()).replace(QChar(0xE000), locale.groupSeparator());
  return text;
}

// The typed text as the message quotes it: a pasted page is not repeated whole.
QString Quoted(const QString& typed) {
  constexpr int kLongest = 40;
  return typed.size() <= kLongest ? typed : typed.left(kLongest) + QChar(0x2026);
}

}  // namespace

std::optional<double> TypedNumber(QLineEdit* field, const QString& fieldName, const NumberText::FieldRules& rules,
                                  bool required) {
  const QString typed = field->text();
  const QString symbol = rules.currency ? CurrencySign() : QString();
  const NumberText::Typed read = NumberText::ReadTyped(typed, rules, symbol);
  const bool missing = required && typed.trimmed().isEmpty();
  if (read.value && !missing) return read.value;
  // "Amount: "abc" is not an amount" / "Hours: "1,5" is not a number" / "Amount: no amount was entered".
  const QString problem = missing ? fieldName + QStringLiteral(": no ") + rules.kind + QStringLiteral(" was entered")
                                  : fieldName + QStringLiteral(": \"") + Quoted(typed) + QStringLiteral("\" ") + read.problem;
  QString example = QStringLiteral("Type it as ") + Localised(rules.example);
  if (!symbol.isEmpty()) example += QStringLiteral(" or ") + symbol + Localised(rules.example);
  example += QStringLiteral(", from ") + NumberText::BoundText(rules.lowest) + QStringLiteral(" to ") +
             NumberText::BoundText(rules.highest);
  SharedLibrary::MyMsgBox(problem + SharedLibrary::EndOfLine + example + QStringLiteral("; nothing was stored."));
  field->setFocus();
  field->selectAll();
  return std::nullopt;
}

std::optional<double> TypedAmount(QLineEdit* field, const QString& fieldName, bool required) {
  return TypedNumber(field, fieldName, NumberText::Money(), required);
}

double LiveNumber(const QString& text, const NumberText::FieldRules& rules) {
  return NumberText::ReadTyped(text, rules, rules.currency ? CurrencySign() : QString()).value.value_or(0);
}
