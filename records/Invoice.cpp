/*
 * Moves an invoice between its object and its database row, and ties it to its customer, project
 * and entries. WrittenColumns and CreatedRow turn the object into a row, and PopulateObject is the
 * way back, shared by Load and GetAllByProjectId. Load also fetches the customer and the project,
 * but entries come only through AttachEntries, which a caller asks for separately.
 */
#include "records/Invoice.h"

#include "app/DateText.h"
#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/SequenceController.h"
#include "records/Customer.h"
#include "records/Discount.h"
#include "records/Entry.h"
#include "records/Project.h"
#include "records/RecordColumns.h"
#include "records/RecordOperation.h"
#include "records/Tax.h"

Invoice::Invoice() = default;

Invoice::~Invoice() {
  // Left to the member destructors, a chain of owning pointers is destroyed by nested calls, one
  // for each node, so both lists are handed to ReleaseList first.
  ReleaseList(NextPtr);
  ReleaseList(EntryHeadPtr);
}

bool Invoice::Check() {
  if (InvoiceID > 0) return true;
  SharedLibrary::MyMsgBox(QStringLiteral("The invoice has no number."));
  return false;
}

int Invoice::GetNextSequence(bool consume) {
  // Without consume, or before the sequences exist, no number is used up and the answer is 0,
  // which Check refuses as an invoice number.
  if (!consume || !GlobalVariables::Sequences) return 0;
  return static_cast<int>(GlobalVariables::Sequences->GetNextSequence(QStringLiteral("invoice")));
}

void Invoice::AttachEntries(int invoiceID) {
  SharedLibrary::MethodEnter(QStringLiteral("Invoice.AttachEntries"));
  EntryHeadPtr = Entry().GetAllByInvoice(invoiceID);
  // Totals are brought to cents on the attached objects as soon as they are read, so whatever sums
  // this list adds cent amounts. The list replaces the one attached before.
  for (Entry* entry = EntryHeadPtr.get(); entry; entry = entry->NextPtr.get()) entry->TotalsToCents();
  SharedLibrary::MethodLeave(QStringLiteral("Invoice.AttachEntries"));
}

void Invoice::AttachEntries(const QString& fromDate, const QString& toDate) {
  SharedLibrary::MethodEnter(QStringLiteral("Invoice.AttachEntries"));
  // Selects by this invoice's CustomerID, so that must be set before the call; the invoice number
  // plays no part here.
  EntryHeadPtr = Entry().GetAllByDate(CustomerID, fromDate, toDate);
  for (Entry* entry = EntryHeadPtr.get(); entry; entry = entry->NextPtr.get()) entry->TotalsToCents();
  SharedLibrary::MethodLeave(QStringLiteral("Invoice.AttachEntries"));
}

platform::DatabaseRecord Invoice::WrittenColumns() const {
  using SharedLibrary::RoundDoubleToZero;
  platform::DatabaseRecord row;
  row.Column(QStringLiteral("customer_id"), CustomerID);
  // The project's own identifier wins; without a real project the column stays NULL.
  const int project = Proj && Proj->ProjectID > 0 ? Proj->ProjectID : ProjectID;
  // With Proj numbered 7 and ProjectID 3, 7 is written; with Proj numbered 0, 3 is written. When
  // both are 0 the column is NULL, which PopulateObject reads back as 0.
  if (project > 0) {
    row.IntegerColumn(QStringLiteral("project_id"), project);
  } else {
    row.NullColumn(QStringLiteral("project_id"));
  }
  row.Column(QStringLiteral("print_date"), SharedLibrary::DateToText(PrintDate));
  row.Column(QStringLiteral("due_date"), SharedLibrary::DateToText(DueDate));
  row.Column(QStringLiteral("uploaded_flg"), UploadedFlg);
  row.Column(QStringLiteral("printed_by"), PrintedBy);
  // Taken afresh on each call; the TimeStamp member keeps the value last read and is not written.
  row.Column(QStringLiteral("time_stamp"), SharedLibrary::GetTimeStamp());
  row.DoubleColumn(QStringLiteral("total_previous"), RoundDoubleToZero(TotalPrevious));
  row.DoubleColumn(QStringLiteral("total_tax"), RoundDoubleToZero(TotalTax));
  row.DoubleColumn(QStringLiteral("total_shipping"), RoundDoubleToZero(TotalShip));
  row.DoubleColumn(QStringLiteral("total_discount"), RoundDoubleToZero(TotalDisc));
  row.DoubleColumn(QStringLiteral("total_sub"), RoundDoubleToZero(TotalSub));
  row.DoubleColumn(QStringLiteral("total_final"), RoundDoubleToZero(TotalFinal));
  row.DoubleColumn(QStringLiteral("total_current"), RoundDoubleToZero(TotalCurrent));
  // The stored count is the member as it stands, not a count of the attached list, so it must be
  // set before the row is built.
  row.IntegerColumn(QStringLiteral("entry_count"), EntryCount);
  return row;
}

