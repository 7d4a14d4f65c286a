#include "records/Invoice.h"

#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"
#include "records/Entry.h"
#include "records/RecordOperation.h"

bool Invoice::Create() { return Create(GlobalVariables::ConnController); }

bool Invoice::Save() { return Save(GlobalVariables::ConnController); }

void Invoice::InsertLink(Connection& conn, int entryID) const {
  platform::DatabaseRecord link;
  link.IntegerColumn(QStringLiteral("entry_id"), entryID);
  link.IntegerColumn(QStringLiteral("invoice_id"), InvoiceID);
  conn.Insert(QStringLiteral("entry_invoice"), link);
}

bool Invoice::Create(const std::shared_ptr<ConnectionController>& controller) {
  RecordOperation op(QStringLiteral("Invoice.Create"), controller);
  if (!Check()) return false;
  platform::DatabaseRecord row;
  row.IntegerColumn(QStringLiteral("invoice_id"), InvoiceID);
  const platform::DatabaseRecord columns = WrittenColumns();
  for (const auto& [name, value] : columns.Columns()) row.Set(name, value);
  op.conn.Insert(QStringLiteral("invoice"), row);
  // The row and its links are one transaction: an invoice stored without its links would
  // leave its entries unbilled, to be billed a second time.
  for (const Entry* entry = EntryHeadPtr.get(); entry && !op.Failed(); entry = entry->NextPtr.get()) {
    InsertLink(op.conn, entry->EntryID);
  }
  if (!op.Failed()) op.conn.Commit();
  if (op.Failed()) {
    // Rolled back first: the message box must not run inside the transaction.
    const QString message = op.conn.GetErrorMessage();
    op.conn.RollBack();
    SharedLibrary::MyMsgBox(QStringLiteral("Database Error: Could not create Invoice") + SharedLibrary::EndOfLine +
                            message);
    return false;
  }
  // The event loop runs only once the invoice is stored.
  platform::YieldToEventLoop();
  return true;
}

bool Invoice::Save(const std::shared_ptr<ConnectionController>& controller) {
  RecordOperation op(QStringLiteral("Invoice.Save"), controller);
  if (!Check()) return false;
  const QString failed = QStringLiteral("Database Error: Could not save invoice");
  op.conn.Query(QStringLiteral("SELECT invoice.* FROM invoice WHERE invoice_id = ?"), {InvoiceID});
  if (op.ReportFailure(failed)) return false;
  if (!op.conn.HasResults()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Invoice not found in database.") + SharedLibrary::EndOfLine +
                            QStringLiteral("It may have been changed in another Window."));
    return false;
  }
  platform::RecordSet& rows = *op.conn.results;
  rows.Edit();
  const platform::DatabaseRecord columns = WrittenColumns();
  for (const auto& [name, value] : columns.Columns()) rows.SetField(name, value);
  // A write-back the database refused is reported, never taken for a saved invoice.
  if (!rows.Update()) {
    op.Report(failed);
    return false;
  }
  return true;
}

bool Invoice::AddInvoiceEntryAssocation(int entryID, const std::shared_ptr<ConnectionController>& controller) {
  RecordOperation op(QStringLiteral("Invoice.AddInvoiceEntryAssocation"), controller);
  InsertLink(op.conn, entryID);
  return !op.ReportFailure(QStringLiteral("Database Error: Could not link the entry to the invoice"));
}
