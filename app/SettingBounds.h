#pragma once
// The bounds a setting keeps however it reached the business file: the rules and the length
// its field types it by. A value forged or brought in past them (a port of 68147, a late fee
// of "inf", a currency sign a megabyte long) is never used; the default stands in for it.
#include "app/TypedNumber.h"

#include <QString>
#include <optional>

namespace SettingBounds {

struct Bound {
  std::optional<NumberText::FieldRules> rules;  // a number typed by these rules
  bool required = false;                        // the empty text is refused
  int length = 0;                               // most characters; 0 for any
};

// The bound of a setting (names compare without regard to letter case); an empty bound for a
// setting no field types.
const Bound& Of(const QString& name);
// Whether a stored value is one its field could have been given: a number in the C form the
// store writes, within the rules; a text within the length.
bool Within(const QString& name, const QString& value);

// The most characters of a business name: as many as its windows show of it (the viewer's title,
// the login, the chooser) and as its field in Preferences takes. A longer name read from another
// product's file is shortened to it.
constexpr int kBusinessNameLength = 500;

// A customer's paper invoice copies as the customer window types them.
NumberText::FieldRules InvoiceCopies();
// What stands in for copies stored beyond them: the one copy every invoice gets.
constexpr int kDefaultInvoiceCopies = 1;
bool CopiesWithin(long long copies);

}  // namespace SettingBounds
