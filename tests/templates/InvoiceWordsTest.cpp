// The words of invoice templates: entry, project, invoice and customer words, their text
// forms, and the contacts and custom fields they choose.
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
#include "tests/templates/InvoiceTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Checks what ReplaceFieldData makes of template text, with one group of words to a test. SetUp
// installs default preferences and gives the template object a two-entry invoice, whose first
// entry becomes the current one. The tests then change records through invoice_, Current() or
// CurrProj and replace again, so later expectations in a test build on its earlier assignments.
// SharedLibrary::Pref is shared beyond the fixture, which is why TearDown puts the saved one back.
// Brackets and bars in the texts make a word that prints empty visible.
class InvoiceWords : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = SharedLibrary::Pref;
    auto prefs = std::make_shared<Prefs>();
    prefs->SetDefaultPreferences();
    SharedLibrary::Pref = prefs;
    invoice_ = MakeInvoice({"first", "second"});
    Entry& first = *invoice_->EntryHeadPtr;
    // Discounts are stored as negative amounts. The invoice total is set by hand to match its
    // entries: -2 + -3.5 = -5.5.
    first.DiscountTotal = -2;
    first.NextPtr->DiscountTotal = -3.5;
    invoice_->TotalDisc = -5.5;
    t_.NewInvoice(invoice_);
  }
  void TearDown() override { SharedLibrary::Pref = saved_; }

  QString Replace(const QString& text) { return t_.ReplaceFieldData(text); }
  // Needs a current entry: the pointer is dereferenced unchecked, so a test that sets CurrEntry to
  // null must not call this afterwards.
  Entry& Current() { return *t_.CurrEntry; }

  std::shared_ptr<Prefs> saved_;
  std::shared_ptr<Invoice> invoice_;
  TestInvoiceTemplate t_;
};

// The day phone is built from the address ("Bill" gives "Bill day"), so a result shows which
// contact it came from. The cases below use type 1 for billing and shipping, 2 for shipping, 3 for
// billing and 0 for neither.
std::unique_ptr<Contact> MakeContact(int id, int type, const QString& address) {
  auto contact = std::make_unique<Contact>();
  contact->ContactID = id;
  contact->AddressType = type;
  contact->Address = address;
  contact->PhoneDay = address + " day";
  return contact;
}

}  // namespace

// Words match in any letter case and directly beside other characters, as #invnbr# shows.
// TotalDisc is -5.5, yet "-$invdisctotal" gives -$5.50 with a single minus, while the entry's
// discount keeps its own sign as -2.00.
TEST_F(InvoiceWords, InvoiceWordsInAnyCaseAndTheirForms) {
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      {"invnbr", "00000042"},
      {"INVNBR InvNbr", "00000042 00000042"},
      {"#invnbr#", "#00000042#"},
      {"-$invdisctotal", "-$5.50"},
      {"entdisctotal", "-2.00"},
      {"invlatepct", "0%"},
      {"invmessage", "Thank you for your business!"},
      {"invnumber", "invnumber"},  // a misspelling stays
  };
  for (const auto& c : cases) EXPECT_EQ(Replace(c.text), c.result) << c.text;
  // The expected dates go through ShortDateText as well, so the test does not depend on one date
  // format. The due date is 30 days after 5 March.
  EXPECT_EQ(Replace("invdate|invdue"), SharedLibrary::ShortDateText(QDate(2024, 3, 5)) + "|" +
                                           SharedLibrary::ShortDateText(QDate(2024, 4, 4)));
  // Numbers are padded with zeros to eight digits: 123 gives 00000123. A longer one is printed
  // whole, not cut to eight.
  invoice_->InvoiceID = 123;
  EXPECT_EQ(Replace("invnbr"), "00000123");
  invoice_->InvoiceID = 123456789;
  EXPECT_EQ(Replace("invnbr"), "123456789");
  // An unticked "Print Invoice Message" keeps the message off the invoice.
  SharedLibrary::Pref->UpdatePreference("gi print invoice message", false);
  EXPECT_EQ(Replace("[invmessage]"), "[]");
  // invdate is taken from PrintDate, and without one the word is removed rather than left as
  // typed.
  invoice_->PrintDate.reset();
  EXPECT_EQ(Replace("[invdate]"), "[]");
}

