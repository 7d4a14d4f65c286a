#include "controls/AmountField.h"

#include "app/NumberText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"

#include <QLineEdit>

std::optional<double> TypedAmount(QLineEdit* field, const QString& fieldName, bool required) {
  const QString typed = field->text();
  const QString symbol =
      SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(QStringLiteral("currency")) : QString();
  std::optional<double> amount = NumberText::ReadAmount(typed, symbol);
  if (amount && !(required && typed.trimmed().isEmpty())) return amount;
  // "Amount: "abc" is not an amount" / "Amount: no amount was entered".
  const QString problem = typed.trimmed().isEmpty()
                              ? fieldName + QStringLiteral(": no amount was entered")
                              : fieldName + QStringLiteral(": \"") + typed + QStringLiteral("\" is not an amount");
  QString example = QStringLiteral("Type it as 1,234.56");
  if (!symbol.isEmpty()) example += QStringLiteral(" or ") + symbol + QStringLiteral("1,234.56");
  SharedLibrary::MyMsgBox(problem + SharedLibrary::EndOfLine + example + QStringLiteral("; nothing was stored."));
  field->setFocus();
  field->selectAll();
  return std::nullopt;
}
