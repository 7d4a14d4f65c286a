#include "records/Invoice.h"

#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"
#include "records/Entry.h"
#include "records/RecordOperation.h"
#include "records/TimedRuns.h"

bool Invoice::Create() { return Create(GlobalVariables::ConnController); }

bool Invoice::Save() { return Save(GlobalVariables::ConnController); }

namespace {
const QString kCreateFailure = QStringLiteral("Database Error: Could not create Invoice");
const QString kLinkFailure = QStringLiteral("Database Error: Could not link the entry to the invoice");
}  // namespace

void Invoice::InsertLink(Connection& conn, int invoiceID, int entryID) {
  platform::DatabaseRecord link;
  link.IntegerColumn(QStringLiteral("entry_id"), entryID);
  link.IntegerColumn(QStringLiteral("invoice_id"), invoiceID);
  conn.Insert(QStringLiteral("entry_invoice"), link);
}

bool Invoice::Create(const std::shared_ptr<ConnectionController>& controller) {
  RecordOperation op(QStringLiteral("Invoice.Create"), controller);
  if (!Check()) return false;
  op.conn.Insert(QStringLiteral("invoice"), CreatedRow());
  // The row and its links are one transaction: an invoice stored without its links would
  // leave its entries unbilled, to be billed a second time.
  if (entriesAside_) {
    for (std::size_t i = 0; i < entriesAside_->size() && !op.Failed(); ++i) InsertLink(op.conn, InvoiceID, (*entriesAside_)[i]);
  }
  for (const Entry* entry = EntryHeadPtr.get(); entry && !op.Failed(); entry = entry->NextPtr.get()) {
    InsertLink(op.conn, InvoiceID, entry->EntryID);
  }
  if (!op.Failed()) op.conn.Commit();
  if (op.Failed()) {
    // Rolled back first: the message box must not run inside the transaction.
    const QString message = op.conn.GetErrorMessage();
    op.conn.RollBack();
    SharedLibrary::MyMsgBox(kCreateFailure + SharedLibrary::EndOfLine + message);
    return false;
  }
  // The event loop runs only once the invoice is stored.
  platform::YieldToEventLoop();
  return true;
}

// An invoice without entries is one insert, and one that fails stores nothing: no savepoint
// is needed for it.
bool Invoice::CreateList(Invoice* head, const std::shared_ptr<ConnectionController>& controller,
                         Invoice** refused) {
  RecordOperation op(QStringLiteral("Invoice.CreateList"), controller);
  TimedRuns runs(op.conn);
  const auto stored = [&](Invoice& invoice) {
    // Its row and links are stored all or nothing: its own operation.
    if (invoice.EntryHeadPtr || invoice.EntriesAside()) return invoice.Create(controller);
    if (!invoice.Check()) return false;
    op.conn.Insert(QStringLiteral("invoice"), invoice.CreatedRow());
    return !op.ReportFailure(kCreateFailure);
  };
  for (Invoice* invoice = head; invoice; invoice = invoice->NextPtr.get()) {
    if (!runs.Next()) return false;  // stopped: no row refused
    if (!stored(*invoice)) {
      if (refused) *refused = invoice;
      return false;
    }
  }
  return true;
}

bool Invoice::Save(const std::shared_ptr<ConnectionController>& controller) {
  RecordOperation op(QStringLiteral("Invoice.Save"), controller);
  if (!Check()) return false;
  const QString failed = QStringLiteral("Database Error: Could not save invoice");
  // One statement writes the row in place: reading it back first only to change it cost as
  // much again (a whole import recalculates every invoice this way).
  const platform::DatabaseRecord columns = WrittenColumns();
  QStringList sets;
  std::vector<platform::Variant> params;
  params.reserve(columns.Columns().size() + 1);
  for (const auto& [name, value] : columns.Columns()) {
    sets << name + QStringLiteral(" = ?");
    params.push_back(value);
  }
  params.emplace_back(InvoiceID);
  op.conn.Execute(QStringLiteral("UPDATE invoice SET %1 WHERE invoice_id = ?").arg(sets.join(QStringLiteral(", "))),
                  params);
  // A write-back the database refused is reported, never taken for a saved invoice.
  if (op.ReportFailure(failed)) return false;
  const bool found = op.conn.QuerySingle(QStringLiteral("SELECT changes()")).IntegerValue() > 0;
  if (op.ReportFailure(failed)) return false;
  if (!found) {
    SharedLibrary::MyMsgBox(QStringLiteral("Invoice not found in database.") + SharedLibrary::EndOfLine +
                            QStringLiteral("It may have been changed in another Window."));
    return false;
  }
  return true;
}

bool Invoice::AddInvoiceEntryAssocation(int entryID, const std::shared_ptr<ConnectionController>& controller) {
  RecordOperation op(QStringLiteral("Invoice.AddInvoiceEntryAssocation"), controller);
  InsertLink(op.conn, InvoiceID, entryID);
  return !op.ReportFailure(kLinkFailure);
}

// A single insert that fails stores nothing, so the list needs no savepoint per link.
bool Invoice::AddInvoiceEntryAssocationList(const std::vector<EntryLink>& links,
                                            const std::shared_ptr<ConnectionController>& controller,
                                            const EntryLink** firstRefused) {
  RecordOperation op(QStringLiteral("Invoice.AddInvoiceEntryAssocationList"), controller);
  TimedRuns runs(op.conn);
  bool all = true;
  for (const EntryLink& link : links) {
    if (!runs.Next()) return false;  // stopped: no link refused
    InsertLink(op.conn, link.invoiceID, link.entryID);
    if (op.ReportFailure(kLinkFailure)) {
      if (all && firstRefused) *firstRefused = &link;
      all = false;
    }
  }
  return all;
}
