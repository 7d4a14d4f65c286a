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

using import_columns::Number;
using import_columns::Text;

ImportMappingWX::ImportMappingWX(FrequentItemQuestion& question) : question_(question) {}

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

void ImportMappingWX::MakeContact(const QString& customerNumber, const platform::RecordSet& row, int id) {
  if (customerNumber.isEmpty()) return;
  const QString address = BuildAddress(Text(row, QStringLiteral("street")), Text(row, QStringLiteral("street2")),
                                       Text(row, QStringLiteral("city")), Text(row, QStringLiteral("state")),
                                       Text(row, QStringLiteral("zipcode")), Text(row, QStringLiteral("country")));
  auto contact = std::make_unique<Contact>();
  contact->ContactID = id;
  contact->CustomerID = customerNumber;
  contact->AddressType = kAddressBillingShipping;
  contact->Description = QStringLiteral("Ship/Bill Address");
  contact->Address = address;
  contact->ContactName = Text(row, QStringLiteral("contactname"));
  contact->PhoneDay = Text(row, QStringLiteral("phone"));
  contact->PhoneFax = Text(row, QStringLiteral("fax"));
  contact->Email = Text(row, QStringLiteral("email"));
  contact->WebPage = Text(row, QStringLiteral("webpage"));
  contact->Changed = false;
  contact->NextPtr = std::move(ContactHeadPtr);
  ContactHeadPtr = std::move(contact);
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

void ImportMappingWX::ReadCustomers(Connection& conn) {
  conn.Query(QStringLiteral("SELECT * FROM customer"));
  if (conn.Error() || !conn.HasResults()) {
    CustomerHeadPtr.reset();
    return;
  }
  platform::RecordSet& rows = *conn.results;
  int contactId = HighestId(ContactHeadPtr.get(), &Contact::ContactID);
  int discountId = HighestId(DiscountHeadPtr.get(), &Discount::DiscountID);
  ListTail<Customer> customers;
  int counter = 0;
  for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) {
    // A quit or Ctrl+"." ends the read between two rows; the import is then thrown away.
    if (platform::UserCancelled()) break;
    auto customer = std::make_unique<Customer>();
    ++counter;
    customer->CustomerID = QString::number(counter);
    customer->CustomerName = FixOldString(Text(rows, QStringLiteral("businessname")));
    customer->Notes = Text(rows, QStringLiteral("notes"));
    customer->CreditCardType = Text(rows, QStringLiteral("cardtype"));
    customer->CreditCardNbr = Text(rows, QStringLiteral("cardnum"));
    customer->CreditCardExp = Text(rows, QStringLiteral("cardexp"));
    customer->CreatedBy = Text(rows, QStringLiteral("username"));
    customer->EntryMode = QString::fromLatin1(kEntryModeCreditDebit);
    customer->InvoiceCopies = 1;
    customer->AutoBillCredit = QStringLiteral("N");
    customer->LastChildIDSelected = -1;
    customer->PreferredBilling =
        Text(rows, QStringLiteral("billbyemail")).compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0
            ? QString::fromLatin1(kBillingEmail)
            : QString::fromLatin1(kBillingPaper);
    const double discount = Number(rows, QStringLiteral("discount"));
    if (discount > 0) MakeDiscount(customer->CustomerID, discount, ++discountId);
    MakeContact(customer->CustomerID, rows, ++contactId);
    customers.Append(std::move(customer));
    platform::YieldToEventLoop();
  }
  // A hundred thousand customers' rows as read: freed beside the window, not on its thread.
  platform::FreeAside(std::move(conn.results));
  CustomerHeadPtr = customers.Take();
}

void ImportMappingWX::ReadPreferences(Connection& conn) {
  auto prefs = std::make_unique<Prefs>();
  prefs->SetDefaultPreferences();
  QHash<QString, QString> dict;
  conn.Query(QStringLiteral("SELECT * FROM preferences"));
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
