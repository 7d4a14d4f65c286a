#include "records/ExportCustomers.h"

#include "app/DateText.h"
#include "app/SharedLibrary.h"
#include "records/Contact.h"
#include "records/CustomField.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/ListTail.h"
#include "records/Project.h"
#include "records/ProjectColumns.h"

#include <algorithm>
#include <utility>

namespace {

// The whole catalogue by identifier; the list's elements are taken out one by one.
template <class R>
std::unordered_map<int, std::shared_ptr<R>> ReadCatalogue(int R::*id) {
  std::unordered_map<int, std::shared_ptr<R>> byId;
  std::unique_ptr<R> head = R::GetAll();
  while (head) {
    std::unique_ptr<R> next = std::move(head->NextPtr);
    const int key = (*head).*id;
    byId.emplace(key, std::shared_ptr<R>(std::move(head)));
    head = std::move(next);
  }
  return byId;
}

// As a load attaches it: nothing for an identifier of 0 or less or one that names no row.
template <class R>
std::shared_ptr<R> Find(const std::unordered_map<int, std::shared_ptr<R>>& catalogue, int id) {
  if (id <= 0) return nullptr;
  const auto hit = catalogue.find(id);
  return hit == catalogue.end() ? nullptr : hit->second;
}

// The entry columns the files show, converted as a full load converts them.
const RecordColumns<Entry>& EntryColumns() {
  static const RecordColumns<Entry> columns{{"entry_desc", &Entry::Description},
                                            {"flat_rate_manual_desc", &Entry::FlatRateManualDesc},
                                            {"flat_rate_id", &Entry::FlatRateID},
                                            {"hour_rate_id", &Entry::HourRateID},
                                            {"product_id", &Entry::ProductID},
                                            {"final_total", &Entry::FinalTotal}};
  return columns;
}

// The entry lists' statements with only those columns: same filter and order, so the same
// plan and the same order of equal dates.
QString EntriesOf(const char* owner) {
  return QStringLiteral("SELECT entry_date, %1 FROM entry WHERE entry.%2 = ? ORDER BY entry_date")
      .arg(SelectList(EntryColumns()), QLatin1String(owner));
}
const QString& CustomerEntries() {
  static const QString sql = EntriesOf("customer_id");
  return sql;
}
const QString& ProjectEntries() {
  static const QString sql = EntriesOf("project_id");
  return sql;
}

// A customer's addresses or custom fields as their list loader reads them, on the export's
// connection: the same statement, order, conversion and failure message. columns are the
// statement's ColumnIndexes, found at its first row and kept: its select list is fixed.
template <class R>
std::unique_ptr<R> ChildrenOf(Connection& conn, const QString& customerID, std::vector<int>& columns) {
  const CustomerChildTable<R>& t = R::Table();
  static const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE customer_id = ? ORDER BY %3")
                                 .arg(SelectList(t.columns), t.table, t.orderBy);
  ListTail<R> list;
  conn.QueryEach(sql, {customerID}, [&](const platform::SelectRow& row) {
    if (columns.empty()) columns = ColumnIndexes(row, t.columns);
    auto record = std::make_unique<R>();
    ReadRow(*record, row, t.columns, columns);
    list.Append(std::move(record));
  });
  if (conn.Error()) {
    SharedLibrary::MyMsgBox(t.messages.listError + SharedLibrary::EndOfLine + conn.GetErrorMessage());
    return nullptr;
  }
  return list.Take();
}

// The customer columns the files show, read as Customer::Load reads them; no card data to
// decipher.
const QString& ShownColumns() {
  static const QString columns = QStringLiteral(
      "customer.customer_id, customer_name, current_balance, preferred_billing, invoice_copies, auto_bill_credit, "
      "notes, active_flg, entry_mode");
  return columns;
}

// Those columns of a row, after skip columns of its own.
void ReadShown(Customer& c, const platform::SelectRow& row, int skip) {
  c.CustomerID = row.IdxField(skip + 1).StringValue();
  c.CustomerName = row.IdxField(skip + 2).StringValue();
  c.CurrentBalance = row.IdxField(skip + 3).DoubleValue();
  c.PreferredBilling = row.IdxField(skip + 4).StringValue();
  c.InvoiceCopies = row.IdxField(skip + 5).IntegerValue();
  c.AutoBillCredit = row.IdxField(skip + 6).StringValue();
  c.Notes = row.IdxField(skip + 7).StringValue();
  c.ActiveFlg = row.IdxField(skip + 8).StringValue();
  c.EntryMode = row.IdxField(skip + 9).StringValue();
}

bool ModeIs(const Customer& customer, const char* mode) {
  return customer.EntryMode.compare(QLatin1String(mode), Qt::CaseInsensitive) == 0;
}

}  // namespace

