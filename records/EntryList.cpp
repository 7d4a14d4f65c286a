// Lists of entries (of a customer, a project, an invoice or a period) and the previous
// balance. Date texts compare and sort in time order.
#include "records/Entry.h"
#include "records/EntryCents.h"

#include "app/SharedLibrary.h"
#include "records/EntryColumns.h"
#include "records/EntrySupport.h"
#include "records/RecordOperation.h"

#include <optional>

std::unique_ptr<Entry> Entry::GetAllByDate(const QString& customerID, const QString& fromDate, const QString& toDate) {
  SharedLibrary::MethodEnter(QStringLiteral("Entry.GetAllByDate"));
  auto head = GetListFromQuery(QStringLiteral("SELECT * FROM entry WHERE entry_date >= ? AND entry_date <= ? "
                                              "AND customer_id = ? ORDER BY entry_date"),
                               {fromDate, toDate, customerID});
  SharedLibrary::MethodLeave(QStringLiteral("Entry.GetAllByDate"));
  return head;
}

std::unique_ptr<Entry> Entry::GetAllByInvoice(int invoiceID) {
  return GetAllByInvoice(invoiceID, GlobalVariables::ConnController);
}

std::unique_ptr<Entry> Entry::GetAllByInvoice(int invoiceID, const std::shared_ptr<ConnectionController>& controller,
                                              EntrySupport* records) {
  SharedLibrary::MethodEnter(QStringLiteral("Entry.GetAllByInvoice"));
  auto head = GetListFromQuery(QStringLiteral("SELECT * FROM entry, entry_invoice "
                                              "WHERE entry.entry_id = entry_invoice.entry_id "
                                              "AND entry_invoice.invoice_id = ? ORDER BY entry_date"),
                               {invoiceID}, controller, records);
  SharedLibrary::MethodLeave(QStringLiteral("Entry.GetAllByInvoice"));
  return head;
}

std::unique_ptr<Entry> Entry::GetAllByProject(int projectID) {
  SharedLibrary::MethodEnter(QStringLiteral("Entry.GetAllByProject"));
  auto head =
      GetListFromQuery(QStringLiteral("SELECT * FROM entry WHERE entry.project_id = ? ORDER BY entry_date"), {projectID});
  SharedLibrary::MethodLeave(QStringLiteral("Entry.GetAllByProject"));
  return head;
}

std::unique_ptr<Entry> Entry::GetAllByCustomer(const QString& customerID) {
  SharedLibrary::MethodEnter(QStringLiteral("Entry.GetAllByCustomer"));
  auto head = GetListFromQuery(QStringLiteral("SELECT * FROM entry WHERE entry.customer_id = ? ORDER BY entry_date"),
                               {customerID});
  SharedLibrary::MethodLeave(QStringLiteral("Entry.GetAllByCustomer"));
  return head;
}

std::unique_ptr<Entry> Entry::GetListFromQuery(const QString& sql, const std::vector<platform::Variant>& params) {
  return GetListFromQuery(sql, params, GlobalVariables::ConnController);
}

std::unique_ptr<Entry> Entry::GetListFromQuery(const QString& sql, const std::vector<platform::Variant>& params,
                                               const std::shared_ptr<ConnectionController>& controller,
                                               EntrySupport* records) {
  RecordOperation op(QStringLiteral("Entry.GetListFromQuery"), controller);
  // The items' own reads (taxes, rates, time logs, schedule) share this one transaction: one
  // read lock for the whole list instead of one per statement, and one consistent view.
  op.conn.Begin();
  SharedLibrary::WriteDebug(sql);
  op.conn.Query(sql, params);
  if (op.ReportFailure(QStringLiteral("Database Error: Could not load the entries.")) || !op.conn.HasResults()) {
    return nullptr;
  }
  // The records come from the same database as the rows; a record the list refers to more
  // than once is loaded once.
  std::optional<EntrySupport> own;
  if (!records) records = &own.emplace(controller);
  const std::vector<int> columns = ColumnIndexes(*op.conn.results, entry_columns::Read());
  return BuildList<Entry>(*op.conn.results, [&](Entry& item, const platform::RecordSet& row) {
    entry_columns::ReadRow(item, row, columns, *records);
    records->AttachTaxes(item);
    records->AttachRecords(item);
  });
}

double Entry::CalculateSumByPreviousDate(const QString& customerID, const QString& dateText) {
  RecordOperation op(QStringLiteral("Entry.CalculateSumByPreviousDate"));
  const QString sql =
      QStringLiteral("SELECT sum(%1) FROM entry WHERE entry_date < ? AND customer_id = ?")
          .arg(entry_cents::PrintedFinalTotal());
  SharedLibrary::WriteDebug(sql);
  // The lines the earlier invoices printed, each to the cent, as every balance adds them.
  const double sum = op.conn.QuerySingle(sql, {dateText, customerID}).DoubleValue();
  return SharedLibrary::RoundDoubleToZero(SharedLibrary::BalanceOf(sum));
}
