#include "records/ImportLibrary.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "db/SequenceController.h"
#include "platform/EventLoop.h"
#include "platform/RecordSet.h"
#include "platform/Variant.h"
#include "records/Contact.h"
#include "records/Customer.h"
#include "records/Discount.h"
#include "records/Entry.h"
#include "records/EntryTimeLog.h"
#include "records/FlatRate.h"
#include "records/HourRate.h"
#include "records/ImportMapping.h"
#include "records/Invoice.h"
#include "records/Product.h"
#include "records/Tax.h"
#include "records/TimedRuns.h"
#include "records/User.h"

#include <QSet>
#include <algorithm>
#include <climits>
#include <cmath>

namespace ImportLibrary {

namespace {
std::shared_ptr<ConnectionController>& Target() {
  static std::shared_ptr<ConnectionController> target;
  return target;
}

QString& Refused() {
  static QString row;
  return row;
}

QString Quoted(const QString& name) { return name.isEmpty() ? QString() : QStringLiteral(" \"") + name + u'"'; }

// How the one message names a refused record: its identifier, and its name where it has one.
QString RowOf(const Customer& r) { return r.CustomerID + Quoted(r.CustomerName); }
QString RowOf(const Contact& r) { return QString::number(r.ContactID) + Quoted(r.Description); }
QString RowOf(const Discount& r) { return QString::number(r.DiscountID) + Quoted(r.Description); }
QString RowOf(const User& r) { return QString::number(r.UserID) + Quoted(r.UserName); }
QString RowOf(const FlatRate& r) { return QString::number(r.FlatRateID) + Quoted(r.FlatRateName); }
QString RowOf(const HourRate& r) { return QString::number(r.HourRateID) + Quoted(r.HourRateName); }
QString RowOf(const Product& r) { return QString::number(r.ProductID) + Quoted(r.ProductName); }
QString RowOf(const Tax& r) { return QString::number(r.TaxID) + Quoted(r.TaxName); }
QString RowOf(const EntryTimeLog& r) { return QString::number(r.EntryTimeLogID); }
QString RowOf(const Entry& r) { return QString::number(r.EntryID) + Quoted(r.Cust ? r.Cust->CustomerName : QString()); }
QString RowOf(const Invoice& r) { return QString::number(r.InvoiceID); }

// A list writer's result, keeping the refused record's row.
template <class R>
bool Kept(bool stored, const R* refused) {
  if (!stored && refused) Refused() = RowOf(*refused);
  return stored;
}

// Runs of records stored in one transaction of the target (see TimedRuns): a commit per
// record would write and remove the journal file for each. A record's own operation nests
// inside the run, so a refused record undoes only its own work, and what was stored before it
// is committed when the runs end, as it was when each record committed. Between runs nothing
// is pending and the window breathes; messages of a run show when it is committed.
class Runs {
public:
  Runs() : conn_(QStringLiteral("ImportLibrary.Runs"), Target()), runs_(conn_) { conn_.Open(); }
  ~Runs() { conn_.Close(); }
  Runs(const Runs&) = delete;
  Runs& operator=(const Runs&) = delete;

  // Before each record; false once the user asked to stop (see TimedRuns::Next).
  [[nodiscard]] bool Next() { return runs_.Next(); }

private:
  Connection conn_;
  TimedRuns runs_;
};

// Stores each record with its own Create on the target, stopping at the first refused one.
template <class R>
bool SaveList(R* head) {
  Refused().clear();
  if (!Target()) return false;
  Runs runs;
  for (R* record = head; record; record = record->NextPtr.get()) {
    // A quit or Ctrl+"." ends a long list between two rows; the caller throws the import away.
    if (!runs.Next()) return false;
    if (!record->Create(Target())) return Kept(false, record);
  }
  return true;
}

// A number as a 32-bit whole number, its fraction dropped.
int Whole(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)));
}

// The whole number an identifier text begins with (0 without one).
int LeadingWhole(const QString& text) { return Whole(platform::LeadingNumber(text)); }

template <class R>
int Highest(const R* head, int R::* id) {
  int highest = 0;
  for (const R* r = head; r; r = r->NextPtr.get()) {
    highest = std::max(highest, r->*id);
    platform::YieldToEventLoop();
  }
  return highest;
}
}  // namespace

void SetConnectionController(std::shared_ptr<ConnectionController> controller) { Target() = std::move(controller); }

const std::shared_ptr<ConnectionController>& ConnCtrler() { return Target(); }

QString LastRefusedRow() { return Refused(); }

bool SavePreferences(Prefs* prefs) {
  Refused().clear();
  if (!Target() || !prefs) return false;
  prefs->SavePreferences(Target());
  // The store reports a failed save itself and keeps the rows that were there before, so
  // success shows as the rows holding exactly the store's settings, in its order.
  QStringList names, values;
  prefs->GetMultiple(QString(), names, values);
  Connection conn(QStringLiteral("ImportLibrary.SavePreferences"), Target());
  conn.Open();
  conn.Query(QStringLiteral("SELECT preference_name, preference_value FROM preference ORDER BY preference_id"));
  bool saved = !conn.Error() && conn.results && conn.results->RecordCount() == names.size();
  for (int i = 0; saved && i < names.size(); ++i, conn.results->MoveNext()) {
    saved = conn.results->IdxField(1).StringValue() == names[i] && conn.results->IdxField(2).StringValue() == values[i];
  }
  conn.Close();
  return saved;
}

