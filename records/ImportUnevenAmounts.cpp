/*
 * Asks the new business's database how many entry totals fall between cents and which comes first,
 * then turns that answer into the text the user reads; the two halves meet only in Found, so the
 * wording needs no database.
 */
#include "records/ImportUnevenAmounts.h"

#include "app/NumberText.h"
#include "app/SharedLibrary.h"
#include "platform/SQLiteDatabase.h"
#include "records/RecordOperation.h"

namespace ImportUnevenAmounts {

Found Count(const std::shared_ptr<ConnectionController>& business) {
  RecordOperation op(QStringLiteral("Import.CountUnevenAmounts"), business);
  Found found;
  // The amount each row carried is the entry total: a charge's and a payment's alike.
  op.conn.QueryEach(QStringLiteral("SELECT count(*), (SELECT entry_total FROM entry WHERE cents(entry_total) <> "
                                   "entry_total ORDER BY entry_id LIMIT 1) FROM entry WHERE cents(entry_total) <> "
                                   "entry_total"),
                    {}, [&found](const platform::SelectRow& row) {
                      // One row answers both questions: the count, and from the inner select the
                      // amount with the lowest entry_id. The count yields a row even when no entry
                      // matches, so found.count is then set to 0.
                      found.count = int(row.IdxField(1).IntegerValue());
                      found.first = row.IdxField(2).DoubleValue();
                    });
  // An empty Found has count 0, for which Notice gives no text, so a failed query shows its own
  // report and no notice.
  if (op.ReportFailure(QStringLiteral("Could not count the imported amounts that are not whole cents"))) return {};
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