platform::DatabaseRecord Invoice::CreatedRow() const {
  platform::DatabaseRecord row;
  row.IntegerColumn(QStringLiteral("invoice_id"), InvoiceID);
  // Kept in a named local because the loop walks its columns: a temporary record in the loop
  // header could be destroyed before the first pass. The invoice number is added only in this
  // method.
  const platform::DatabaseRecord columns = WrittenColumns();
  for (const auto& [name, value] : columns.Columns()) row.Set(name, value);
  return row;
}

// Fills only the members that have a column; Cust, Proj and the entry list are left as they were.
// Money passes through the same rounding as on writing.
void Invoice::PopulateObject(Invoice& target, const platform::RecordSet& rows) {
  using SharedLibrary::RoundDoubleToZero;
  const auto text = [&](const char* column) { return rows.Field(QLatin1String(column)).StringValue(); };
  const auto money = [&](const char* column) {
    return RoundDoubleToZero(rows.Field(QLatin1String(column)).DoubleValue());
  };
  target.InvoiceID = rows.Field(QStringLiteral("invoice_id")).IntegerValue();
  target.CustomerID = text("customer_id");
  target.ProjectID = rows.Field(QStringLiteral("project_id")).IntegerValue();  // NULL reads as 0
  target.PrintDate = SharedLibrary::TextToDate(text("print_date"));
  target.DueDate = SharedLibrary::TextToDate(text("due_date"));
  target.UploadedFlg = text("uploaded_flg");
  target.PrintedBy = text("printed_by");
  target.TimeStamp = text("time_stamp");
  target.TotalPrevious = money("total_previous");
  target.TotalTax = money("total_tax");
  target.TotalShip = money("total_shipping");
  target.TotalDisc = money("total_discount");
  target.TotalFinal = money("total_final");
  target.TotalSub = money("total_sub");
  target.TotalCurrent = money("total_current");
  target.EntryCount = rows.Field(QStringLiteral("entry_count")).IntegerValue();
}

bool Invoice::Load(int invoiceID) {
  bool loaded = false;
  {
    RecordOperation op(QStringLiteral("Invoice.Load"));
    op.conn.Query(QStringLiteral("SELECT * FROM invoice WHERE invoice.invoice_id = ?"), {invoiceID});
    // The failure has already been reported, so the branch is empty and loaded stays false.
    if (op.ReportFailure(QStringLiteral("Database Error: Could not load invoice info (ID)"))) {
    } else if (!op.conn.HasResults()) {
      SharedLibrary::MyMsgBox(QStringLiteral("Invoice with number ") + QString::number(invoiceID) +
                              QStringLiteral(" was not found"));
    } else {
      PopulateObject(*this, *op.conn.results);
      loaded = true;
    }
  }
  // Made even when the invoice was not loaded, so Cust is not null after Load. A customer or
  // project that cannot be found brings a message but does not change the answer, which speaks for
  // the invoice row alone.
  Cust = std::make_shared<Customer>();
  if (loaded && !Cust->Load(CustomerID, false)) {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not find the customer for this invoice"));
  }
  if (ProjectID > 0) {
    Proj = std::make_shared<Project>();
    if (loaded && !Proj->Load(ProjectID)) {
      SharedLibrary::MyMsgBox(QStringLiteral("Could not find the project for this invoice"));
    }
  }
  return loaded;
}

std::unique_ptr<Invoice> Invoice::GetAllByProjectId(int projectID) {
  RecordOperation op(QStringLiteral("Invoice.GetAllByProjectId"));
  op.conn.Query(QStringLiteral("SELECT * FROM invoice WHERE invoice.project_id = ? ORDER BY print_date DESC"),
                {projectID});
  // A failed query and a project without invoices both answer null; only the failure shows a
  // message.
  if (op.ReportFailure(QStringLiteral("Database Error: Could not load invoices for project")) ||
      !op.conn.HasResults()) {
    return nullptr;
  }
  return BuildList<Invoice>(*op.conn.results,
                            [](Invoice& invoice, const platform::RecordSet& row) { PopulateObject(invoice, row); });
}

// The width is a minimum, so a longer number is not cut: at a width of 5, 42 would give 00042 and
// 123456 would stay 123456.
QString Invoice::PrintedNumber(int invoiceID) { return QStringLiteral("%1").arg(invoiceID, kPrintedDigits, 10, QLatin1Char('0')); }
