// The entries of a Wexlor business (charges and payments received) with their time logs,
// taxes and invoice links, and the invoices those links name.
//
// Look-ups go through hash tables built once per read (names and numbers compared without
// regard to case, amounts exactly), and identifiers through running maxima, so a read takes
// time in proportion to its rows; each gives the same record a walk of the list would give.
#include "records/ImportMappingWX.h"

#include "app/DateText.h"
#include "app/NumberText.h"
#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "platform/EventLoop.h"
#include "platform/HeapRetention.h"
#include "platform/RecordSet.h"
#include "records/Customer.h"
#include "records/Discount.h"
#include "records/Entry.h"
#include "records/EntryTimeLog.h"
#include "records/FlatRate.h"
#include "records/HourRate.h"
#include "records/Invoice.h"
#include "records/ListTail.h"
#include "records/Product.h"
#include "records/Tax.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

QString Key(const QString& text) { return text.toCaseFolded(); }

// Keeps the first value of a key, as a walk from the head of a list finds it.
template <class K, class V>
void InsertFirst(QHash<K, V>& hash, const K& key, V value) {
  if (!hash.contains(key)) hash.insert(key, value);
}

// A pointer into a list the mapping owns; the record stays owned by its list.
template <class R>
std::shared_ptr<R> Borrowed(R* record) {
  return std::shared_ptr<R>(std::shared_ptr<R>(), record);
}

// The whole number a text begins with, when it is a usable identifier (1 or more).
int PositiveWhole(const QString& text) {
  const double value = platform::LeadingNumber(text);
  return value >= 1 && value <= INT_MAX ? static_cast<int>(value) : 0;
}

// The records of a list by name, each name's records in list order.
template <class R>
QHash<QString, std::vector<R*>> ByName(R* head, QString R::* name) {
  QHash<QString, std::vector<R*>> index;
  for (R* r = head; r; r = r->NextPtr.get()) index[Key(r->*name)].push_back(r);
  return index;
}

// The first record of that name (given as its Key) whose amount matches.
template <class R, class Matches>
R* FindItem(const QHash<QString, std::vector<R*>>& index, const QString& key, Matches matches) {
  const auto found = index.constFind(key);
  if (found == index.constEnd()) return nullptr;
  for (R* r : *found) {
    if (matches(*r)) return r;
  }
  return nullptr;
}

// Everything ReadEntries looks up, built once from the lists the earlier reads made.
struct EntryLookups {
  QHash<QString, Customer*> customers;  // first customer of each name
  QHash<QString, Discount*> discounts;  // first discount of each customer number
  QHash<QString, std::vector<HourRate*>> hourRates;
  QHash<QString, std::vector<Product*>> products;
  QHash<QString, std::vector<FlatRate*>> flatRates;
  std::unordered_map<double, Tax*> taxes;  // by exact percentage
  QSet<QString> links;
  int lastTimeLogId = 0;
  int lastTaxId = 0;
};

// The source columns ReadEntries uses.
enum TextColumn { kDate, kBusiness, kDescription, kAmount, kType, kTime, kUser, kInvoices, kTextColumns };
const char* const kTextNames[kTextColumns] = {"thedate", "businessname", "description", "amount",
                                              "type",    "time",         "username",    "invoicenum"};

// One row of the source, only the fields the read uses, converted as a field read by name is.
struct SourceEntry {
  std::array<QString, kTextColumns> text;
  qint64 number = 0;  // entrynum
  double hours = 0;
  double taxRate = 0;
};

// Where the read's columns are in the source's rows, found once. A field is handed out only
// through its column, so that a column the source lacks fails (NilObjectException) at the
// same point of the read as a look-up by name did.
class SourceColumns {
public:
  // A "SELECT *" names each column as its table does.
  explicit SourceColumns(const platform::SelectRow& row) {
    for (int c = 0; c < kTextColumns; ++c) text_[c] = row.ColumnIndex(Name(c));
    number_ = row.ColumnIndex(QStringLiteral("entrynum"));
    hours_ = row.ColumnIndex(QStringLiteral("hours"));
    taxRate_ = row.ColumnIndex(QStringLiteral("taxrate"));
  }

