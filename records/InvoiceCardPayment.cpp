#include "records/Invoice.h"

#include "platform/EventLoop.h"
#include "records/Customer.h"
#include "records/Entry.h"

#include <algorithm>

namespace {

// The card number is never shown whole: all but its last four characters become "X".
QString PaymentDescription(const Customer* customer) {
  const QString prefix = QStringLiteral("Credit Card Payment Received - ");
  if (!customer || customer->CreditCardNbr.isEmpty()) return prefix + QStringLiteral("Thank You");
  const QString& number = customer->CreditCardNbr;
  const qsizetype hidden = std::max<qsizetype>(number.size() - 4, 0);
  return prefix + QString(hidden, u'X') + number.right(4);
}

// A received payment of amount: a fresh identifier of the "entry" counter, the amount with
// its sign reversed as payment and totals, the given date and description.
void SetupPaymentReceived(Entry& entry, const std::optional<platform::Date>& date, double amount,
                          const QString& description) {
  entry.EntryID = entry.GetNextSequence();
  entry.PaymentRcvdFlg = QStringLiteral("Y");
  entry.PaymentRcvdAmt = -amount;
  entry.EntryTotal = -amount;
  entry.FinalTotal = -amount;
  entry.EntryDate = date;
  entry.Description = description;
  entry.CreatedBy.clear();
  entry.PaidFlg = QStringLiteral("N");
  entry.NextPtr.reset();
}

}  // namespace

// The payment entry keeps the identifier it drew: that identifier is already unique, and
// shifting it by the number of earlier payments would collide with the entries drawn next.
// The offset is therefore not applied.
Entry* Invoice::AddCreditCardPaymentReceived(int /*identifierOffset*/) {
  auto payment = std::make_unique<Entry>();
  SetupPaymentReceived(*payment, PrintDate, TotalFinal, PaymentDescription(Cust.get()));
  payment->Cust = Cust;
  if (Proj) payment->Proj = Proj;
  Entry* added = payment.get();
  std::unique_ptr<Entry>* tail = &EntryHeadPtr;
  while (*tail) {
    tail = &(*tail)->NextPtr;
    platform::YieldToEventLoop();
  }
  *tail = std::move(payment);
  EntryCount += 1;
  TotalPreCredit = TotalFinal;
  TotalCurrent = TotalSub = TotalDisc = TotalShip = TotalTax = TotalFinal = 0;
  return added;
}
