// The customers of a Wexlor business, each with its address and discount, and its settings.
#include "records/ImportMappingWX.h"

#include "app/FieldCipherText.h"
#include "app/NumberText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "platform/EventLoop.h"
#include "platform/Failures.h"
#include "platform/HeapRetention.h"
#include "platform/RecordSet.h"
#include "records/Contact.h"
#include "records/Customer.h"
#include "records/Discount.h"
#include "records/ListTail.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace import_columns {
void NoColumn(const QString& column) {
  throw platform::NilObjectException(QStringLiteral("The source has no column \"%1\"").arg(column));
}

namespace {
platform::Variant Field(const platform::RecordSet& row, const QString& column) {
  for (int i = 1; i <= row.FieldCount(); ++i) {
    const platform::RecordSet::ColumnInfo& info = row.Columns()[i - 1];
    if (info.name.compare(column, Qt::CaseInsensitive) == 0 ||
        info.originColumn.compare(column, Qt::CaseInsensitive) == 0) {
      return row.IdxField(i);
    }
  }
  NoColumn(column);
}
}  // namespace

QString Text(const platform::RecordSet& row, const QString& column) { return Field(row, column).StringValue(); }
double Number(const platform::RecordSet& row, const QString& column) { return Field(row, column).DoubleValue(); }
qint64 Whole(const platform::RecordSet& row, const QString& column) { return Field(row, column).Int64Value(); }
}  // namespace import_columns

using import_columns::Text;

ImportMappingWX::ImportMappingWX(FrequentItemQuestion& question) : question_(question) {}

void ImportMappingWX::NoteFailure(const Connection& conn) {
  if (readFailure_.isEmpty() && conn.Error()) readFailure_ = conn.GetErrorMessage();
}

QString ImportMappingWX::FixOldString(const QString& text) {
  QString fixed = text;
  return fixed.replace(QStringLiteral("~}>"), QStringLiteral("'"));
}

double ImportMappingWX::AmountValue(const QString& text) {
  QString plain = text;
  plain.remove(u',');
  return platform::LeadingNumber(plain);
}

QString ImportMappingWX::BuildAddress(const QString& street, const QString& street2, const QString& city,
                                      const QString& state, const QString& zip, const QString& country) {
  QStringList lines;
  if (!street.isEmpty()) lines << street;
  if (!street2.isEmpty()) lines << street2;
  // Both separators always, even when a part is empty.
  if (!(city + state + zip).isEmpty()) lines << city + QStringLiteral(", ") + state + u' ' + zip;
  if (!country.isEmpty()) lines << country;
  return lines.join(SharedLibrary::EndOfLine);
}

QString ImportMappingWX::BuildAddress(const QHash<QString, QString>& dict) const {
  return BuildAddress(GetDictValue(dict, QStringLiteral("PrefStreet")), GetDictValue(dict, QStringLiteral("PrefStreet2")),
                      GetDictValue(dict, QStringLiteral("PrefCity")), GetDictValue(dict, QStringLiteral("PrefState")),
                      GetDictValue(dict, QStringLiteral("PrefZip")), GetDictValue(dict, QStringLiteral("PrefCountry")));
}

QString ImportMappingWX::GetDictValue(const QHash<QString, QString>& dict, const QString& name) {
  return dict.value(name);
}