  // The rows come by customer name and date: most of a row's texts are those of the row
  // before, and are shared with it instead of decoded and held once more.
  void Read(const platform::SelectRow& row, SourceEntry& entry) {
    for (int c = 0; c < kTextColumns; ++c) {
      if (text_[c] < 0) continue;
      const std::optional<QByteArrayView> bytes = row.TextBytes(text_[c] + 1);
      Last& last = last_[c];
      if (!bytes || !bytes->data()) {
        entry.text[c] = row.IdxField(text_[c] + 1).StringValue();
        last.valid = false;
      } else if (last.valid && QByteArrayView(last.bytes) == *bytes) {
        entry.text[c] = last.text;
      } else {
        entry.text[c] = QString::fromUtf8(*bytes);
        last.bytes.assign(bytes->data(), bytes->size());
        last.text = entry.text[c];
        last.valid = true;
      }
    }
    if (number_ >= 0) entry.number = row.IdxField(number_ + 1).Int64Value();
    if (hours_ >= 0) entry.hours = row.IdxField(hours_ + 1).DoubleValue();
    if (taxRate_ >= 0) entry.taxRate = row.IdxField(taxRate_ + 1).DoubleValue();
  }

  const QString& Text(const SourceEntry& entry, TextColumn c) const {
    if (text_[c] < 0) import_columns::NoColumn(Name(c));
    return entry.text[c];
  }
  qint64 Number(const SourceEntry& entry) const { return Need(number_, "entrynum"), entry.number; }
  double Hours(const SourceEntry& entry) const { return Need(hours_, "hours"), entry.hours; }
  double TaxRate(const SourceEntry& entry) const { return Need(taxRate_, "taxrate"), entry.taxRate; }

private:
  static QString Name(int c) { return QString::fromLatin1(kTextNames[c]); }
  static void Need(int index, const char* name) {
    if (index < 0) import_columns::NoColumn(QString::fromLatin1(name));
  }

  struct Last {
    bool valid = false;
    std::string bytes;
    QString text;
  };
  std::array<int, kTextColumns> text_{};
  std::array<Last, kTextColumns> last_;
  int number_ = -1;
  int hours_ = -1;
  int taxRate_ = -1;
};

}  // namespace

void ImportMappingWX::ReadEntries(Connection& conn) { ReadEntryRows(conn, 0, nullptr); }

bool ImportMappingWX::ReadEntriesInRuns(Connection& conn, size_t runRows, const EntryRunStore& store) {
  return ReadEntryRows(conn, std::max<size_t>(runRows, 1), &store);
}

