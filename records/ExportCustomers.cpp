#include "records/ExportCustomers.h"

#include "app/DateText.h"
#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"
#include "platform/EventLoop.h"
#include "platform/SQLiteDatabase.h"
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

// The entry columns the files show, converted as a full load converts them; the final total
// with its parts, from which its line is printed to the cent.
const RecordColumns<Entry>& EntryColumns() {
  static const RecordColumns<Entry> columns{{"entry_desc", &Entry::Description},
                                            {"flat_rate_manual_desc", &Entry::FlatRateManualDesc},
                                            {"flat_rate_id", &Entry::FlatRateID},
                                            {"hour_rate_id", &Entry::HourRateID},
                                            {"product_id", &Entry::ProductID},
                                            {"entry_total", &Entry::EntryTotal},
                                            {"discount_total", &Entry::DiscountTotal},
                                            {"tax_total", &Entry::TaxTotal},
                                            {"shipping_charge", &Entry::ShippingCharge},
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
// A project-billed customer's entries that lie in none of its projects (kept before the switch
// to projects, imported, or moved out of a project): the file holds them too. An entry of no
// project may hold NULL there, which NOT IN never matches: it is asked for by name.
const QString& EntriesOutsideProjects() {
  static const QString sql =
      QStringLiteral("SELECT entry_date, %1 FROM entry WHERE entry.customer_id = ? AND (entry.project_id IS NULL OR "
                     "entry.project_id NOT IN (SELECT project_id FROM project WHERE project.customer_id = "
                     "entry.customer_id)) ORDER BY entry_date")
          .arg(SelectList(EntryColumns()));
  return sql;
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

bool ExportCustomers::Reader::Each(const QString& sql, const std::vector<platform::Variant>& params,
                                   const std::function<void(const platform::SelectRow&)>& each) {
  if (own) return own->SQLSelectEach(sql, params, each) && !own->Error();
  return conn->QueryEach(sql, params, each) >= 0 && !conn->Error();
}

QString ExportCustomers::Reader::Why() const { return own ? own->ErrorMessage() : conn->GetErrorMessage(); }

bool ExportCustomers::Run(const std::function<bool(ExportCustomers&)>& write) {
  const std::shared_ptr<ConnectionController> controller = GlobalVariables::ConnController;
  if (!controller || !ConnectionController::OwnReadersSeeEverything()) {
    // A pending transaction's changes are seen on the business's connection alone: the
    // export reads there, a customer at a time between the turns of the event loop.
    ExportCustomers customers(nullptr);
    return write(customers);
  }
  // Everything else runs on a read-only connection of its own beside the event loop: reading
  // and writing a customer of a hundred thousand entries took the window's thread for a
  // second. The catalogues are small and read here first; what the work has to say is shown
  // once it has ended.
  platform::SQLiteDatabase db(controller->DatabaseFile(), true);
  ExportCustomers customers(&db);
  bool written = false;
  // Opened and closed here, so that the handle lives while the work may be interrupted.
  const bool connected = db.Connect();
  // The user's stop is seen on this thread after each turn of the event loop and handed on. A
  // stop (Ctrl+".", a quit) does not wait for the listing of the customers, which sorts them all
  // before its first row (seconds at a million): it is interrupted. Under the listing's lock, so
  // that no later statement of the export is interrupted instead.
  const auto lookAtTheUser = [&customers, &db] {
    if (platform::UserCancelled()) customers.stopAsked_ = true;
    const std::lock_guard lock(customers.listingMutex_);
    if (customers.stopAsked_ && customers.listing_) db.Interrupt();
  };
  platform::RunBesideEventLoop(
      [&] {
    if (!connected) {
      customers.Report(QStringLiteral("Error connecting to database to export") + SharedLibrary::EndOfLine +
                       db.ErrorMessage());
      return;
    }
    db.SetShortColumnNames(false);
    customers.ListCustomers();
    written = write(customers);
      },
      lookAtTheUser);
  db.Close();
  for (const QString& text : customers.reports_) SharedLibrary::MyMsgBox(text);
  return written;
}

ExportCustomers::ExportCustomers(platform::SQLiteDatabase* own) : own_(own), op_(QStringLiteral("ExportWriter.Customers")) {
  flatRates_ = ReadCatalogue(&FlatRate::FlatRateID);
  hourRates_ = ReadCatalogue(&HourRate::HourRateID);
  products_ = ReadCatalogue(&Product::ProductID);
  if (!own_) ListCustomers();
}

void ExportCustomers::Report(const QString& text) {
  if (own_) {
    reports_ << text;
  } else {
    SharedLibrary::MyMsgBox(text);
  }
}

void ExportCustomers::ListCustomers() {
  // The statement of Customer::GetAll, so that customers of equal name keep their order.
  Reader reader = ReaderOr(&op_.conn);
  QStringList ids;
  {
    const std::lock_guard lock(listingMutex_);
    listing_ = true;
  }
  const bool listed = reader.Each(
      QStringLiteral("SELECT customer_id FROM customer ORDER BY customer.active_flg desc, customer.customer_name"), {},
      [&ids](const platform::SelectRow& row) { ids << row.IdxField(1).StringValue(); });
  {
    const std::lock_guard lock(listingMutex_);
    listing_ = false;
  }
  if (!listed) {
    // Interrupted by a stop: nothing is written, as at a stop between two customers.
    if (stopAsked_ || platform::StopRequested()) {
      stopped_ = true;
      return;
    }
    Report(QStringLiteral("Database Error: Could not load the entries.") + SharedLibrary::EndOfLine + reader.Why());
    return;
  }
  listed_ = true;
  ids_ = std::move(ids);
}

int ExportCustomers::Most(const QString& table) {
  if (!listed_ || ids_.isEmpty()) return 0;
  // Rows of customers that are gone do not count: a load would not find them.
  int most = 0;
  Reader reader = ReaderOr(&op_.conn);
  if (!reader.Each(QStringLiteral("SELECT max(n) FROM (SELECT count(*) AS n FROM %1 WHERE customer_id IN "
                                  "(SELECT customer_id FROM customer) GROUP BY customer_id)")
                       .arg(table),
                   {}, [&most](const platform::SelectRow& row) { most = row.IdxField(1).IntegerValue(); })) {
    Report(QStringLiteral("Database Error: Could not load the entries.") + SharedLibrary::EndOfLine + reader.Why());
    return 0;
  }
  return most;
}

int ExportCustomers::MostContacts() { return Most(QStringLiteral("contact")); }

int ExportCustomers::MostCustomFields() { return Most(QStringLiteral("cust_custom_field")); }

const QString ExportCustomers::kStoppedMessage =
    QStringLiteral("The export was stopped before it was complete, and no file was written.");

std::unique_ptr<Customer> ExportCustomers::Next() {
  std::unique_ptr<Customer> customer;
  while (!customer && next_ < ids_.size()) {
    // Asked between two customers: in place, or as the window's thread handed it on.
    if (stopAsked_ || (!own_ && platform::UserCancelled())) {
      stopped_ = true;
      if (inRun_ > 0) {
        if (own_) {
          own_->ExecControl("COMMIT");
        } else {
          op_.conn.Commit();
        }
        inRun_ = 0;
      }
      return nullptr;
    }
    // A run of customers is read in one read transaction: the database takes its lock and
    // looks for its file once a run, not for every statement. Between runs nothing is
    // pending, so the writer's yield lets the window breathe (and another connection write).
    if (inRun_ == 0) {
      if (own_) {
        own_->ExecControl("BEGIN");
      } else {
        op_.conn.Begin();
      }
      ReadRun();
    }
    customer = Load(ids_[next_], inRun_);
    ++next_;
    if (++inRun_ == kRun || next_ == ids_.size()) {
      if (own_) {
        own_->ExecControl("COMMIT");
      } else {
        op_.conn.Commit();
      }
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
  // In place, a connection of the run's own, whose statement history goes with it.
  std::optional<Connection> conn;
  if (!own_) {
    conn.emplace(QStringLiteral("ExportWriter.Customers"), op_.conn.Controller());
    conn->Open();
  }
  Reader reader = ReaderOr(conn ? &*conn : nullptr);
  // A failed statement is not reported here: each customer of the run is then read on its
  // own, and a failure of that is reported as it always was.
  runRead_ = reader.Each(sql, ids, [&](const platform::SelectRow& row) {
    const qint64 place = row.IdxField(1).Int64Value();
    if (place < 0 || place >= count || run_[place]) return;  // the first row, as for one customer
    run_[place] = std::make_unique<Customer>();
    ReadShown(*run_[place], row, 1);
  });
}

std::unique_ptr<Customer> ExportCustomers::Load(const QString& id, int place) {
  // In place, the frame of one customer's reads, as when each customer was loaded on its own.
  std::optional<RecordOperation> op;
  if (!own_) op.emplace(QStringLiteral("ExportWriter.Customer"), op_.conn.Controller());
  Reader reader = ReaderOr(op ? &op->conn : nullptr);
  std::unique_ptr<Customer> customer;
  if (runRead_) {
    customer = std::move(run_[place]);
  } else {
    customer = LoadShown(reader, id);
  }
  // A customer whose row vanished since the list was read is left out.
  if (!customer) return nullptr;
  Customer& c = *customer;
  if (ModeIs(c, kEntryModeCreditDebit) || ModeIs(c, kEntryModeCheckmarks)) {
    c.EntryList = Entries(reader, CustomerEntries(), id);
  } else if (ModeIs(c, kEntryModeProjects)) {
    c.ProjectList = Projects(reader, id);
    c.EntryList = Entries(reader, EntriesOutsideProjects(), id);
  }
  c.ContactHeadPtr = ChildrenOf<Contact>(reader, id, contactColumns_);
  c.CustomFieldHeadPtr = ChildrenOf<CustomField>(reader, id, fieldColumns_);
  return customer;
}

std::unique_ptr<Customer> ExportCustomers::LoadShown(Reader& reader, const QString& id) {
  auto customer = std::make_unique<Customer>();
  bool read = false;
  if (!reader.Each(QStringLiteral("SELECT %1 FROM customer WHERE customer_id = ?").arg(ShownColumns()), {id},
                   [&](const platform::SelectRow& row) {
                     if (std::exchange(read, true)) return;  // the first row
                     ReadShown(*customer, row, 0);
                   })) {
    Report(QStringLiteral("Database Error: Could not load customer info (ID)") + SharedLibrary::EndOfLine +
           reader.Why());
    return nullptr;
  }
  return read ? std::move(customer) : nullptr;
}

template <class R>
std::unique_ptr<R> ExportCustomers::ChildrenOf(Reader& reader, const QString& customerID, std::vector<int>& columns) {
  // As their list loader reads them: the same statement, order, conversion and failure
  // message. columns are the statement's ColumnIndexes, found at its first row and kept: its
  // select list is fixed.
  const CustomerChildTable<R>& t = R::Table();
  static const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE customer_id = ? ORDER BY %3")
                                 .arg(SelectList(t.columns), t.table, t.orderBy);
  ListTail<R> list;
  if (!reader.Each(sql, {customerID}, [&](const platform::SelectRow& row) {
        if (columns.empty()) columns = ColumnIndexes(row, t.columns);
        auto record = std::make_unique<R>();
        ReadRow(*record, row, t.columns, columns);
        list.Append(std::move(record));
      })) {
    Report(t.messages.listError + SharedLibrary::EndOfLine + reader.Why());
    return nullptr;
  }
  return list.Take();
}

std::shared_ptr<Entry> ExportCustomers::Entries(Reader& reader, const QString& sql, const platform::Variant& owner) {
  ListTail<Entry> list;
  if (!reader.Each(sql, {owner}, [&](const platform::SelectRow& row) {
        // Both entry statements select the same list.
        if (entryColumns_.empty()) entryColumns_ = ColumnIndexes(row, EntryColumns());
        auto entry = std::make_unique<Entry>();
        ReadRow(*entry, row, EntryColumns(), entryColumns_);
        entry->EntryDate = dates_.Of(row.IdxField(1).StringValue());
        entry->FlatRatePtr = Find(flatRates_, entry->FlatRateID);
        entry->HourRatePtr = Find(hourRates_, entry->HourRateID);
        entry->ProductPtr = Find(products_, entry->ProductID);
        list.Append(std::move(entry));
      })) {
    Report(QStringLiteral("Database Error: Could not load the entries.") + SharedLibrary::EndOfLine + reader.Why());
    return nullptr;
  }
  return list.Take();
}

std::shared_ptr<Project> ExportCustomers::Projects(Reader& reader, const QString& customerID) {
  ListTail<Project> list;
  if (!reader.Each(QStringLiteral("SELECT * FROM project WHERE project.customer_id = ? ORDER BY start_date"),
                   {customerID}, [&](const platform::SelectRow& row) {
                     auto project = std::make_unique<Project>();
                     project_columns::ReadRow(*project, row);
                     project->CurrentBalance = row.Field(QStringLiteral("current_balance")).DoubleValue();
                     project->HoursCurrent = row.Field(QStringLiteral("hours_current")).StringValue();
                     list.Append(std::move(project));
                   })) {
    Report(QStringLiteral("Database Error: Could not load the open projects.") + SharedLibrary::EndOfLine +
           reader.Why());
    return nullptr;
  }
  // Each project's entries once its rows are read: the database is not used while it hands
  // rows over.
  std::shared_ptr<Project> head = list.Take();
  for (Project* project = head.get(); project; project = project->NextPtr.get()) {
    project->EntryList = Entries(reader, ProjectEntries(), project->ProjectID);
  }
  return head;
}
