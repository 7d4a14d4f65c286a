#include "records/ImportUnevenAmounts.h"

#include "app/NumberText.h"
#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"
#include "records/Entry.h"

namespace ImportUnevenAmounts {

Found Count(const Entry* head) {
  Found found;
  for (const Entry* entry = head; entry; entry = entry->NextPtr.get()) {
    // The amount the row carried: a charge's and a payment's alike (a payment's is negative).
    const double amount = entry->EntryTotal;
    if (SharedLibrary::RoundToCent(amount) != amount) {
      if (found.count == 0) found.first = amount;
      ++found.count;
    }
    platform::YieldToEventLoop();
  }
  return found;
}

QString Notice(const QString& businessName, const Found& found) {
  if (found.count == 0) return QString();
  const QString counted = found.count == 1
                              ? QStringLiteral("1 entry amount is not a whole number of cents")
                              : QString::number(found.count) + QStringLiteral(" entry amounts are not a whole number of cents");
  return QStringLiteral("Amounts Between Cents") + SharedLibrary::EndOfLine + businessName + QStringLiteral(": ") +
         counted + QStringLiteral(". Each prints rounded to the nearest cent, a half cent away from zero (") +
         NumberText::WriteC(found.first) + QStringLiteral(" prints as ") +
         SharedLibrary::FormatAsCurrency(found.first, QString()) +
         QStringLiteral("), and every balance and total is the sum of the amounts as printed.");
}

}  // namespace ImportUnevenAmounts