bool ImportMappingWX::ReadEntryRows(Connection& conn, size_t runRows, const EntryRunStore* store) {
  mostEntriesHeld_ = 0;
  std::optional<SourceColumns> columns;
  // A run of rows (all of them without a store, read whole before any is mapped as a result
  // set was: a read that fails part way maps nothing): filled in place, never moved as a
  // vector's growth moves them.
  std::deque<SourceEntry> rows;
  // A row without a usable number of its own (below 1, or one an earlier entry already has)
  // is numbered above every number of the table, so generated numbers never meet a row's own.
  // Read in runs, a run is mapped before the last row is read: the table's highest number is
  // read on its own, unsorted, each number converted as the rows' are, when a row first needs it.
  qint64 highestOfTable = 0;
  bool highestKnown = !store;  // read whole, it comes from the rows
  const auto highest = [&]() -> std::optional<qint64> {
    if (highestKnown) return highestOfTable;
    std::optional<int> numberColumn;
    const int counted = conn.QueryEach(QStringLiteral("SELECT * FROM entries"), {}, [&](const platform::SelectRow& row) {
      if (!numberColumn) numberColumn = row.ColumnIndex(QStringLiteral("entrynum"));
      if (*numberColumn >= 0) {
        highestOfTable = std::max<qint64>(highestOfTable, row.IdxField(*numberColumn + 1).Int64Value());
      }
    });
    NoteFailure(conn);
    if (conn.Error() || counted < 0) return std::nullopt;
    highestKnown = true;
    return highestOfTable;
  };

  // A hundred thousand customers, their discounts and invoice links: the window breathes
  // while they are looked up.
  EntryLookups look;
  const bool freshLinks = EntryInvoiceRelation.isEmpty();
  for (Customer* c = CustomerHeadPtr.get(); c; c = c->NextPtr.get()) {
    InsertFirst(look.customers, Key(c->CustomerName), c);
    platform::YieldToEventLoop();
  }
  for (Discount* d = DiscountHeadPtr.get(); d; d = d->NextPtr.get()) {
    InsertFirst(look.discounts, Key(d->CustomerID), d);
    platform::YieldToEventLoop();
  }
  look.hourRates = ByName(GetHourRates(), &HourRate::HourRateName);
  look.products = ByName(GetProducts(), &Product::ProductName);
  look.flatRates = ByName(GetFlatRates(), &FlatRate::FlatRateName);
  for (Tax* t = TaxHeadPtr.get(); t; t = t->NextPtr.get()) {
    look.taxes.try_emplace(t->TaxPercentage, t);
    look.lastTaxId = std::max(look.lastTaxId, t->TaxID);
  }
  for (EntryTimeLog* l = TimeLogHeadPtr.get(); l; l = l->NextPtr.get()) {
    look.lastTimeLogId = std::max(look.lastTimeLogId, l->EntryTimeLogID);
  }
  for (const QString& link : EntryInvoiceRelation) {
    look.links.insert(link);
    platform::YieldToEventLoop();
  }

  std::optional<qint64> lastGenerated;
  QSet<int> usedIds;

  // The time logs of the run being read when they are handed on with its entries.
  std::unique_ptr<EntryTimeLog> runLogs;
  std::unique_ptr<EntryTimeLog>& logs = store ? runLogs : TimeLogHeadPtr;
  const auto makeTimeLog = [&](int entryId, const std::optional<platform::Date>& date, const QString& time) {
    if (entryId == 0 || time.isEmpty() || !date) return;
    const QStringList fields = time.split(u':');
    const auto field = [&fields](int i) {
      return i < fields.size() ? static_cast<qint64>(platform::LeadingNumber(fields[i])) : qint64(0);
    };
    platform::Date start = *date;
    start.SetHour(0);
    start.SetMinute(0);
    start.SetSecond(0);
    platform::Date end = *date;
    end.SetHour(field(0));
    end.SetMinute(field(1));
    end.SetSecond(field(2));
    auto log = std::make_unique<EntryTimeLog>();
    log->EntryTimeLogID = ++look.lastTimeLogId;
    log->StartDateTime = start;
    log->EndDateTime = end;
    log->EntryID = entryId;
    log->Changed = true;
    log->NextPtr = std::move(logs);
    logs = std::move(log);
  };

  const auto makeTax = [&](double rate) -> Tax* {
    if (const auto found = look.taxes.find(rate); found != look.taxes.end()) return found->second;
    auto tax = std::make_unique<Tax>();
    tax->TaxID = ++look.lastTaxId;
    tax->TaxName = QStringLiteral("Tax Rate: ") + NumberText::WriteC(rate) + u'%';
    tax->TaxPercentage = rate;
    tax->ActiveFlg = QStringLiteral("Y");
    tax->DefaultFlg = QStringLiteral("N");
    tax->Changed = true;
    tax->TaxShippingFlg = QString();
    tax->TaxFlatRate = 0;
    tax->NextPtr = std::move(TaxHeadPtr);
    TaxHeadPtr = std::move(tax);
    look.taxes.emplace(rate, TaxHeadPtr.get());
    return TaxHeadPtr.get();
  };

  // A new link names this read's entry, whose number no other entry of the read has: on a
  // mapping without links before, it can meet only a link of its own row, and the texts of
  // every link need not be held twice.
  QStringList rowLinks;
  const auto makeLink = [&](int invoice, int entryId, const Customer& customer) {
    const QString link = QString::number(invoice) + u':' + QString::number(entryId);
    if (look.links.contains(link) || rowLinks.contains(link)) return;
    if (freshLinks) {
      rowLinks.append(link);
    } else {
      look.links.insert(link);
    }
    EntryInvoiceRelation.append(link);
    invoiceCustomers_.insert(invoice, customer.CustomerID);
  };

  // A business has far fewer dates than entries: each date text is read once.
  SharedLibrary::DateTextReader dates;
  // The rows come by customer name: a name is looked up once for its run of rows.
  std::optional<QString> lastName;
  Customer* lastCustomer = nullptr;
  // And so do their customer's discount and, most often, their type's key.
  const Customer* discountOf = nullptr;
  Discount* discount = nullptr;
  QString lastType;
  std::optional<QString> typeKey;
  ListTail<Entry> entries;
  size_t held = 0;
  bool stopped = false;
  // Maps the rows read so far; false once the user asked to stop.
  const auto mapRun = [&]() -> bool {
    if (!store) {
      for (const SourceEntry& row : rows) {
        highestOfTable = std::max(highestOfTable, columns->Number(row));
        platform::YieldToEventLoop();
      }
    }
    mostEntriesHeld_ = std::max(mostEntriesHeld_, rows.size());
    const SourceColumns& field = *columns;
    for (const SourceEntry& row : rows) {
      // A quit or Ctrl+"." ends the read between two rows; the import is then thrown away.
      if (platform::UserCancelled()) {
        stopped = true;
        break;
      }
      auto entry = std::make_unique<Entry>();
      entry->Importing = true;
      const QString& dateText = field.Text(row, kDate);
      entry->EntryDate = dates.Of(dateText);

      const qint64 own = field.Number(row);
      int id = own >= 1 && own <= INT_MAX ? static_cast<int>(own) : 0;
      if (id == 0 || usedIds.contains(id)) {
        if (!lastGenerated) {
          const std::optional<qint64> top = highest();
          // The table could not be read again: its failure ends the read, as a failed read does.
          if (!top) {
            stopped = true;
            break;
          }
          lastGenerated = std::min<qint64>(*top, INT_MAX);
        }
        id = static_cast<int>(std::min<qint64>(++*lastGenerated, INT_MAX));
      }

      const QString customerName = FixOldString(field.Text(row, kBusiness));
      if (customerName != lastName) {
        lastName = customerName;
        lastCustomer = look.customers.value(Key(customerName));
      }
      Customer* customer = lastCustomer;
      if (!customer) {
        SharedLibrary::WriteDebug(QStringLiteral("Could not find customer to attach entry to (orphaned)!"));
        SharedLibrary::WriteDebug(QStringLiteral("    Customer = ") + customerName);
        SharedLibrary::WriteDebug(QStringLiteral("    Entry    = ") + dateText + QStringLiteral(", ") +
                                  FixOldString(field.Text(row, kDescription)));
        // The number stays free for a later row.
        if (lastGenerated && id == *lastGenerated && id > highestOfTable) --*lastGenerated;
        platform::YieldToEventLoop();
        continue;
      }
      entry->EntryID = id;
      usedIds.insert(id);
      entry->Cust = Borrowed(customer);

      QString amountText = field.Text(row, kAmount);
      const QString& type = field.Text(row, kType);
      const double hours = field.Hours(row);

      if (amountText.startsWith(u'(') &&
          type.compare(QStringLiteral("Payment Received"), Qt::CaseInsensitive) == 0) {
        entry->PaymentRcvdFlg = QStringLiteral("Y");
        amountText.remove(amountText.indexOf(u'('), 1);
        if (const qsizetype close = amountText.indexOf(u')'); close >= 0) amountText.remove(close, 1);
        entry->PaymentRcvdAmt = -AmountValue(amountText);
        entry->EntryTotal = entry->PaymentRcvdAmt;
        entry->ShippingCharge = 0;
        entry->DiscountTotal = 0;
        entry->TaxTotal = 0;
        entry->FinalTotal = entry->PaymentRcvdAmt;
      } else {
        entry->PaymentRcvdFlg = QStringLiteral("N");
        if (customer != discountOf) {
          discountOf = customer;
          discount = look.discounts.value(Key(customer->CustomerID));
        }
        if (discount) {
          entry->DiscountID = discount->DiscountID;
          entry->DiscountPtr = Borrowed(discount);
        }
        const double amount = AmountValue(amountText);
        if (!typeKey || type != lastType) {
          lastType = type;
          typeKey = Key(type);
        }
        // Amounts compare exactly: the product of hours and rate is rounded to a double first.
        HourRate* hourRate = hours > 0 ? FindItem(look.hourRates, *typeKey, [&](const HourRate& r) {
          const double charged = hours * r.HourRateAmount;
          return amount == charged;
        }) : nullptr;
        Product* product = !hourRate && hours > 0 ? FindItem(look.products, *typeKey, [&](const Product& p) {
          const double charged = hours * p.UnitPrice;
          return amount == charged;
        }) : nullptr;
        FlatRate* flatRate = !hourRate && !product
                                 ? FindItem(look.flatRates, *typeKey, [&](const FlatRate& f) { return amount == f.FlatRateAmt; })
                                 : nullptr;
        if (hourRate) {
          entry->HourRatePtr = Borrowed(hourRate);
          entry->HourRateID = hourRate->HourRateID;
          entry->Hours = hours;
        } else if (product) {
          entry->ProductPtr = Borrowed(product);
          entry->ProductID = product->ProductID;
          entry->Quantity = hours;
        } else if (flatRate) {
          entry->FlatRatePtr = Borrowed(flatRate);
          entry->FlatRateID = flatRate->FlatRateID;
        } else {
          entry->FlatRateManualDesc = type;
          entry->FlatRateManualAmt = amount;
        }

        QString time = field.Text(row, kTime);
        time.remove(u' ');
        if (!time.isEmpty() && time != QStringLiteral("00:00:00")) makeTimeLog(entry->EntryID, entry->EntryDate, time);

        const double taxRate = field.TaxRate(row);
        if (taxRate > 1) {
          const double fraction = taxRate - 1;
          const double rate = fraction * 100;
          Tax* tax = makeTax(rate);
          entry->TaxSet(tax->TaxID);
          entry->TaxPtr = Borrowed(tax);
        }

        entry->EntryTotal = amount;
        entry->ShippingCharge = 0;
        entry->DiscountTotal = entry->CalculateDiscount(entry->EntryTotal);
        entry->TaxTotal = entry->CalculateTax(entry->EntryTotal, entry->DiscountTotal, entry->ShippingCharge);
        entry->FinalTotal = ((entry->EntryTotal + entry->DiscountTotal) + entry->TaxTotal) + entry->ShippingCharge;
      }

      entry->Description = FixOldString(field.Text(row, kDescription));
      entry->CreatedBy = field.Text(row, kUser);
      entry->PaidFlg = QStringLiteral("N");

      rowLinks.clear();
      for (const QString& number : field.Text(row, kInvoices).split(u' ')) {
        if (const int invoice = PositiveWhole(number)) makeLink(invoice, entry->EntryID, *customer);
      }
      entries.Append(std::move(entry));
      mostEntriesHeld_ = std::max(mostEntriesHeld_, ++held);
      platform::YieldToEventLoop();
    }
    return !stopped;
  };

  bool storedAll = true;
  const long long count = conn.QueryEachInRuns(
      QStringLiteral("SELECT * FROM entries ORDER BY businessname, thedate, amount desc"), {}, runRows,
      [&](const platform::SelectRow& row) {
        if (!columns) columns.emplace(row);
        columns->Read(row, rows.emplace_back());
      },
      [&] {
        if (!store) return true;  // mapped whole once read
        if (!mapRun()) return false;
        rows.clear();
        std::unique_ptr<Entry> run = entries.Take();
        held = 0;
        for (const Entry* e = run.get(); e; e = e->NextPtr.get()) HandedOnEntryID = std::max(HandedOnEntryID, e->EntryID);
        HandedOnTimeLogID = std::max(HandedOnTimeLogID, look.lastTimeLogId);
        entriesHandedOn_ = true;
        storedAll = (*store)(run.get(), runLogs.get());
        run.reset();
        runLogs.reset();
        return storedAll;
      });
  NoteFailure(conn);
  if (conn.Error() || count <= 0) {
    if (!store) EntryHeadPtr.reset();
    return storedAll;
  }
  if (!store) {
    mapRun();
    EntryHeadPtr = entries.Take();
  }
  // The rows as read (as many as the business has entries when read whole), and the lookups
  // over every customer and number: freed beside the window.
  platform::FreeAside(std::move(rows));
  platform::FreeAside(std::make_pair(std::move(look), std::move(usedIds)));
  return storedAll;
}

