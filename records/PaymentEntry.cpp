/*
 * Rewrites an entry in memory as a payment: a sum of 50 becomes -50 in all three amounts, so
 * adding up entry totals subtracts it.
 */
#include "records/PaymentEntry.h"

#include "records/Entry.h"

void SetupPaymentReceivedData(Entry& entry, const platform::Date& date, double amount, const QString& description) {
  entry.EntryID = entry.GetNextSequence();
  entry.PaymentRcvdFlg = QStringLiteral("Y");
  entry.PaymentRcvdAmt = amount * -1;
  entry.EntryTotal = amount * -1;
  entry.FinalTotal = amount * -1;
  entry.EntryDate = date;
  entry.Description = description;
  entry.CreatedBy.clear();
  entry.PaidFlg = QStringLiteral("N");
  // Detaches the entry from whatever list followed it.
  entry.NextPtr.reset();
}
