#include "records/Invoice.h"

#include "platform/EventLoop.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/PaymentEntry.h"

#include <algorithm>

namespace {

// The card number is never shown whole: all but its last four characters become "X".
// Characters are counted as Unicode characters, not UTF-16 units.
QString PaymentDescription(const Customer* customer) {
  const QString prefix = QStringLiteral("Credit Card Payment Received - ");
  if (!customer || customer->CreditCardNbr.isEmpty()) return prefix + QStringLiteral("Thank You");
  const QList<uint> characters = customer->CreditCardNbr.toUcs4();
  const qsizetype hidden = std::max<qsizetype>(characters.size() - 4, 0);
  return prefix + QString(hidden, u'X') +
         QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()) + hidden,
                           characters.size() - hidden);
}

}  // namespace

// The payment entry keeps the identifier it drew: that identifier is already unique, and
// shifting it by the number of earlier payments would collide with the entries drawn next.
// The offset is therefore not applied.
Entry* Invoice::AddCreditCardPaymentReceived(int /*identifierOffset*/) {
  auto payment = std::make_unique<Entry>();
  SetupPaymentReceivedData(*payment, PrintDate.value_or(platform::Date()), TotalFinal, PaymentDescription(Cust.get()));
  // An invoice without a print date gives its payment none either.
  payment->EntryDate = PrintDate;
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
