/*
 * Decides whether a stored setting may be used, from a table of bounds looked up by name. Within
 * checks the length first, then reads number settings through NumberText::ReadTyped; a name
 * without a row passes with any value.
 */
#include "app/SettingBounds.h"

#include <QLocale>
#include <map>

namespace SettingBounds {

namespace {

struct NoCase {
  bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
};

const std::map<QString, Bound, NoCase>& Bounds() {
  static const std::map<QString, Bound, NoCase> bounds = {
      // A percentage up to 99.99: "1.5" fits whole, not cut to "1.".
      {QStringLiteral("late fee"), {NumberText::LateFee(), false, 5}},
      {QStringLiteral("due days"), {NumberText::WholeNumber(99), false, 2}},
      {QStringLiteral("email port number"), {NumberText::WholeNumber(65535, 1), true, 0}},
      {QStringLiteral("currency"), {std::nullopt, false, 1}},
      {QStringLiteral("vat number"), {std::nullopt, false, 20}},
      {QStringLiteral("company reg num"), {std::nullopt, false, 20}},
  };
  return bounds;
}

}  // namespace

const Bound& Of(const QString& name) {
  static const Bound none;
  const auto found = Bounds().find(name);
  return found == Bounds().end() ? none : found->second;
}

bool Within(const QString& name, const QString& value) {
  const Bound& bound = Of(name);
  // The length counts untrimmed characters: " 30" has three and fails for "due days", though it
  // would read as 30.
  if (bound.length > 0 && value.size() > bound.length) return false;
  if (!bound.rules) return true;
  // ReadTyped turns blank text into 0 without a range check, so a blank port would otherwise pass
  // despite its lowest of 1.
  if (bound.required && value.trimmed().isEmpty()) return false;
  return NumberText::ReadTyped(value, *bound.rules, QString(), QLocale::c()).value.has_value();
}

NumberText::FieldRules InvoiceCopies() { return NumberText::WholeNumber(99); }

bool CopiesWithin(long long copies) {
  const NumberText::FieldRules rules = InvoiceCopies();
  return copies >= rules.lowest && copies <= rules.highest;
}

}  // namespace SettingBounds