// Fills the current entry step by step. Each source added for entflatname outranks the ones
// already there: manual description, then flat rate, then the payment flag. This order of
// assignments is what proves the precedence.
TEST_F(InvoiceWords, EntryPartsAndPayments) {
  EXPECT_EQ(Replace("[entflatnameenthournameentprodname]"), "[]");
  Current().HourRatePtr = std::make_shared<HourRate>();
  Current().HourRatePtr->HourRateName = "Hourly";
  EXPECT_EQ(Replace("entflatnameenthournameentprodname"), "Hourly");
  Current().FlatRateManualDesc = "Manual";
  EXPECT_EQ(Replace("entflatname"), "Manual");
  // The manual description is still set here, so "Flat" shows that the linked flat rate wins over
  // it.
  Current().FlatRatePtr = std::make_shared<FlatRate>();
  Current().FlatRatePtr->FlatRateName = "Flat";
  EXPECT_EQ(Replace("entflatname"), "Flat");
  // The flag counts in either letter case and hides the flat rate's name, although that record is
  // still linked.
  for (const char* flag : {"Y", "y"}) {
    Current().PaymentRcvdFlg = flag;
    EXPECT_EQ(Replace("entflatname"), "Payment Received");
  }
  // Missing discount and representative print as typed; a missing product prints empty.
  EXPECT_EQ(Replace("entdiscdesc entrepid entrepname [entprodname][entprodsku]"),
            "entdiscdesc entrepid entrepname [][]");
  Current().DiscountPtr = std::make_shared<Discount>();
  Current().DiscountPtr->Description = "Loyal";
  Current().SalesRepPtr = std::make_shared<SalesRep>();
  Current().SalesRepPtr->SalesRepID = 7;
  Current().SalesRepPtr->SalesRepName = "Ann";
  Current().ProductPtr = std::make_shared<Product>();
  Current().ProductPtr->ProductName = "Bolt";
  Current().ProductPtr->SKU = "B-1";
  EXPECT_EQ(Replace("entdiscdesc entrepid entrepname entprodname entprodsku"), "Loyal 7 Ann Bolt B-1");
  // A value holding a word is not scanned again.
  Current().Description = "see invnbr";
  // The description holds a real word, invnbr, which would turn into 00000042 if replaced values
  // were scanned a second time.
  EXPECT_EQ(Replace("entdesc"), "see invnbr");
}

// Time is cut to whole minutes, not rounded: 1.999 hours is 119.94 minutes and prints 1:59. Yet
// 1.15 hours must give 9 minutes, although the nearest double makes 0.15 * 60 fall just under 9.
// Zero and negative hours print empty.
TEST_F(InvoiceWords, HoursAndMinutes) {
  const struct {
    double hours;
    const char* time;
  } cases[] = {{2.5, "2:30|2|30"}, {1.999, "1:59|1|59"}, {1.15, "1:09|1|09"}, {0, "||"}, {-1, "||"}, {3, "3:00|3|00"}};
  for (const auto& c : cases) {
    Current().Hours = c.hours;
    EXPECT_EQ(Replace("enttime|enthours|entminutes"), c.time) << c.hours;
  }
  // Runs through the 60 minutes of an hour, since many of these fractions have no exact double and
  // a plain cut could lose a minute. The expected minutes are padded to two digits, as in 1:05.
  for (int minute = 0; minute < 60; ++minute) {
    Current().Hours = 1 + minute / 60.0;
    EXPECT_EQ(Replace("enttime"), QString("1:%1").arg(minute, 2, 10, QChar('0'))) << minute;
  }
}

// A null CurrEntry stands for the state after the last row. Entry words then stay as typed, but
// currentry reads CurrEntriesPrinted and needs no entry.
TEST_F(InvoiceWords, AfterTheLastRowEntryWordsStayAndCurrentryCountsTheRows) {
  t_.CurrEntry = nullptr;
  t_.CurrEntriesPrinted = 2;
  EXPECT_EQ(Replace("entdesc currentry"), "entdesc 2");
}

// Without a project the words stay as typed; with one, a date that is not set prints empty. That
// is why the expected text below ends in a bar: projstart has no value.
TEST_F(InvoiceWords, ProjectWordsOnlyWithAProject) {
  EXPECT_EQ(Replace("projname projdue"), "projname projdue");
  auto project = std::make_shared<Project>();
  project->ProjectName = "Roof";
  project->HoursEstimated = 12.5;
  // The current hours are text and print unchanged, unlike the estimated hours, which are
  // formatted from a number.
  project->HoursCurrent = "03:15";
  project->DueDate = platform::Date(2024, 6, 1);
  project->EndDate = platform::Date(2024, 7, 1);
  t_.CurrProj = project;
  // "projdue" is the due date and "projend" the end date, as their names say.
  EXPECT_EQ(Replace("projname|projesthours|projcurrhours|projdue|projend|projstart"),
            "Roof|12.5|03:15|" + SharedLibrary::ShortDateText(QDate(2024, 6, 1)) + "|" +
                SharedLibrary::ShortDateText(QDate(2024, 7, 1)) + "|");
  // Estimated hours print in plain digits: no exponent for 1e20, no rounding noise for 0.1 and no
  // decimals for 3.0. CurrProj shares the project object, so changing it here is enough.
  for (const auto& [value, text] : {std::pair{1e20, "100000000000000000000"}, std::pair{0.1, "0.1"}, std::pair{3.0, "3"}}) {
    project->HoursEstimated = value;
    EXPECT_EQ(Replace("projesthours"), text);
  }
}