QString ImportMappingWX::GetBooleanString(const QHash<QString, QString>& dict, const QString& name) {
  return platform::LeadingNumber(GetDictValue(dict, name)) > 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

std::optional<QString> ImportMappingWX::CurrencySymbol(const QString& code) {
  const double value = platform::LeadingNumber(code);
  // A missing or unprintable code would store a control character (NUL for an empty
  // setting) as the currency symbol: such a code keeps the default.
  if (!(value >= 32 && value <= 0x10FFFF)) return std::nullopt;
  const char32_t point = static_cast<char32_t>(value);
  if (point >= 0xD800 && point <= 0xDFFF) return std::nullopt;
  return QString::fromUcs4(&point, 1);
}

void ImportMappingWX::MakeDiscount(const QString& customerNumber, double percentage, int id) {
  auto discount = std::make_unique<Discount>();
  discount->DiscountID = id;
  discount->CustomerID = customerNumber;
  discount->Description = NumberText::WriteC(percentage) + QStringLiteral("% Discount");
  discount->Percentage = percentage;
  discount->FixedAmount = 0;
  discount->DefaultFlg = QStringLiteral("Y");
  discount->ActiveFlg = QStringLiteral("Y");
  discount->NextPtr = std::move(DiscountHeadPtr);
  DiscountHeadPtr = std::move(discount);
}

std::unique_ptr<Contact> ImportMappingWX::MakeContact(const QString& customerNumber, const QString& address, int id) {
  auto contact = std::make_unique<Contact>();
  contact->ContactID = id;
  contact->CustomerID = customerNumber;
  contact->AddressType = kAddressBillingShipping;
  contact->Description = QStringLiteral("Ship/Bill Address");
  contact->Address = address;
  contact->Changed = false;
  return contact;
}

namespace {
// The highest identifier of a list, from 0: the start of a running maximum, so that each new
// record is numbered without walking the whole list again.
template <class R>
int HighestId(const R* head, int R::* id) {
  int highest = 0;
  for (const R* r = head; r; r = r->NextPtr.get()) highest = std::max(highest, r->*id);
  return highest;
}
}  // namespace

namespace {
// The customer table's columns the read uses, in the order a row is mapped.
enum CustomerColumn {
  kBusinessName, kNotes, kCardType, kCardNum, kCardExp, kUserName, kBillByEmail, kStreet, kStreet2, kCity, kState,
  kZipCode, kCountry, kContactName, kPhone, kFax, kEmail, kWebPage, kCustomerColumns
};
const char* const kCustomerNames[kCustomerColumns] = {
    "businessname", "notes",   "cardtype", "cardnum",     "cardexp", "username", "billbyemail", "street", "street2",
    "city",         "state",   "zipcode",  "country",     "contactname", "phone", "fax",      "email",  "webpage"};

// One row of the source, only the fields the read uses, converted as a field read by name is.
struct SourceCustomer {
  std::array<QString, kCustomerColumns> text;
  double discount = 0;
};

// Where the read's columns are in the source's rows, found once. A field is handed out only
// through its column, so that a column the source lacks fails (NilObjectException) at the
// same point of the read as a look-up by name did.
class CustomerColumns {
public:
  explicit CustomerColumns(const platform::SelectRow& row) {
    for (int c = 0; c < kCustomerColumns; ++c) text_[c] = row.ColumnIndex(QString::fromLatin1(kCustomerNames[c]));
    discount_ = row.ColumnIndex(QStringLiteral("discount"));
  }
  void Read(const platform::SelectRow& row, SourceCustomer& customer) const {
    for (int c = 0; c < kCustomerColumns; ++c) {
      if (text_[c] >= 0) customer.text[c] = row.IdxField(text_[c] + 1).StringValue();
    }
    if (discount_ >= 0) customer.discount = row.IdxField(discount_ + 1).DoubleValue();
  }
  const QString& Text(const SourceCustomer& customer, CustomerColumn c) const {
    if (text_[c] < 0) import_columns::NoColumn(QString::fromLatin1(kCustomerNames[c]));
    return customer.text[c];
  }
  double Discount(const SourceCustomer& customer) const {
    if (discount_ < 0) import_columns::NoColumn(QStringLiteral("discount"));
    return customer.discount;
  }

private:
  std::array<int, kCustomerColumns> text_{};
  int discount_ = -1;
};
}  // namespace

void ImportMappingWX::ReadCustomers(Connection& conn) { ReadCustomerRows(conn, 0, nullptr); }

bool ImportMappingWX::ReadCustomersInRuns(Connection& conn, size_t runRows, const CustomerRunStore& store) {
  return ReadCustomerRows(conn, std::max<size_t>(runRows, 1), &store);
}

bool ImportMappingWX::ReadCustomerRows(Connection& conn, size_t runRows, const CustomerRunStore* store) {
  std::optional<CustomerColumns> columns;
  // The rows of a run as read (all of them without a store), mapped on this thread between runs.
  std::vector<SourceCustomer> rows;
  int contactId = std::max(HighestId(ContactHeadPtr.get(), &Contact::ContactID), HandedOnContactID);
  int discountId = HighestId(DiscountHeadPtr.get(), &Discount::DiscountID);
  ListTail<Customer> customers;
  // Of the customers handed on: each one's number and name, for the entries and the counters.
  ListTail<Customer> kept;
  int counter = 0;
  bool stopped = false;
  bool storedAll = true;
  // Maps the rows read so far; false once the user asked to stop.
  const auto mapRun = [&]() -> bool {
    const CustomerColumns& field = *columns;
    for (const SourceCustomer& row : rows) {
      // A quit or Ctrl+"." ends the read between two rows; the import is then thrown away.
      if (platform::UserCancelled()) {
        stopped = true;
        return false;
      }
      auto customer = std::make_unique<Customer>();
      ++counter;
      customer->CustomerID = QString::number(counter);
      customer->CustomerName = FixOldString(field.Text(row, kBusinessName));
      customer->Notes = field.Text(row, kNotes);
      customer->CreditCardType = field.Text(row, kCardType);
      customer->CreditCardNbr = field.Text(row, kCardNum);
      customer->CreditCardExp = field.Text(row, kCardExp);
      customer->CreatedBy = field.Text(row, kUserName);
      customer->EntryMode = QString::fromLatin1(kEntryModeCreditDebit);
      customer->InvoiceCopies = 1;
      customer->AutoBillCredit = QStringLiteral("N");
      customer->LastChildIDSelected = -1;
      customer->PreferredBilling = field.Text(row, kBillByEmail).compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0
                                       ? QString::fromLatin1(kBillingEmail)
                                       : QString::fromLatin1(kBillingPaper);
      const double discount = field.Discount(row);
      if (discount > 0) MakeDiscount(customer->CustomerID, discount, ++discountId);
      std::unique_ptr<Contact> contact =
          MakeContact(customer->CustomerID,
                      BuildAddress(field.Text(row, kStreet), field.Text(row, kStreet2), field.Text(row, kCity),
                                   field.Text(row, kState), field.Text(row, kZipCode), field.Text(row, kCountry)),
                      ++contactId);
      contact->ContactName = field.Text(row, kContactName);
      contact->PhoneDay = field.Text(row, kPhone);
      contact->PhoneFax = field.Text(row, kFax);
      contact->Email = field.Text(row, kEmail);
      contact->WebPage = field.Text(row, kWebPage);
      contact->NextPtr = std::move(ContactHeadPtr);
      ContactHeadPtr = std::move(contact);
      customers.Append(std::move(customer));
      platform::YieldToEventLoop();
    }
    return true;
  };
  const long long count = conn.QueryEachInRuns(
      QStringLiteral("SELECT * FROM customer"), {}, runRows,
      [&](const platform::SelectRow& row) {
        if (!columns) columns.emplace(row);
        columns->Read(row, rows.emplace_back());
      },
      [&] {
        if (!store) return true;  // mapped whole once read
        if (!mapRun()) return false;
        rows.clear();
        // The run's customers and addresses are stored and dropped; of the customers only the
        // number and name are kept.
        std::unique_ptr<Customer> run = customers.Take();
        for (const Customer* c = run.get(); c; c = c->NextPtr.get()) {
          auto slim = std::make_unique<Customer>();
          slim->CustomerID = c->CustomerID;
          slim->CustomerName = c->CustomerName;
          kept.Append(std::move(slim));
        }
        std::unique_ptr<Contact> contacts = std::move(ContactHeadPtr);
        HandedOnContactID = contactId;
        storedAll = (*store)(run.get(), contacts.get());
        return storedAll;
      });
  NoteFailure(conn);
  if (conn.Error() || count <= 0) {
    if (!store) CustomerHeadPtr.reset();
    return storedAll;
  }
  if (!store && !stopped) mapRun();
  CustomerHeadPtr = store ? kept.Take() : customers.Take();
  // A hundred thousand customers' rows as read: freed beside the window, not on its thread.
  platform::FreeAside(std::move(rows));
  return storedAll && !stopped;
}

void ImportMappingWX::ReadPreferences(Connection& conn) {
  auto prefs = std::make_unique<Prefs>();
  prefs->SetDefaultPreferences();
  QHash<QString, QString> dict;
  conn.Query(QStringLiteral("SELECT * FROM preferences"));
  NoteFailure(conn);
  if (!conn.Error() && conn.HasResults()) {
    platform::RecordSet& rows = *conn.results;
    for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) {
      dict.insert(Text(rows, QStringLiteral("prefname")), Text(rows, QStringLiteral("value")));
      platform::YieldToEventLoop();
    }
  }
  conn.results.reset();
  const auto value = [&dict](const char* name) { return GetDictValue(dict, QString::fromLatin1(name)); };
  prefs->Add(QStringLiteral("address"), BuildAddress(dict));
  prefs->Add(QStringLiteral("fax"), value("PrefFax"));
  prefs->Add(QStringLiteral("email"), value("PrefEmail"));
  prefs->Add(QStringLiteral("business name"), value("PrefCompany"));
  prefs->Add(QStringLiteral("phone"), value("PrefPhone"));
  prefs->Add(QStringLiteral("web page"), value("PrefWebPage"));
  prefs->Add(QStringLiteral("due days"), value("PrefDueDays"));
  prefs->Add(QStringLiteral("late fee"), value("PrefLatefee"));
  prefs->Add(QStringLiteral("vat number"), value("PrefVATNumber"));
  prefs->Add(QStringLiteral("company reg num"), value("PrefCompanyRegNum"));
  prefs->Add(QStringLiteral("email username"), value("PrefUserName"));
  // The sibling keeps it in the clear; this system stores every e-mail password enciphered.
  prefs->Add(QStringLiteral("email password"), SharedLibrary::Encrypt(value("PrefPassword")));
  prefs->Add(QStringLiteral("email server"), value("PrefIPAddress"));
  prefs->Add(QStringLiteral("gi invoice message"), value("PrefPrintMessage"));
  prefs->Add(QStringLiteral("backup before"), GetBooleanString(dict, QStringLiteral("PrefBackupBefore")));
  prefs->Add(QStringLiteral("backup after"), GetBooleanString(dict, QStringLiteral("PrefBackupAfter")));
  prefs->Add(QStringLiteral("confirm deletes"), GetBooleanString(dict, QStringLiteral("PrefConfirmDelete")));
  prefs->Add(QStringLiteral("gi print invoice message"), GetBooleanString(dict, QStringLiteral("PrefIncPrintMessage")));
  if (const auto symbol = CurrencySymbol(value("PrefCurrency"))) prefs->Add(QStringLiteral("currency"), *symbol);
  prefs->Add(QStringLiteral("entry mode last used"), QStringLiteral("0"));
  Preferences = std::move(prefs);
}
