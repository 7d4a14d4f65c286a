#include "templates/InvoiceTemplate.h"

#include "records/Customer.h"

#include "pdf/PDFGraphics.h"
#include "platform/Graphics.h"
#include "records/Entry.h"
#include "records/Invoice.h"

bool InvoiceTemplate::NewInvoice(std::shared_ptr<Invoice> invoice) {
  if (!FontsUsable()) return false;
  CurrTop = PageTopY();
  CurrPage = 1;
  CurrEntriesPrinted = 0;
  // The rows are in place before the page count, which lays them out in a dry run.
  CurrInvoice = std::move(invoice);
  CurrEntry = CurrInvoice ? CurrInvoice->EntryHeadPtr.get() : nullptr;
  CurrCust = CurrInvoice ? CurrInvoice->Cust : nullptr;
  CurrProj = CurrInvoice ? CurrInvoice->Proj : nullptr;
  PagesNeeded = CalculatePagesNeeded(CurrInvoice ? CurrInvoice->EntryCount : 0);
  // Cancelled: the run that asked says so.
  if (Cancelled() || !PageCountAllowed()) return false;
  const QColor black = GetColor(QStringLiteral("00,00,00"));
  if (PrintFlg) {
    if (g) g->ForeColor = black;
  } else if (p) {
    p->ForeColor = black;
  }
  return true;
}

void InvoiceTemplate::EndInvoice() {}

void InvoiceTemplate::NextRow() {
  if (CurrEntry) CurrEntry = CurrEntry->NextPtr.get();
}

std::function<void()> InvoiceTemplate::KeepRowCursor() {
  return [this, kept = CurrEntry] { CurrEntry = kept; };
}

void InvoiceTemplate::PrintEntryData(const platform::XmlNode& entry, int bodyTop) { PlaceRows(entry, bodyTop, true); }

QString InvoiceTemplate::DocumentName() const {
  if (!CurrInvoice) return QString();
  // "Invoice 42 for Acme Ltd"; a preview's invoices have no number yet, so their customer
  // tells them apart.
  QString name = QStringLiteral("Invoice");
  if (CurrInvoice->InvoiceID > 0) name += u' ' + QString::number(CurrInvoice->InvoiceID);
  if (CurrInvoice->Cust) name += QStringLiteral(" for ") + CurrInvoice->Cust->CustomerName;
  return name;
}