// A kind with no contact of its own borrows the other's: a lone shipping contact also serves
// billing. Of two billing contacts the later in the list wins, and type 0 is passed over, leaving
// both words empty if nothing else is there.
TEST_F(InvoiceWords, BillingAndShippingContacts) {
  const struct {
    const char* name;
    std::vector<std::pair<int, const char*>> contacts;  // type and address, in list order
    const char* result;                                 // billing address|shipping address
  } cases[] = {
      {"one of both kinds", {{1, "Both"}}, "Both|Both"},
      {"shipping only", {{2, "Ship"}}, "Ship|Ship"},
      {"billing only", {{3, "Bill"}}, "Bill|Bill"},
      {"two billing", {{3, "Early"}, {3, "Late"}}, "Late|Late"},
      {"billing and shipping", {{3, "Bill"}, {2, "Ship"}, {0, "Records"}}, "Bill|Ship"},
      {"none of them", {{0, "Records"}}, "|"},
      {"no contacts", {}, "|"},
  };
  for (const auto& c : cases) {
    // Points at the link to fill next, so contacts are appended in list order, which the "two
    // billing" case depends on. Clearing the head first frees the previous case's list, because
    // each contact owns the next.
    std::unique_ptr<Contact>* tail = &invoice_->Cust->ContactHeadPtr;
    *tail = nullptr;
    int id = 0;
    for (const auto& [type, address] : c.contacts) {
      *tail = MakeContact(++id, type, address);
      tail = &(*tail)->NextPtr;
    }
    EXPECT_EQ(Replace("custbilladdr|custshipaddr"), c.result) << c.name;
  }
  invoice_->Cust->ContactHeadPtr = MakeContact(1, 3, "Bill");
  invoice_->Cust->ContactHeadPtr->NextPtr = MakeContact(2, 2, "Ship");
  // The phone words follow the same choice of contact as the address words.
  EXPECT_EQ(Replace("custbillday|custshipday"), "Bill day|Ship day");
  // The contacts are chosen for the words the template text holds.
  invoice_->EntryHeadPtr->Description = "custbilladdr";
  EXPECT_EQ(Replace("entdesc"), "custbilladdr");
  EXPECT_EQ(Replace("custname custnbr"), "Acme Ltd C-7");
}

// Field names match in any letter case. A known name may be followed directly by more letters, so
// "Colour" becomes the value of "Col", C, plus the remaining "our".
TEST_F(InvoiceWords, CustomFields) {
  auto field = [](const char* name, const char* value) {
    auto f = std::make_unique<CustomField>();
    f->FieldName = name;
    f->FieldValue = value;
    return f;
  };
  // "Col" comes before "Color" in the list and is also its beginning. custfield:Color must still
  // give "red", not "C" followed by "or". The third name starts with the built-in word custname,
  // which must not be replaced inside it.
  invoice_->Cust->CustomFieldHeadPtr = field("Col", "C");
  invoice_->Cust->CustomFieldHeadPtr->NextPtr = field("Color", "red");
  invoice_->Cust->CustomFieldHeadPtr->NextPtr->NextPtr = field("custname2", "two");
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      {"Color: custfield:Color", "Color: red"},
      {"custfield:COLOR custfield:col", "red C"},
      {"invnbr custfield:Size", ""},  // a field the customer lacks empties the text
      {"custfield:Colour", "Cour"},    // "Col" and the letters after it
      {"custfield:custname2", "two"},
      {"custname", "Acme Ltd"},
  };
  for (const auto& c : cases) EXPECT_EQ(Replace(c.text), c.result) << c.text;
  // With no custom fields at all, the result is the same as for a missing one: the whole text
  // goes, including the "x" before the word.
  invoice_->Cust->CustomFieldHeadPtr.reset();
  EXPECT_EQ(Replace("x custfield:Color"), "");
}