bool SaveCustomers(Customer* head) {
  Refused().clear();
  if (!Target()) return false;
  Runs runs;
  for (Customer* customer = head; customer; customer = customer->NextPtr.get()) {
    if (!runs.Next()) return false;
    SharedLibrary::WriteDebug(QStringLiteral("   Importing Customer: ") + customer->CustomerName);
    // Its own number as the previous one: no rows of other tables are moved.
    if (!customer->Create(Target(), customer->CustomerID)) return Kept(false, customer);
  }
  return true;
}

bool SaveContacts(Contact* head) { return SaveList(head); }
bool SaveDiscounts(Discount* head) { return SaveList(head); }
bool SaveUsers(User* head) { return SaveList(head); }
bool SaveFlatRates(FlatRate* head) { return SaveList(head); }
bool SaveHourRates(HourRate* head) { return SaveList(head); }
bool SaveProducts(Product* head) { return SaveList(head); }
bool SaveTaxes(Tax* head) { return SaveList(head); }

bool SaveTimeLogs(EntryTimeLog* head) {
  Refused().clear();
  if (!Target()) return false;
  EntryTimeLog* refused = nullptr;
  return Kept(EntryTimeLog::CreateList(head, Target(), &refused), refused);
}

bool SaveInvoices(Invoice* head) {
  Refused().clear();
  if (!Target()) return false;
  Invoice* refused = nullptr;
  return Kept(Invoice::CreateList(head, Target(), &refused), refused);
}

bool SaveEntries(Entry* head) {
  Refused().clear();
  if (!Target()) return false;
  // Tens of thousands of entries: stored as a list, each customer's balance once at the end.
  Entry* refused = nullptr;
  return Kept(Entry::CreateList(head, Target(), &refused), refused);
}

void UpdateCustomerBalances(Entry* head) {
  Entry working;
  QStringList customers;
  QSet<QString> seen;
  for (Entry* entry = head; entry; entry = entry->NextPtr.get()) {
    if (entry->Cust && !seen.contains(entry->Cust->CustomerID)) {
      seen.insert(entry->Cust->CustomerID);
      customers.append(entry->Cust->CustomerID);
    }
    platform::YieldToEventLoop();
  }
  Runs runs;
  for (const QString& customer : customers) {
    if (!runs.Next()) return;
    // Reports its own failure; the balances are not part of the step's result.
    working.UpdateCustomerBalance(Target(), customer);
  }
}

bool SaveEntryInvoiceRelations(const QStringList& relations) {
  Refused().clear();
  if (!Target()) return false;
  std::vector<Invoice::EntryLink> links;
  links.reserve(relations.size());
  for (const QString& relation : relations) {
    const QStringList fields = relation.split(u':');
    links.push_back({LeadingWhole(fields.value(0)), LeadingWhole(fields.value(1))});
    platform::YieldToEventLoop();
  }
  // Reports each link it could not store.
  const Invoice::EntryLink* refused = nullptr;
  if (Invoice::AddInvoiceEntryAssocationList(links, Target(), &refused)) return true;
  if (refused) Refused() = QStringLiteral("%1:%2").arg(refused->invoiceID).arg(refused->entryID);
  return false;
}

bool SaveSequenceValues(ImportMapping& mapping) {
  Refused().clear();
  SequenceController sequences;
  bool result = true;
  const auto store = [&](const char* name, int highest) {
    // Stopped: the caller throws the import away; nothing was refused.
    if (!result || platform::UserCancelled()) {
      result = false;
      return;
    }
    if (highest > 0 && !sequences.CreateSequence(QString::fromLatin1(name), highest, Target())) {
      if (result) Refused() = QString::fromLatin1(name);
      result = false;
    }
  };
  store("contact", std::max(Highest(mapping.GetContacts(), &Contact::ContactID), mapping.HighestHandedOnContactID()));
  double customers = 0;
  for (const Customer* c = mapping.GetCustomers(); c; c = c->NextPtr.get()) {
    customers = std::max(customers, platform::LeadingNumber(c->CustomerID));
    platform::YieldToEventLoop();
  }
  store("customer", Whole(customers));
  store("discount", Highest(mapping.GetDiscounts(), &Discount::DiscountID));
  store("entry", std::max(Highest(mapping.GetEntries(), &Entry::EntryID), mapping.HighestHandedOnEntryID()));
  store("invoice", Highest(mapping.GetInvoices(), &Invoice::InvoiceID));
  store("flat_rate", Highest(mapping.GetFlatRates(), &FlatRate::FlatRateID));
  store("hour_rate", Highest(mapping.GetHourRates(), &HourRate::HourRateID));
  store("product", Highest(mapping.GetProducts(), &Product::ProductID));
  store("tax", Highest(mapping.GetTaxes(), &Tax::TaxID));
  store("entry_time_log",
        std::max(Highest(mapping.GetTimeLogs(), &EntryTimeLog::EntryTimeLogID), mapping.HighestHandedOnTimeLogID()));
  store("user", Highest(mapping.GetUsers(), &User::UserID));
  return result;
}

}  // namespace ImportLibrary
