#include "controls/AmountField.h"

#include "app/NumberText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "app/WholeCharacters.h"
#include "controls/MyEditField.h"

#include <QLineEdit>
#include <QStyle>
#include <QVariant>
#include <QStackedWidget>
#include <QTabWidget>
#include <QLocale>

namespace {

QString CurrencySign() {
  return SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(QStringLiteral("currency")) : QString();
}

// The example in the user's own digits, decimal and group characters.
QString Localised(const QString& example) { return NumberText::InLocale(example); }

// The typed text as the message quotes it: a pasted page is not repeated whole.
QString Quoted(const QString& typed) {
  constexpr int kLongest = 40;
  // Cut between whole characters: never half of an emoji or a letter without its accent.
  const QString kept = SharedLibrary::LeftWhole(typed, kLongest);
  return kept == typed ? typed : kept + QChar(0x2026);
}

}  // namespace

namespace {

// Held by the field itself, so that it lives and goes with the field.
class BindingHolder : public QObject {
public:
  BindingHolder(QLineEdit* field, NumberBinding binding) : QObject(field), binding(std::move(binding)) {
    setObjectName(QStringLiteral("numberBinding"));
  }
  NumberBinding binding;
};

// A refused field is shown where the user can see it: its tab is brought to the front.
void ShowField(QLineEdit* field) {
  QWidget* child = field;
  for (QWidget* parent = field->parentWidget(); parent; child = parent, parent = parent->parentWidget()) {
    if (auto* pages = qobject_cast<QStackedWidget*>(parent)) {
      if (auto* tabs = qobject_cast<QTabWidget*>(pages->parentWidget())) {
        tabs->setCurrentWidget(child);
      } else {
        pages->setCurrentWidget(child);
      }
    }
  }
  field->setFocus();
  field->selectAll();
}

}  // namespace

void BindNumber(QLineEdit* field, const QString& fieldName, const NumberText::FieldRules& rules, bool required) {
  delete field->findChild<BindingHolder*>(QStringLiteral("numberBinding"), Qt::FindDirectChildrenOnly);
  new BindingHolder(field, {fieldName, rules, required});
}

const NumberBinding* BindingOf(const QLineEdit* field) {
  const auto* holder = field->findChild<const BindingHolder*>(QStringLiteral("numberBinding"), Qt::FindDirectChildrenOnly);
  return holder ? &holder->binding : nullptr;
}

std::optional<double> TypedNumber(QLineEdit* field) {
  const NumberBinding* binding = BindingOf(field);
  if (!binding) return std::nullopt;
  return TypedNumber(field, binding->fieldName, binding->rules, binding->required);
}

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
  ShowField(field);
  return std::nullopt;
}

std::optional<double> TypedAmount(QLineEdit* field, const QString& fieldName, bool required) {
  return TypedNumber(field, fieldName, NumberText::Money(), required);
}

std::optional<double> LiveRead(QLineEdit* field) {
  const NumberBinding* binding = BindingOf(field);
  if (!binding) return std::nullopt;
  const QString symbol = binding->rules.currency ? CurrencySign() : QString();
  const NumberText::Typed read = NumberText::ReadTyped(field->text(), binding->rules, symbol);
  if (read.value) {
    ClearRefusal(field);
    return read.value;
  }
  ShowRefusal(field, binding->fieldName + QStringLiteral(": \"") + Quoted(field->text()) + QStringLiteral("\" ") +
                         read.problem + QStringLiteral("; it changes nothing"));
  return std::nullopt;
}

void ShowRefusal(QLineEdit* field, const QString& reason) {
  QPalette palette = field->palette();
  palette.setColor(QPalette::Text, QColor(Qt::red));
  field->setPalette(palette);
  field->setToolTip(reason);
}

void ClearRefusal(QLineEdit* field) {
  QPalette palette = field->palette();
  palette.setColor(QPalette::Text, field->style()->standardPalette().color(QPalette::Text));
  field->setPalette(palette);
  field->setToolTip(QString());
}

double LiveValue(QLineEdit* field, double current) {
  // An emptied field waits for its number.
  if (!BindingOf(field) || field->text().trimmed().isEmpty()) return current;
  const std::optional<double> read = LiveRead(field);
  // The model's value as the user's edit began (the first change since the focus came), so
  // that text refused later puts it back: the "1" read on the way to "1,5" does not stay. Text
  // set by code begins afresh.
  const auto* edit = qobject_cast<const MyEditField*>(field);
  const int focus = edit ? edit->FocusCount : 0;
  if (!field->isModified() || field->property("liveFocus").toInt() != focus || !field->property("liveBefore").isValid()) {
    field->setProperty("liveFocus", focus);
    field->setProperty("liveBefore", current);
  }
  return read ? *read : field->property("liveBefore").toDouble();
}

double LiveNumber(const QLineEdit* field) {
  const NumberBinding* binding = BindingOf(field);
  return binding ? LiveNumber(field->text(), binding->rules) : 0;
}

double LiveNumber(const QString& text, const NumberText::FieldRules& rules) {
  return NumberText::ReadTyped(text, rules, rules.currency ? CurrencySign() : QString()).value.value_or(0);
}