void ImportMappingWX::ReadInvoices(Connection&) {
  // Each invoice number with the entry of its last link, numbers in the order first linked.
  QList<int> order;
  QHash<int, int> lastEntry;
  for (const QString& link : EntryInvoiceRelation) {
    const QStringList fields = link.split(u':');
    const int invoice = static_cast<int>(platform::LeadingNumber(fields.value(0)));
    const int entryId = static_cast<int>(platform::LeadingNumber(fields.value(1)));
    if (!lastEntry.contains(invoice)) order.append(invoice);
    lastEntry.insert(invoice, entryId);
    platform::YieldToEventLoop();
  }
  QHash<int, Entry*> entries;
  for (Entry* e = EntryHeadPtr.get(); e; e = e->NextPtr.get()) {
    InsertFirst(entries, e->EntryID, e);
    platform::YieldToEventLoop();
  }
  ListTail<Invoice> invoices;
  for (const int number : order) {
    auto invoice = std::make_unique<Invoice>();
    if (entriesHandedOn_) {
      // The entries were stored a run at a time and are gone; the read kept each invoice's.
      invoice->CustomerID = invoiceCustomers_.value(number);
    } else if (Entry* entry = entries.value(lastEntry.value(number)); entry && entry->Cust) {
      invoice->CustomerID = entry->Cust->CustomerID;
    }
    invoice->InvoiceID = number;
    invoices.Append(std::move(invoice));
    platform::YieldToEventLoop();
  }
  InvoiceHeadPtr = invoices.Take();
}