ExportCustomers::ExportCustomers() : op_(QStringLiteral("ExportWriter.Customers")) {
  // The statement of Customer::GetAll, so that customers of equal name keep their order.
  op_.conn.Query(
      QStringLiteral("SELECT customer_id FROM customer ORDER BY customer.active_flg desc, customer.customer_name"));
  if (op_.ReportFailure(QStringLiteral("Database Error: Could not load the entries."))) return;
  listed_ = true;
  if (op_.conn.HasResults()) {
    platform::RecordSet& rows = *op_.conn.results;
    ids_.reserve(rows.RecordCount());
    for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) ids_ << rows.IdxField(1).StringValue();
  }
  op_.conn.results.reset();
  if (ids_.isEmpty()) return;
  flatRates_ = ReadCatalogue(&FlatRate::FlatRateID);
  hourRates_ = ReadCatalogue(&HourRate::HourRateID);
  products_ = ReadCatalogue(&Product::ProductID);
}

int ExportCustomers::Most(const QString& table) {
  if (!listed_ || ids_.isEmpty()) return 0;
  // Rows of customers that are gone do not count: a load would not find them.
  op_.conn.Query(QStringLiteral("SELECT max(n) FROM (SELECT count(*) AS n FROM %1 WHERE customer_id IN "
                                "(SELECT customer_id FROM customer) GROUP BY customer_id)")
                     .arg(table));
  if (op_.ReportFailure(QStringLiteral("Database Error: Could not load the entries."))) return 0;
  const int most = op_.conn.HasResults() ? op_.conn.results->IdxField(1).IntegerValue() : 0;
  op_.conn.results.reset();
  return most;
}

int ExportCustomers::MostContacts() { return Most(QStringLiteral("contact")); }

int ExportCustomers::MostCustomFields() { return Most(QStringLiteral("cust_custom_field")); }

std::unique_ptr<Customer> ExportCustomers::Next() {
  std::unique_ptr<Customer> customer;
  while (!customer && next_ < ids_.size()) {
    // A run of customers is read in one read transaction: the database takes its lock and
    // looks for its file once a run, not for every statement. Between runs nothing is
    // pending, so the writer's yield lets the window breathe.
    if (inRun_ == 0) {
      op_.conn.Begin();
      ReadRun();
    }
    customer = Load(ids_[next_], inRun_);
    ++next_;
    if (++inRun_ == kRun || next_ == ids_.size()) {
      op_.conn.Commit();
      inRun_ = 0;
    }
  }
  return customer;
}

void ExportCustomers::ReadRun() {
  const int count = std::min(kRun, int(ids_.size()) - next_);
  run_.clear();
  run_.resize(count);
  // The run's identifiers in their listed order, each with its place: the join looks each
  // up as the statement of one customer does (the same comparison and index), and rows come
  // in the run's order.
  QStringList places;
  Connection::Params ids;
  for (int i = 0; i < count; ++i) {
    places << QStringLiteral("(%1, ?)").arg(i);
    ids.emplace_back(ids_[next_ + i]);
  }
  const QString sql = QStringLiteral("SELECT run.column1, %1 FROM (VALUES %2) AS run CROSS JOIN customer "
                                     "ON customer.customer_id = run.column2")
                          .arg(ShownColumns(), places.join(QStringLiteral(", ")));
  // A connection of the run's own, whose statement history goes with it.
  Connection conn(QStringLiteral("ExportWriter.Customers"), op_.conn.Controller());
  conn.Open();
  const int rows = conn.QueryEach(sql, ids, [&](const platform::SelectRow& row) {
    const qint64 place = row.IdxField(1).Int64Value();
    if (place < 0 || place >= count || run_[place]) return;  // the first row, as for one customer
    run_[place] = std::make_unique<Customer>();
    ReadShown(*run_[place], row, 1);
  });
  // A failed statement is not reported here: each customer of the run is then read on its
  // own, and a failure of that is reported as it always was.
  runRead_ = rows >= 0;
}

