/*
 * Turns one stored invoice into label and value rows in a two-column list. The constructor ties
 * the column setup to the list's Open signal; ShowDetails then loads the invoice by its id,
 * formats dates and amounts through SharedLibrary, and appends the rows in a fixed order. Mouse
 * presses and double clicks stop here and never reach the base list's handling.
 */
#include "controls/InvoiceDetailList.h"

#include "app/LocaleText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "records/Customer.h"
#include "records/Invoice.h"

#include <QMouseEvent>

namespace {

// A date that is set and after the zero point, as a short date; else "".
QString DateValue(const std::optional<platform::Date>& date) {
  if (!date || date->TotalSeconds() <= 0) return QString();
  return SharedLibrary::ShortDateText(date->ToQDateTime().date());
}

QString Money(double amount) {
  const QString symbol =
      SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(QStringLiteral("currency")) : QString();
  return SharedLibrary::FormatAsCurrency(amount, symbol);
}

}  // namespace

InvoiceDetailList::InvoiceDetailList(QWidget* parent) : MyListbox(parent) {
  // Connected first, so the columns are in place before the window hears of the opening.
  connect(this, &MyListbox::Open, this, [this] {
    SetColumnCount(2);
    SetHasHeading(true);
    SetHeading(0, QStringLiteral("Attribute"));
    SetHeading(1, QStringLiteral("Value"));
    SetColumnWidths(QStringLiteral("1.5*,2*"));
  });
}

std::shared_ptr<Invoice> InvoiceDetailList::ShowDetails(int invoiceID) {
  auto invoice = std::make_shared<Invoice>();
  // Loading comes before the first AddRow, so a failed load adds no rows.
  if (!invoice->Load(invoiceID)) return nullptr;
  const auto add = [this](const QString& label, const QString& value) {
    const int row = AddRow(label);
    // A blank value still leaves its label row, with the second cell unset.
    if (!value.isEmpty()) SetCell(row, 1, value);
  };
  // Cust may be null; both customer rows then still appear, without values.
  const QString name = invoice->Cust ? invoice->Cust->CustomerName : QString();
  const QString number = invoice->Cust ? invoice->Cust->CustomerID : QString();
  add(QStringLiteral("Customer Name:"), name.trimmed().isEmpty() ? QString() : name);
  add(QStringLiteral("Customer Number:"), number.trimmed().isEmpty() ? QString() : number);
  add(QStringLiteral("Invoice Number:"), invoice->InvoiceID > 0 ? QString::number(invoice->InvoiceID) : QString());
  add(QStringLiteral("Print Date:"), DateValue(invoice->PrintDate));
  add(QStringLiteral("Due Date:"), DateValue(invoice->DueDate));
  // A TotalPrevious of zero adds no row, while the totals below are shown even at zero.
  if (invoice->TotalPrevious != 0) add(QStringLiteral("Previous:"), Money(invoice->TotalPrevious));
  add(QStringLiteral("Subtotal:"), Money(invoice->TotalSub));
  add(QStringLiteral("Discount:"), Money(invoice->TotalDisc));
  add(QStringLiteral("Taxes:"), Money(invoice->TotalTax));
  add(QStringLiteral("Total Due:"), Money(invoice->TotalFinal));
  return invoice;
}

// The base handler is not called, and accepting the event keeps it from passing on to the parent
// widget.
void InvoiceDetailList::mousePressEvent(QMouseEvent* event) { event->accept(); }

void InvoiceDetailList::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
