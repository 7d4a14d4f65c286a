// The words of an invoice template: entry, project, invoice and customer words, ahead of the
// words every template knows.
#include "app/LocaleText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "records/Contact.h"
#include "records/CustomField.h"
#include "records/Customer.h"
#include "records/Discount.h"
#include "records/Entry.h"
#include "records/FlatRate.h"
#include "records/HourRate.h"
#include "records/Invoice.h"
#include "records/Product.h"
#include "records/Project.h"
#include "records/SalesRep.h"
#include "templates/InvoiceTemplate.h"
#include "templates/TemplateWords.h"

#include <QLocale>
#include <cmath>

namespace {

QString Money(double amount) { return SharedLibrary::FormatAsCurrency(amount, QString()); }

// An unset date gives empty text.
QString ShortDate(const std::optional<platform::Date>& date) {
  return date ? SharedLibrary::ShortDateText(date->ToQDateTime().date()) : QString();
}

// Shortest digits that read back the same, never an exponent, the user's decimal separator.
QString PlainNumber(double value) {
  // A default QLocale follows the application's default locale. Without grouping, 1234.5 reads
  // 1234.5 in English and 1234,5 in German.
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

// Hours as whole hours and minutes. Whole minutes are counted after a tolerance far below one
// minute, so 1.15 hours (69 minutes) reads 1:09 although 0.15 × 60 falls just short of 9 in
// binary; true fractions are still cut (1.999 hours give 1:59).
struct HoursAndMinutes {
  qint64 hours;
  int minutes;
};
HoursAndMinutes Split(double hours) {
  // Rounding happens once, on the total, so the minutes can never come out as 60: 1.99999999999
  // hours is a hair under 120 minutes, the tolerance lifts it to 120, and the result is 2 and 0.
  // Expects hours of zero or more; the caller passes 0 for anything lower.
  const auto totalMinutes = static_cast<qint64>(std::floor(hours * 60 + 1e-6));
  return {totalMinutes / 60, static_cast<int>(totalMinutes % 60)};
}

// Pads to a width of two with zeros, so 9 gives 09 and 30 stays 30.
QString TwoDigits(int minutes) { return QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0')); }

QString Pref(const char* name) {
  // The local shared pointer keeps the preferences alive during the call, even if the shared one
  // is replaced meanwhile. With no preferences loaded the answer is empty.
  const std::shared_ptr<Prefs> prefs = SharedLibrary::Pref;
  return prefs ? prefs->GetPreferenceString(QLatin1String(name)) : QString();
}

bool PrefOn(const char* name) {
  const std::shared_ptr<Prefs> prefs = SharedLibrary::Pref;
  // Missing preferences count as switched off.
  return prefs && prefs->GetPreferenceBoolean(QLatin1String(name));
}

}  // namespace

// Builds a group of words only when its prefix occurs in the text, which saves formatting values
// nobody asked for. Entry and project words also need their record, because their functions
// dereference it; invoice and customer words are added without one too, with empty values.
void InvoiceTemplate::AddTemplateWords(const QString& text, TemplateWords& words) {
  if (CurrEntry && TemplateWords::Contains(text, QStringLiteral("ent"))) AddEntryWords(words);
  if (CurrProj && TemplateWords::Contains(text, QStringLiteral("proj"))) AddProjectWords(words);
  if (TemplateWords::Contains(text, QStringLiteral("inv"))) AddInvoiceWords(words);
  if (TemplateWords::Contains(text, QStringLiteral("cust"))) {
    // Both flags follow the text as well, so the contact list and the custom fields are walked
    // only for texts that mention them.
    AddCustomerWords(words,
                     TemplateWords::Contains(text, QStringLiteral("custbill")) ||
                         TemplateWords::Contains(text, QStringLiteral("custship")),
                     TemplateWords::Contains(text, QStringLiteral("custfield:")));
  }
  Template::AddTemplateWords(text, words);
}

// There is no text to test here, so the entry's words go in whenever there is a current row.
// CurrEntry is null once NextRow has passed the last entry.
void InvoiceTemplate::AddRowWords(TemplateWords& words) {
  if (CurrEntry) AddEntryWords(words);
  Template::AddRowWords(words);
}

// Like the row words, these are added without looking at a text, so contacts and custom fields are
// both asked for.
void InvoiceTemplate::AddDocumentWords(TemplateWords& words) {
  if (CurrProj) AddProjectWords(words);
  AddInvoiceWords(words);
  AddCustomerWords(words, true, true);
  Template::AddDocumentWords(words);
}

void InvoiceTemplate::AddEntryWords(TemplateWords& words) const {
  // CurrEntry must not be null here; both callers check it first.
  const Entry& e = *CurrEntry;
  words.Add(QStringLiteral("entdate"), ShortDate(e.EntryDate));
  words.Add(QStringLiteral("entdesc"), e.Description);
  words.Add(QStringLiteral("entdisctotal"), Money(e.DiscountTotal));
  words.Add(QStringLiteral("entshiptotal"), Money(e.ShippingCharge));
  words.Add(QStringLiteral("enttaxtotal"), Money(e.TaxTotal));
  words.Add(QStringLiteral("enttotal"), Money(e.EntryTotal));
  words.Add(QStringLiteral("entfinaltotal"), Money(e.FinalTotal));
  // Zero or negative hours leave all three time words empty instead of showing 0:00. An entry of
  // 1.15 hours gives 1:09 for enttime, 1 for enthours and 09 for entminutes.
  const bool worked = e.Hours > 0;
  const HoursAndMinutes time = Split(worked ? e.Hours : 0);
  words.Add(QStringLiteral("enttime"),
            worked ? QString::number(time.hours) + u':' + TwoDigits(time.minutes) : QString());
  words.Add(QStringLiteral("enthours"), worked ? QString::number(time.hours) : QString());
  words.Add(QStringLiteral("entminutes"), worked ? TwoDigits(time.minutes) : QString());
  // Without a discount or a representative these words stay as typed.
  if (e.DiscountPtr) words.Add(QStringLiteral("entdiscdesc"), e.DiscountPtr->Description);
  if (e.SalesRepPtr) {
    words.Add(QStringLiteral("entrepid"), QString::number(e.SalesRepPtr->SalesRepID));
    words.Add(QStringLiteral("entrepname"), e.SalesRepPtr->SalesRepName);
  }
  // The first match wins: a received payment hides any flat rate, and a linked flat rate hides the
  // manually typed description.
  QString flatName;
  if (e.PaymentRcvdFlg.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0) {
    flatName = QStringLiteral("Payment Received");
  } else if (e.FlatRatePtr) {
    flatName = e.FlatRatePtr->FlatRateName;
  } else {
    flatName = e.FlatRateManualDesc;
  }
  words.Add(QStringLiteral("entflatname"), flatName);
  // Unlike the discount and representative words, these are added even when the entry has no hour
  // rate or product, so they turn into empty text.
  words.Add(QStringLiteral("enthourname"), e.HourRatePtr ? e.HourRatePtr->HourRateName : QString());
  words.Add(QStringLiteral("entprodname"), e.ProductPtr ? e.ProductPtr->ProductName : QString());
  words.Add(QStringLiteral("entprodsku"), e.ProductPtr ? e.ProductPtr->SKU : QString());
}

void InvoiceTemplate::AddProjectWords(TemplateWords& words) const {
  // CurrProj must not be null here; both callers check it first.
  const Project& project = *CurrProj;
  words.Add(QStringLiteral("projdesc"), project.ProjectDesc);
  words.Add(QStringLiteral("projname"), project.ProjectName);
  words.Add(QStringLiteral("projcurrhours"), project.HoursCurrent);
  // The estimate is a number and needs formatting, while the current hours above go in as the
  // project holds them.
  words.Add(QStringLiteral("projesthours"), PlainNumber(project.HoursEstimated));
  words.Add(QStringLiteral("projponbr"), project.PONumber);
  words.Add(QStringLiteral("projstatus"), project.Status);
  words.Add(QStringLiteral("projdue"), ShortDate(project.DueDate));
  words.Add(QStringLiteral("projstart"), ShortDate(project.StartDate));
  words.Add(QStringLiteral("projend"), ShortDate(project.EndDate));
}

void InvoiceTemplate::AddInvoiceWords(TemplateWords& words) const {
  // Without an invoice each word is still added, with an empty value. The message and the late fee
  // come from the preferences and do not depend on the invoice.
  const Invoice* invoice = CurrInvoice.get();
  words.Add(QStringLiteral("invnbr"),
            invoice ? Invoice::PrintedNumber(invoice->InvoiceID) : QString());
  words.Add(QStringLiteral("invdate"), invoice ? ShortDate(invoice->PrintDate) : QString());
  words.Add(QStringLiteral("invdue"), invoice ? ShortDate(invoice->DueDate) : QString());
  words.Add(QStringLiteral("invsubtotal"), invoice ? Money(invoice->TotalSub) : QString());
  words.Add(QStringLiteral("invtaxtotal"), invoice ? Money(invoice->TotalTax) : QString());
  // The sign is turned so that the discount reads as a deduction: a total of 15 is shown as minus
  // 15.
  words.Add(QStringLiteral("invdisctotal"), invoice ? Money(invoice->TotalDisc * -1) : QString());
  words.Add(QStringLiteral("invshiptotal"), invoice ? Money(invoice->TotalShip) : QString());
  words.Add(QStringLiteral("invtotal"), invoice ? Money(invoice->TotalFinal) : QString());
  // The message is printed only while the user has it printed.
  words.Add(QStringLiteral("invmessage"),
            PrefOn("gi print invoice message") ? Pref("gi invoice message") : QString());
  // The preference is used as typed, so 1.5 gives 1.5%.
  words.Add(QStringLiteral("invlatepct"), Pref("late fee") + u'%');
}

void InvoiceTemplate::AddCustomerWords(TemplateWords& words, bool contacts, bool customFields) const {
  const Customer* customer = CurrCust.get();
  // Billing and shipping contacts: of each role the last in the list; a customer with only
  // one of them uses it for both.
  static const Contact kNone;
  // Both pointers start at a blank contact that lives as long as the program, so the loops below
  // can read fields without a null check. It also supplies the empty values when there is no
  // customer or contacts were not asked for.
  const Contact* billing = &kNone;
  const Contact* shipping = &kNone;
  if (customer && contacts) {
    // The walk never stops early, so later contacts replace earlier ones. With a billing contact A
    // followed by a combined contact B, both roles end at B; a shipping contact C after them takes
    // over shipping only.
    for (const Contact* c = customer->ContactHeadPtr.get(); c; c = c->NextPtr.get()) {
      if (c->AddressType == kAddressBilling || c->AddressType == kAddressBillingShipping) billing = c;
      if (c->AddressType == kAddressShipping || c->AddressType == kAddressBillingShipping) shipping = c;
    }
    // A ContactID of 0 is read as no contact found. At most one of these two lines changes
    // anything: once the first has copied, both IDs are set and the second does not apply.
    if (billing->ContactID == 0 && shipping->ContactID != 0) billing = shipping;
    if (shipping->ContactID == 0 && billing->ContactID != 0) shipping = billing;
  }
  words.Add(QStringLiteral("custname"), customer ? customer->CustomerName : QString());
  words.Add(QStringLiteral("custnbr"), customer ? customer->CustomerID : QString());
  // Pairs the end of a word with the contact field it shows. Both loops below use the one table,
  // so a new row adds a billing and a shipping word together.
  struct ContactWord {
    const char* suffix;
    QString Contact::*field;
  };
  static const ContactWord kContactWords[] = {{"addr", &Contact::Address},    {"cel", &Contact::PhoneCel},
                                              {"fax", &Contact::PhoneFax},    {"day", &Contact::PhoneDay},
                                              {"even", &Contact::PhoneEven},  {"web", &Contact::WebPage},
                                              {"email", &Contact::Email}};
  for (const ContactWord& w : kContactWords) {
    // The suffix addr makes custbilladdr here and custshipaddr in the next loop.
    words.Add(QStringLiteral("custbill") + QLatin1String(w.suffix), billing->*w.field);
  }
  for (const ContactWord& w : kContactWords) {
    words.Add(QStringLiteral("custship") + QLatin1String(w.suffix), shipping->*w.field);
  }
  if (customFields) {
    // Without a customer no field word is added, yet the prefix is still registered below, so any
    // such reference counts as one to a missing field.
    if (customer) {
      for (const CustomField* f = customer->CustomFieldHeadPtr.get(); f; f = f->NextPtr.get()) {
        // A field named Region becomes the word custfield:Region.
        words.Add(QStringLiteral("custfield:") + f->FieldName, f->FieldValue);
      }
    }
    // A reference to a field the customer lacks empties the whole text.
    words.AddVoiding(QStringLiteral("custfield:"));
  }
}