std::unique_ptr<Customer> ExportCustomers::Load(const QString& id, int place) {
  // The frame of one customer's reads, as when each customer was loaded on its own.
  RecordOperation op(QStringLiteral("ExportWriter.Customer"), op_.conn.Controller());
  std::unique_ptr<Customer> customer;
  if (runRead_) {
    customer = std::move(run_[place]);
  } else {
    customer = LoadShown(op, id);
  }
  // A customer whose row vanished since the list was read is left out.
  if (!customer) return nullptr;
  Customer& c = *customer;
  if (ModeIs(c, kEntryModeCreditDebit) || ModeIs(c, kEntryModeCheckmarks)) {
    c.EntryList = Entries(op.conn, CustomerEntries(), id);
  } else if (ModeIs(c, kEntryModeProjects)) {
    c.ProjectList = Projects(op.conn, id);
  }
  c.ContactHeadPtr = ChildrenOf<Contact>(op.conn, id, contactColumns_);
  c.CustomFieldHeadPtr = ChildrenOf<CustomField>(op.conn, id, fieldColumns_);
  return customer;
}

std::unique_ptr<Customer> ExportCustomers::LoadShown(RecordOperation& op, const QString& id) {
  auto customer = std::make_unique<Customer>();
  bool read = false;
  const int rows = op.conn.QueryEach(QStringLiteral("SELECT %1 FROM customer WHERE customer_id = ?").arg(ShownColumns()),
                                     {id}, [&](const platform::SelectRow& row) {
                                       if (std::exchange(read, true)) return;  // the first row
                                       ReadShown(*customer, row, 0);
                                     });
  if (op.ReportFailure(QStringLiteral("Database Error: Could not load customer info (ID)")) || rows <= 0) {
    return nullptr;
  }
  return customer;
}

std::shared_ptr<Entry> ExportCustomers::Entries(Connection& conn, const QString& sql, const platform::Variant& owner) {
  ListTail<Entry> list;
  conn.QueryEach(sql, {owner}, [&](const platform::SelectRow& row) {
    // Both entry statements select the same list.
    if (entryColumns_.empty()) entryColumns_ = ColumnIndexes(row, EntryColumns());
    auto entry = std::make_unique<Entry>();
    ReadRow(*entry, row, EntryColumns(), entryColumns_);
    entry->EntryDate = dates_.Of(row.IdxField(1).StringValue());
    entry->FlatRatePtr = Find(flatRates_, entry->FlatRateID);
    entry->HourRatePtr = Find(hourRates_, entry->HourRateID);
    entry->ProductPtr = Find(products_, entry->ProductID);
    list.Append(std::move(entry));
  });
  if (conn.Error()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Database Error: Could not load the entries.") +
                            SharedLibrary::EndOfLine + conn.GetErrorMessage());
    return nullptr;
  }
  return list.Take();
}

std::shared_ptr<Project> ExportCustomers::Projects(Connection& conn, const QString& customerID) {
  ListTail<Project> list;
  conn.QueryEach(QStringLiteral("SELECT * FROM project WHERE project.customer_id = ? ORDER BY start_date"),
                 {customerID}, [&](const platform::SelectRow& row) {
                   auto project = std::make_unique<Project>();
                   project_columns::ReadRow(*project, row);
                   project->CurrentBalance = row.Field(QStringLiteral("current_balance")).DoubleValue();
                   project->HoursCurrent = row.Field(QStringLiteral("hours_current")).StringValue();
                   list.Append(std::move(project));
                 });
  if (conn.Error()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Database Error: Could not load the open projects.") +
                            SharedLibrary::EndOfLine + conn.GetErrorMessage());
    return nullptr;
  }
  // Each project's entries once its rows are read: the database is not used while it hands
  // rows over.
  std::shared_ptr<Project> head = list.Take();
  for (Project* project = head.get(); project; project = project->NextPtr.get()) {
    project->EntryList = Entries(conn, ProjectEntries(), project->ProjectID);
  }
  return head;
}
