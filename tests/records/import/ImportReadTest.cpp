// The readers of a sibling-product business against the checked-in fixture and variants of it.
#include "tests/records/import/ImportFixture.h"

#include "app/DateText.h"
#include "app/FieldCipherText.h"
#include "app/Prefs.h"
#include "db/Connection.h"
#include "platform/EventLoop.h"
#include "platform/Failures.h"
#include "platform/SQLiteDatabase.h"
#include "records/Contact.h"
#include "records/Customer.h"
#include "records/Discount.h"
#include "records/Entry.h"
#include "records/EntryTimeLog.h"
#include "records/FlatRate.h"
#include "records/HourRate.h"
#include "records/ImportLibrary.h"
#include "records/ImportMappingWX.h"
#include "records/Invoice.h"
#include "records/Product.h"
#include "records/Tax.h"
#include "records/User.h"

#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <thread>

namespace {

// Flattens a list linked by NextPtr into a vector in list order, so tests can index and count it;
// a null head gives an empty vector. The pointers are borrowed: they last only as long as the
// mapping keeps that list, so take them again after another read.
template <class R>
std::vector<const R*> Items(const R* head) {
  std::vector<const R*> items;
  for (const R* r = head; r; r = r->NextPtr.get()) items.push_back(r);
  return items;
}


QString Setting(const Prefs& prefs, const QString& name) { return prefs.GetPreferenceString(name); }

}  // namespace

TEST(ImportMappingBase, StartsEmptyAndItsHooksReadNothing) {
  ScriptedQuestion question;
  ImportMappingWX filled(question);
  EXPECT_EQ(filled.GetCustomers(), nullptr);
  EXPECT_EQ(filled.GetEntries(), nullptr);
  EXPECT_EQ(filled.GetPreferences(), nullptr);
  EXPECT_EQ(filled.GetInvoices(), nullptr);
  EXPECT_TRUE(filled.GetEntryInvoiceRelations().isEmpty());
}

TEST_F(ImportTest, BaseHooksEmptyTheirListsOnly) {
  Connection& conn = SourceConnection(MakeSource());
  ImportMappingWX mapping(question);
  mapping.ReadCustomers(conn);
  ASSERT_NE(mapping.GetCustomers(), nullptr);
  // The qualified name calls the base class's version in place of the override, on an object the
  // override has already filled. That shows what the base hook clears: the customers go, while the
  // contacts and discounts made by the same read stay.
  mapping.ImportMapping::ReadCustomers(conn);
  EXPECT_EQ(mapping.GetCustomers(), nullptr);
  EXPECT_EQ(Items(mapping.GetContacts()).size(), 4u) << "contacts stay";
  EXPECT_EQ(Items(mapping.GetDiscounts()).size(), 2u) << "discounts stay";
  mapping.ImportMapping::ReadPreferences(conn);
  // Unlike the list hooks, this one leaves an object behind, but with no settings in it.
  ASSERT_NE(mapping.GetPreferences(), nullptr);
  QStringList names, values;
  mapping.GetPreferences()->GetMultiple(QString(), names, values);
  EXPECT_TRUE(names.isEmpty());
  mapping.ImportMapping::ReadFrequentItems(conn);
  mapping.ImportMapping::ReadTaxRate(conn);
  EXPECT_TRUE(question.asked.isEmpty());
}

TEST_F(ImportTest, CustomersAreNumberedInRowOrderWithAddressAndDiscount) {
  ImportMappingWX mapping(question);
  mapping.ReadCustomers(SourceConnection(MakeSource()));
  const auto customers = Items(mapping.GetCustomers());
  ASSERT_EQ(customers.size(), 4u);
  struct Case {
    const char* id;
    const char* name;
    const char* billing;
    const char* card;
  } cases[] = {{"1", "Acme", "EMAIL", "4111111111111111"},
               {"2", "O'Brien", "PAPER", ""},
               {"3", "Zed Co", "PAPER", ""},
               {"4", "Neg", "PAPER", ""}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(customers[i]->CustomerID, cases[i].id);
    EXPECT_EQ(customers[i]->CustomerName, cases[i].name);
    EXPECT_EQ(customers[i]->PreferredBilling, cases[i].billing);
    EXPECT_EQ(customers[i]->CreditCardNbr, cases[i].card);
    EXPECT_EQ(customers[i]->EntryMode, "CREDITDEBIT");
    EXPECT_EQ(customers[i]->InvoiceCopies, 1);
    EXPECT_EQ(customers[i]->AutoBillCredit, "N");
    EXPECT_EQ(customers[i]->LastChildIDSelected, -1);
  }
  EXPECT_EQ(customers[1]->Notes, "Line one\nLine two");

  // Contacts and discounts: newest first, numbered in row order.
  const auto contacts = Items(mapping.GetContacts());
  ASSERT_EQ(contacts.size(), 4u);
  // Keyed by customer number because contacts run the other way round from customers: contacts[0]
  // is number 4 and belongs to customer 4, contacts[3] belongs to customer 1. Customer 2 has
  // nothing but a zip code, and customer 4 has no address at all.
  const std::map<QString, QString> addresses = {
      {"1", "1 Main St\nSpringfield, IL 62701"}, {"2", ",  12345"}, {"3", "9 Elm\nSuite 4\nBoston, MA 02101\nUSA"}, {"4", ""}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(contacts[i]->ContactID, 4 - int(i));
    EXPECT_EQ(contacts[i]->CustomerID, QString::number(4 - i));
    EXPECT_EQ(contacts[i]->Address, addresses.at(contacts[i]->CustomerID));
    EXPECT_EQ(contacts[i]->AddressType, 1);
    EXPECT_EQ(contacts[i]->Description, "Ship/Bill Address");
  }
  EXPECT_EQ(contacts[3]->ContactName, "Wile");
  EXPECT_EQ(contacts[3]->PhoneFax, "555-1001");
  const auto discounts = Items(mapping.GetDiscounts());
  ASSERT_EQ(discounts.size(), 2u) << "0, empty and negative make none";
  EXPECT_EQ(discounts[0]->DiscountID, 2);
  // Discounts are numbered by how many were made, not by customer, so customer 3 holds discount 2.
  EXPECT_EQ(discounts[0]->CustomerID, "3");
  EXPECT_EQ(discounts[0]->Description, "12.5% Discount");
  EXPECT_EQ(discounts[1]->DiscountID, 1);
  EXPECT_EQ(discounts[1]->Description, "10% Discount");
  EXPECT_DOUBLE_EQ(discounts[1]->Percentage, 10);
  EXPECT_EQ(discounts[1]->DefaultFlg, "Y");
}

TEST(ImportAddress, BuildsUpToFourLinesWithBothSeparators) {
  struct Case {
    QStringList parts;  // street, street2, city, state, zip, country
    QString address;
  } cases[] = {
      {{"", "", "", "", "", ""}, ""},
      {{"1 Main", "", "Town", "ST", "123", ""}, "1 Main\nTown, ST 123"},
      {{"", "", "", "", "123", ""}, ",  123"},
      {{"", "", "Town", "", "", ""}, "Town,  "},
      {{"", "Unit 2", "", "", "", "Peru"}, "Unit 2\nPeru"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ImportMappingWX::BuildAddress(c.parts[0], c.parts[1], c.parts[2], c.parts[3], c.parts[4], c.parts[5]),
              c.address);
  }
  // The source writes an apostrophe as the three characters ~}>, and each occurrence has to be
  // turned back.
  EXPECT_EQ(ImportMappingWX::FixOldString("O~}>Brien~}>s"), "O'Brien's");
}

TEST_F(ImportTest, SettingsMapOntoDefaults) {
  ImportMappingWX mapping(question);
  mapping.ReadPreferences(SourceConnection(MakeSource()));
  const Prefs& prefs = *mapping.GetPreferences();
  const std::pair<const char*, QString> expected[] = {
      {"address", "7 Side Rd\nDover, DE 19901\nUSA"},
      {"business name", "Acme Consulting"},
      {"due days", "15"},  // the later row of a name counts
      {"late fee", "2.5"},
      {"email username", "mailer"},
      {"email server", "smtp.acme.example"},
      {"gi invoice message", "Thank you"},
      {"backup before", "TRUE"},
      {"backup after", "FALSE"},
      {"confirm deletes", "FALSE"},  // the word yes is no number
      {"gi print invoice message", "TRUE"},
      {"currency", QString::fromUtf8("£")},
      {"entry mode last used", "0"},
      {"first time open", "TRUE"},  // not mapped: keeps its default
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(Setting(prefs, name), value) << name;
  const QString password = Setting(prefs, "email password");
  EXPECT_NE(password, "s3cret pass") << "never stored in the clear";
  // Checked by deciphering, which also shows that the import stores the password in the form the
  // program can read back.
  EXPECT_EQ(SharedLibrary::Decrypt(password), "s3cret pass");
}

TEST_F(ImportTest, EmptySettingsTableKeepsDefaultsAndAPrintableCurrency) {
  ImportMappingWX mapping(question);
  mapping.ReadPreferences(SourceConnection(MakeSource("Acme", "DELETE FROM preferences;")));
  const Prefs& prefs = *mapping.GetPreferences();
  EXPECT_EQ(Setting(prefs, "business name"), "");
  EXPECT_EQ(Setting(prefs, "address"), "");
  // With no row to read, each of these switches ends as FALSE rather than empty.
  for (const char* flag : {"backup before", "backup after", "confirm deletes", "gi print invoice message"}) {
    EXPECT_EQ(Setting(prefs, flag), "FALSE") << flag;
  }
  EXPECT_EQ(Setting(prefs, "currency"), "$");
  EXPECT_EQ(Setting(prefs, "email password"), "");
  EXPECT_EQ(Setting(prefs, "entry mode last used"), "0");

  // The codes are decimal Unicode code points. 128512 lies above 65535 and needs two UTF-16 units
  // in a QString. 31 is a control character, 55296 is the first surrogate and 1114112 is one past
  // the last code point, so none of them gives a symbol; neither do the empty text, 0 and a word.
  // An absent result lets the reader fall back to the dollar sign, as seen above with no settings.
  const std::pair<const char*, std::optional<QString>> currencies[] = {
      {"36", "$"}, {"163", QString::fromUtf8("£")}, {"128512", QString::fromUtf8("😀")}, {"", std::nullopt},
      {"0", std::nullopt}, {"31", std::nullopt}, {"abc", std::nullopt}, {"55296", std::nullopt},
      {"1114112", std::nullopt}};
  for (const auto& [code, symbol] : currencies) EXPECT_EQ(ImportMappingWX::CurrencySymbol(code), symbol) << code;
}

TEST_F(ImportTest, UsersGetEmptyPasswordsAndRowNumbers) {
  ImportMappingWX mapping(question);
  Connection& conn = SourceConnection(MakeSource());
  mapping.ReadUsers(conn);
  const auto users = Items(mapping.GetUsers());
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0]->UserID, 1);
  EXPECT_EQ(users[0]->UserName, "alice");
  EXPECT_EQ(users[0]->CreatedBy, "admin");
  EXPECT_EQ(users[1]->UserID, 2);
  EXPECT_EQ(users[1]->Password, "");
  EXPECT_TRUE(users[1]->Changed);

  // A table without rows leaves the list null, not a list with one blank user.
  ImportMappingWX none(question);
  none.ReadUsers(SourceConnection(MakeSource("Empty", "DELETE FROM users;")));
  EXPECT_EQ(none.GetUsers(), nullptr);
}

TEST_F(ImportTest, FrequentItemsAreSortedByTheAnswers) {
  ScriptFrequentAnswers();
  ImportMappingWX mapping(question);
  mapping.ReadFrequentItems(SourceConnection(MakeSource()));
  ASSERT_EQ(question.asked.size(), 5);
  EXPECT_EQ(question.asked[0],
            "Frequent Item Found:\n    Item = Consult, Amount = 0.1\nWhat category would you like this under in Tabrix?");
  EXPECT_TRUE(question.asked[1].contains("Item = Design, Amount = 75")) << "ordering decides";
  EXPECT_EQ(question.lastCaptions, QStringList({"Hour Rate", "Flat Rate", "Product", "No Import"}));

  const auto hours = Items(mapping.GetHourRates());
  // Two hourly answers plus the base rate make three. The imported rates take 1 and 2 in the order
  // they were asked about, and the base rate takes 2 + 1 = 3 although it stands first in the list.
  ASSERT_EQ(hours.size(), 3u);
  // The base rate heads the list under the number after the imported rates: 0 is "none".
  EXPECT_EQ(hours[0]->HourRateID, 3);
  EXPECT_EQ(hours[0]->HourRateName, "Base Hourly Rate");
  EXPECT_DOUBLE_EQ(hours[0]->HourRateAmount, 60);
  EXPECT_EQ(hours[1]->HourRateID, 1);
  EXPECT_EQ(hours[1]->HourRateName, "Consult");
  EXPECT_EQ(hours[2]->HourRateID, 2);
  const auto products = Items(mapping.GetProducts());
  ASSERT_EQ(products.size(), 1u);
  // Each kind counts for itself: Widget is the third hourly or product item to be sorted, yet it
  // is product 1.
  EXPECT_EQ(products[0]->ProductID, 1);
  EXPECT_DOUBLE_EQ(products[0]->UnitPrice, 5);
  const auto flats = Items(mapping.GetFlatRates());
  ASSERT_EQ(flats.size(), 1u);
  EXPECT_EQ(flats[0]->FlatRateName, "Design");
  EXPECT_DOUBLE_EQ(flats[0]->FlatRateAmt, 150);
  EXPECT_EQ(flats[0]->ActiveFlg, "Y");
}

TEST_F(ImportTest, ApplyToAllAndAClosedBoxAnswerTheRest) {
  struct Case {
    // Each answer is a letter and whether it applies to the rest. In the last case P makes a
    // product, the empty answer skips an item, the small p makes a second product, and f with true
    // makes flat rates of the fourth and fifth items without asking about the fifth. That gives 4
    // questions, 2 products and 2 flat rates.
    std::deque<FrequentItemChoice> script;
    int questions, products, flats, hours;  // hours include the base rate
  } cases[] = {
      {{{"P", true}}, 1, 5, 0, 1},
      {{{"", true}}, 1, 0, 0, 1},          // closed or "No Import" with Apply to All: nothing more
      {{}, 5, 0, 0, 1},                    // every box closed: nothing imported
      {{{"P", false}, {"", false}, {"p", false}, {"f", true}}, 4, 2, 2, 1},
  };
  const QString file = MakeSource();
  for (const Case& c : cases) {
    question.asked.clear();
    // Each case needs a fresh script and an empty record of questions, because the one question
    // object serves them all. The mapping is new each time, so no list carries over.
    question.answers = c.script;
    ImportMappingWX mapping(question);
    mapping.ReadFrequentItems(SourceConnection(file));
    EXPECT_EQ(question.asked.size(), c.questions);
    EXPECT_EQ(Items(mapping.GetProducts()).size(), size_t(c.products));
    EXPECT_EQ(Items(mapping.GetFlatRates()).size(), size_t(c.flats));
    EXPECT_EQ(Items(mapping.GetHourRates()).size(), size_t(c.hours));
    const auto products = Items(mapping.GetProducts());
    for (size_t i = 0; i < products.size(); ++i) EXPECT_EQ(products[i]->ProductID, int(i) + 1);
  }
  ImportMappingWX noRate(question);
  question.answers.clear();
  // The base rate comes from this setting. Without it, and with each box closed, there is no
  // hourly rate at all and the list stays null.
  noRate.ReadFrequentItems(SourceConnection(MakeSource("NoRate", "DELETE FROM preferences WHERE prefname = 'PrefHourRate';")));
  EXPECT_EQ(noRate.GetHourRates(), nullptr);
}

// Runs the four readers in the order they depend on one another. Entries look up their customers,
// discounts and rates, so those have to be read first; invoices are built from the links that
// reading the entries collects, so they come last. The frequent-item answers are refilled at the
// start, because reading uses them up.
class ImportEntriesTest : public ImportTest {
protected:
  void Read(const QString& file) {
    ScriptFrequentAnswers();
    Connection& conn = SourceConnection(file);
    mapping.ReadCustomers(conn);
    mapping.ReadFrequentItems(conn);
    mapping.ReadEntries(conn);
    mapping.ReadInvoices(conn);
  }
  ImportMappingWX mapping{question};
};

TEST_F(ImportEntriesTest, ChargesAndPaymentsFindTheirItemsDiscountsAndTaxes) {
  SharedLibrary::TestMode = true;
  Read(MakeSource());
  // The final sum is total + discount + tax, with the discount held as a negative number and the
  // tax taken after it. Worked example: 200 - 20 = 180, 5% of that is 9, which gives 189. Logo:
  // 150 - 15 = 135, 7% is 9.45, which gives 144.45. The highest number in the table is 40, so the
  // two replaced numbers are 41 and 42 in read order; as 40 belongs to the row read last, the
  // highest must be known before the first row is handled.
  struct Case {
    const char* description;
    int id;
    const char* payment;
    double total, discount, tax, final;
    int hourRate, product, flatRate;
    const char* manual;
  } cases[] = {
      {"Cheque", 12, "Y", -40, 0, 0, -40, 0, 0, 0, ""},
      {"Worked example", 10, "N", 200, -20, 9, 189, 0, 0, 0, "Misc"},
      {"Logo", 11, "N", 150, -15, 9.45, 144.45, 2, 0, 0, ""},
      // hours 0: no hourly rate, the flat rate of that name and amount; its own number 0 is
      // replaced by one above every number of the table
      {"Flat design", 41, "N", 150, -15, 0, 135, 0, 0, 1, ""},
      // 3 x 0.1 is not 0.3 in doubles; the duplicate number 12 is replaced
      {"Three tenths", 42, "N", 0.3, -0.03, 0.02, 0.29, 0, 0, 0, "Consult"},  // tax 0.0216 to the cent
      {"Not a payment", 13, "N", 40, -4, 0, 36, 0, 0, 0, "Payment Received"},
      {"Joe's widgets", 20, "N", 10, 0, 0.7, 10.7, 0, 1, 0, ""},
      {"Paid", 40, "Y", -25, 0, 0, -25, 0, 0, 0, ""},
  };
  const auto entries = Items(mapping.GetEntries());
  ASSERT_EQ(entries.size(), std::size(cases)) << "the orphan is dropped";
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.description);
    const Entry* e = entries[i];
    // Compared first because it shows which row this is; if the order were wrong, the figures
    // below would be checked against another row.
    EXPECT_EQ(e->Description, c.description) << "read order";
    EXPECT_EQ(e->EntryID, c.id);
    EXPECT_EQ(e->PaymentRcvdFlg, c.payment);
    EXPECT_NEAR(e->EntryTotal, c.total, 1e-9);
    EXPECT_NEAR(e->DiscountTotal, c.discount, 1e-9);
    EXPECT_NEAR(e->TaxTotal, c.tax, 1e-9);
    EXPECT_NEAR(e->FinalTotal, c.final, 1e-9);
    EXPECT_EQ(e->HourRateID, c.hourRate);
    EXPECT_EQ(e->ProductID, c.product);
    EXPECT_EQ(e->FlatRateID, c.flatRate);
    EXPECT_EQ(e->FlatRateManualDesc, c.manual);
    EXPECT_TRUE(e->Importing);
    EXPECT_EQ(e->PaidFlg, "N");
  }
  EXPECT_EQ(entries[1]->TaxTotal, 9) << "(1.05 - 1) x 100 is just above 5; its tax is 9.00 to the cent";
  EXPECT_DOUBLE_EQ(entries[2]->Hours, 2);
  EXPECT_DOUBLE_EQ(entries[6]->Quantity, 2);
  EXPECT_EQ(entries[0]->Cust->CustomerID, "1") << "names match ignoring case";
  EXPECT_EQ(entries[6]->Cust->CustomerID, "2") << "O~}>brien is O'Brien";
  EXPECT_EQ(entries[0]->DiscountPtr, nullptr) << "a payment takes no discount";
  // Logo's customer is Acme, whose 10% discount is number 1 and gives the -15 in the table above.
  EXPECT_EQ(entries[2]->DiscountID, 1);
  EXPECT_EQ(entries[0]->EntryDate->Day(), 7);

  const auto taxes = Items(mapping.GetTaxes());
  ASSERT_EQ(taxes.size(), 3u) << "one per distinct rate, 1.07 shared";
  // Taxes are numbered as they are first met, and the newest heads the list, so the numbers run 3,
  // 2, 1. Logo and Joe's widgets share the 7% tax, which is number 2.
  EXPECT_EQ(taxes[0]->TaxID, 3);
  // The rates are computed in doubles and stay so; their names carry no rounding noise.
  QStringList names;
  for (const auto* tax : taxes) names << tax->TaxName;
  names.sort();
  EXPECT_EQ(names, QStringList({"Tax Rate: 5%", "Tax Rate: 7%", "Tax Rate: 8%"}));
  EXPECT_EQ(taxes[1]->TaxID, 2);
  EXPECT_EQ(taxes[2]->TaxID, 1);
  EXPECT_EQ(taxes[2]->DefaultFlg, "N");
  EXPECT_EQ(entries[6]->TaxPtr->TaxID, 2);

  const auto logs = Items(mapping.GetTimeLogs());
  ASSERT_EQ(logs.size(), 3u) << "none for payments and 00:00:00 with blanks";
  // Time logs also run newest first. A log starts at midnight and ends after the time worked, so
  // 2:15 of work ends at hour 2, minute 15. An explicit 00:00 still makes a log, whose two ends
  // are equal.
  EXPECT_EQ(logs[0]->EntryTimeLogID, 3);
  EXPECT_EQ(logs[0]->EntryID, 20);
  EXPECT_EQ(logs[0]->StartDateTime, logs[0]->EndDateTime) << "00:00";
  // The log carries the replaced number 42, not the duplicate 12 from the source, or it would hang
  // on the cheque.
  EXPECT_EQ(logs[1]->EntryID, 42);
  EXPECT_EQ(logs[1]->EndDateTime->Hour(), 2);
  EXPECT_EQ(logs[1]->EndDateTime->Minute(), 15);
  EXPECT_EQ(logs[1]->StartDateTime->Hour(), 0);
  EXPECT_EQ(logs[2]->EntryID, 11);
  EXPECT_EQ(logs[2]->EndDateTime->Minute(), 30);

  // Each link reads invoice:entry, in the order the entries were read. Logo names two invoices and
  // so gives 101:11 and 102:11, and the entry renumbered to 42 is linked under its new number.
  EXPECT_EQ(mapping.GetEntryInvoiceRelations(),
            QStringList({"101:10", "101:11", "102:11", "102:42", "103:20", "103:40"}));
  const auto invoices = Items(mapping.GetInvoices());
  ASSERT_EQ(invoices.size(), 3u);
  // Invoice 103 links entry 20 of customer 2 and then entry 40 of customer 3; the last one
  // decides, so its customer is 3.
  const std::pair<int, const char*> expected[] = {{101, "1"}, {102, "1"}, {103, "3"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(invoices[i]->InvoiceID, expected[i].first);
    EXPECT_EQ(invoices[i]->CustomerID, expected[i].second) << "the customer of the last link's entry";
  }
  const QString log = DebugLog();
  EXPECT_TRUE(log.contains("Could not find customer to attach entry to (orphaned)!\n"));
  EXPECT_TRUE(log.contains(": " "    Customer = Ghost\n"));
  EXPECT_TRUE(log.contains(": " "    Entry    = 2008 03 01 09 00 00, Lost's\n"));
}

// The import stores its entries as one list; wherever the store is refused, the outcome is
// the one each entry's own Create gave: the same messages, rows, links and balances. With
// nothing in the way the rows go in the order of their numbers (not the source's), the links
// in the source's; a trigger or a link left makes the list go entry by entry.
TEST_F(ImportEntriesTest, AStoredListEndsAsEachEntrysOwnCreateDid) {
  SharedLibrary::TestMode = true;
  Read(MakeSource());
  // Both tables have an entry_id column, so one trigger text can refuse entry 20 either at its own
  // row or at its tax link.
  const auto refuse = [](const char* table) {
    return QString("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.entry_id = 20 "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(table);
  };
  const struct {
    const char* name;
    QString sql;  // run on the target before the entries are stored
    bool refused;
    QStringList shown;
    bool storesEntry20;  // the refused one, last of the list
  } cases[] = {
      {"nothing refused", "", false, {}, true},
      {"an entry's row", refuse("entry"), true, {"Database Error: Could not create Entry\n\nrefused"}, false},
      // the row stays, its links go
      {"a tax link", refuse("tax_relation"), true, {"Could not create the entry tax assocation"}, true},
      // links left under the numbers of a taxed and an untaxed entry are cleared
      {"links left before", "INSERT INTO tax_relation (entry_id, tax_id) VALUES (20, 9), (12, 9)", false, {}, true},
  };
  // Counts over both loops, so each of the eight stores gets a database name of its own and starts
  // without rows from an earlier one.
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString rows[2];
    QStringList shown[2];
    bool stored[2] = {true, true};
    // Way 0 stores the entries one at a time and sets the pattern; way 1 stores the same list in
    // one call. The comparisons after the loop hold the second against the first.
    for (int way = 0; way < 2; ++way) {
      const auto target = NewDatabase(QString("Target %1").arg(++made));
      // The customer and balance calls below take no database, so the target has to be set before
      // them. It is cleared again before the target closes.
      ImportLibrary::SetConnectionController(target);
      ASSERT_TRUE(ImportLibrary::SaveCustomers(mapping.GetCustomers()));
      if (!c.sql.isEmpty()) SqliteOn(target->DatabaseFile(), c.sql);
      // Messages pile up through the whole test; only those after this point belong to the current
      // way.
      const size_t before = messages->shown.size();
      if (way == 0) {
        // Stops at the first refusal, so entry 40, which follows 20 in the list, is not tried.
        // SaveEntries must leave the same rows behind.
        for (Entry* e = mapping.GetEntries(); e && stored[0]; e = e->NextPtr.get()) stored[0] = e->Create(target);
        // Create leaves the balances to this call, which is made only when the whole list was
        // stored. SaveEntries has to reach the same balances on its own.
        if (stored[0]) ImportLibrary::UpdateCustomerBalances(mapping.GetEntries());
      } else {
        stored[1] = ImportLibrary::SaveEntries(mapping.GetEntries());
      }
      shown[way] = messages->Texts().mid(static_cast<int>(before));
      ImportLibrary::SetConnectionController(nullptr);
      target->Close();
      // Takes the column names from the table itself, so a new column is compared without a change
      // here. The quotes keep a name that is also an SQL keyword usable, and time_stamp is left
      // out so that the two ways need not agree on it.
      const QString columns = SqliteOn(target->DatabaseFile(),
                                       "SELECT group_concat('\"' || name || '\"', ', ') FROM pragma_table_info('entry') "
                                       "WHERE name <> 'time_stamp'");
      rows[way] = SqliteOn(target->DatabaseFile(), "SELECT " + columns + " FROM entry ORDER BY rowid") + "\n" +
                  SqliteOn(target->DatabaseFile(), "SELECT entry_id, tax_id FROM tax_relation ORDER BY rowid") + "\n" +
                  SqliteOn(target->DatabaseFile(), "SELECT customer_id, current_balance FROM customer ORDER BY rowid");
    }
    EXPECT_EQ(stored[0], !c.refused);
    EXPECT_EQ(stored[1], stored[0]);
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_EQ(rows[1], rows[0]);
    EXPECT_EQ(shown[1], c.shown) << "the refusal is reported";
    // The line break in front keeps a number that merely ends in 20 from matching. The bar after
    // the 2 keeps a tax link "20|2" from matching, since that line ends there.
    EXPECT_EQ(rows[1].contains("\n20|2|"), c.storesEntry20);
  }
}

TEST_F(ImportEntriesTest, EmptyEntriesMakeNothingAndALinkWithoutEntryAnEmptyCustomer) {
  Read(MakeSource("Acme", "DELETE FROM entries;"));
  EXPECT_EQ(mapping.GetEntries(), nullptr);
  EXPECT_EQ(mapping.GetTaxes(), nullptr);
  EXPECT_EQ(mapping.GetInvoices(), nullptr);
  // The getter hands out the list itself, so this plants a link to entry 99, which was never read.
  // The invoice is made all the same, with an empty customer.
  mapping.GetEntryInvoiceRelations().append("7:99");
  mapping.ReadInvoices(SourceConnection(MakeSource("Other")));
  ASSERT_NE(mapping.GetInvoices(), nullptr);
  EXPECT_EQ(mapping.GetInvoices()->InvoiceID, 7);
  EXPECT_EQ(mapping.GetInvoices()->CustomerID, "");
}

TEST_F(ImportEntriesTest, AMissingColumnEndsTheReadWithTheNilObjectFailure) {
  ScriptFrequentAnswers();
  Connection& conn = SourceConnection(MakeSource("Acme", "ALTER TABLE entries DROP COLUMN taxrate;"));
  mapping.ReadCustomers(conn);
  mapping.ReadFrequentItems(conn);
  EXPECT_THROW(mapping.ReadEntries(conn), platform::NilObjectException);
  EXPECT_EQ(mapping.GetEntries(), nullptr) << "nothing of the failed read is kept";

  // The discount is made before the phone column is looked up, so the first customer's discount is
  // already in its list when the read fails. The customers themselves are handed over only by a
  // read that finishes.
  ImportMappingWX customers(question);
  Connection& noPhone = SourceConnection(MakeSource("B", "ALTER TABLE customer DROP COLUMN phone;"));
  EXPECT_THROW(customers.ReadCustomers(noPhone), platform::NilObjectException);
  EXPECT_EQ(customers.GetCustomers(), nullptr);
  EXPECT_EQ(Items(customers.GetDiscounts()).size(), 1u) << "the discount made before the failing column stays";
}

// A source's statements (every customer read, every entry sorted) run beside the event loop:
// while a row is handed over, an event posted before the statement is handled. Run on this
// thread, the statement would hold the event until it ended.
TEST_F(ImportTest, ASourcesStatementsLeaveTheEventLoopAnswering) {
  Connection& conn = SourceConnection(MakeSource());
  for (const char* sql : {"SELECT * FROM customer", "SELECT * FROM entries ORDER BY businessname, thedate, amount desc"}) {
    SCOPED_TRACE(sql);
    // Atomic because the event loop sets it while the row callback, on another thread, is waiting
    // for it.
    std::atomic<bool> handled = false;
    // Queued before the query starts, so it can run only if this thread goes back to its event
    // loop while the query is under way.
    QTimer::singleShot(0, [&handled] { handled = true; });
    std::optional<bool> answeredDuringRow;  // at the first row
    const int rows = conn.QueryEach(QString::fromLatin1(sql), {}, [&](const platform::SelectRow&) {
      if (answeredDuringRow) return;
      // Holds the first row back for up to 5 seconds, in steps of 5 ms, and stops waiting once the
      // event is handled. If the callback ran on the event loop's thread, this wait would block
      // the event and end with false.
      for (int waited = 0; waited < 5000 && !handled; waited += 5) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      answeredDuringRow = handled.load();
    });
    EXPECT_GT(rows, 0);
    // The value is empty if no row ever came, so this also fails when the callback was not called.
    EXPECT_EQ(answeredDuringRow, true);
  }
}

// A quit or Ctrl+"." during a long read ends it between two rows: the list holds the rows read
// before the request, and the rest are not read.
TEST_F(ImportEntriesTest, AStopEndsTheLongReadsBetweenTwoRows) {
  ScriptFrequentAnswers();
  Connection& conn = SourceConnection(MakeSource());
  // The test function is asked once per row. With 2 it says no twice and yes the third time, so
  // two rows are kept. The count sits behind a shared pointer so that copies of the function go on
  // with the same number.
  const auto stopAfter = [](int rows) {
    auto asked = std::make_shared<int>(0);
    platform::SetUserCancelledTest([asked, rows] { return ++*asked > rows; });
  };
  stopAfter(2);
  mapping.ReadCustomers(conn);
  // The stop test stays in force until it is replaced; left in place, it would end the reads below
  // as well.
  platform::SetUserCancelledTest(nullptr);
  EXPECT_EQ(Items(mapping.GetCustomers()).size(), 2u) << "of 4";

  // The stopped read left two customers, and entries of the others would be dropped as orphans, so
  // the customers are read in full again.
  mapping.ReadCustomers(conn);
  mapping.ReadFrequentItems(conn);
  stopAfter(3);
  mapping.ReadEntries(conn);
  platform::SetUserCancelledTest(nullptr);
  EXPECT_EQ(Items(mapping.GetEntries()).size(), 3u);
  mapping.ReadEntries(conn);
  EXPECT_GT(Items(mapping.GetEntries()).size(), 3u) << "unstopped, the fixture has more";
}

// Entries read a run at a time are those of the whole read (numbers made for rows without
// one or with a taken one, orphans, taxes, time logs, links, invoices' customers), handed on
// in the same order, and no run holds more rows than its bound; a store that refuses a run
// ends the read there.
TEST_F(ImportEntriesTest, EntriesReadInRunsAreTheWholeReadsAndNoRunHoldsMoreThanItsBound) {
  // Adds 120 customers and 700 entries with awkward rows spread among them. Each 11th entry has
  // number 0, and those with remainder 1 share numbers because i / 50 drops the fraction: i = 1,
  // 12, 23, 34 and 45 all get 5000. Each 17th belongs to nobody, which makes 41 orphans, and each
  // 7th is a payment in brackets. Each 3rd names two invoices, and 3000 + i % 40 comes back after
  // 40 rows, so one invoice gathers entries from several runs.
  const QString source = MakeSource(
      "Runs",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120) "
      "INSERT INTO customer (businessname, discount, street, city, state, zipcode, billbyemail) "
      "SELECT 'Cust ' || i, CASE i % 4 WHEN 0 THEN '10' ELSE '0' END, '1 St', 'Town', 'ST', '1', 'N' FROM n;"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700) "
      "INSERT INTO entries SELECT printf('2009 %02d %02d 09 00 00', i % 12 + 1, i % 28 + 1), "
      "CASE i % 11 WHEN 0 THEN 0 WHEN 1 THEN 5000 + i / 50 ELSE 5000 + i END, "
      "CASE i % 17 WHEN 0 THEN 'Nobody' ELSE 'Cust ' || (i % 120 + 1) END, "
      "CASE i % 7 WHEN 0 THEN '(12.50)' ELSE (i % 50 + 10) || '' END, "
      "CASE i % 7 WHEN 0 THEN 'Payment Received' ELSE CASE i % 3 WHEN 0 THEN 'Design' ELSE 'Consult' END END, '', "
      "i % 4, CASE i % 5 WHEN 0 THEN '01:30:00' ELSE '' END, CASE i % 4 WHEN 0 THEN 1 WHEN 1 THEN 1.05 "
      "WHEN 2 THEN 1.07 ELSE 1.08 END, 'Work ' || i, 'bob', "
      "CASE i % 3 WHEN 0 THEN (2000 + i / 9) || ' ' || (3000 + i % 40) ELSE '' END FROM n;");
  // Turns the compared fields into one text, so two reads can be matched after the objects of one
  // are gone. A missing customer shows as "-" and a missing tax as 0.
  const auto entryText = [](const Entry& e) {
    return QString("%1 %2 %3 %4 %5 %6/%7/%8/%9 %10 %11 %12 %13 %14")
        .arg(e.EntryID)
        .arg(e.Cust ? e.Cust->CustomerID : "-", SharedLibrary::DateToText(e.EntryDate), e.Description, e.PaymentRcvdFlg)
        .arg(e.EntryTotal)
        .arg(e.DiscountTotal)
        .arg(e.TaxTotal)
        .arg(e.FinalTotal)
        .arg(e.HourRateID)
        .arg(e.ProductID)
        .arg(e.FlatRateID)
        .arg(e.FlatRateManualDesc)
        .arg(e.TaxPtr ? e.TaxPtr->TaxID : 0);
  };
  const auto logText = [](const EntryTimeLog& l) {
    return QString("%1 %2 %3 %4")
        .arg(l.EntryTimeLogID)
        .arg(l.EntryID)
        .arg(SharedLibrary::DateToText(l.StartDateTime), SharedLibrary::DateToText(l.EndDateTime));
  };
  const auto invoicesText = [](const ImportMappingWX& m) {
    QStringList texts;
    for (const Invoice* i = m.GetInvoices(); i; i = i->NextPtr.get()) texts << QString("%1:%2").arg(i->InvoiceID).arg(i->CustomerID);
    return texts;
  };
  const auto taxesText = [](const ImportMappingWX& m) {
    QStringList texts;
    for (const Tax* t = m.GetTaxes(); t; t = t->NextPtr.get()) texts << QString("%1 %2").arg(t->TaxID).arg(t->TaxName);
    return texts;
  };

  // Counts the orphans too, because a row is held while it is read even if no entry comes of it.
  const size_t rows = SqliteOn(source, "SELECT count(*) FROM entries").toULongLong();
  Read(source);
  QStringList wholeEntries, wholeLogs;
  int highest = 0;
  for (const Entry* e : Items(mapping.GetEntries())) {
    wholeEntries << entryText(*e);
    highest = std::max(highest, e->EntryID);
  }
  for (const EntryTimeLog* l : Items(mapping.GetTimeLogs())) wholeLogs << logText(*l);
  // The whole read lists its logs newest first over the table, while each run starts a list of its
  // own. The order therefore differs, and both sides are sorted before comparing. Entries are not
  // sorted, as their order has to match.
  std::sort(wholeLogs.begin(), wholeLogs.end());
  ASSERT_GT(wholeEntries.size(), 600);
  ASSERT_GT(wholeLogs.size(), 50);
  EXPECT_EQ(mapping.MostEntriesHeld(), rows) << "read whole, every row is held";

  // Small against more than 700 rows, so shared numbers, taxes and invoices fall into different
  // runs and the mapping has to remember them from one run to the next.
  constexpr size_t kRun = 37;
  ImportMappingWX inRuns(question);
  // The whole read has used up the answers. Without a new script each box would count as closed,
  // and the entries would find no rates or products.
  ScriptFrequentAnswers();
  Connection& conn = SourceConnection(source);
  inRuns.ReadCustomers(conn);
  inRuns.ReadFrequentItems(conn);
  QStringList runEntries, runLogs;
  int runs = 0;
  // The mapping keeps no run, so the texts are taken inside the callback, while the objects are
  // certain to exist. Returning true asks for the next run.
  EXPECT_TRUE(inRuns.ReadEntriesInRuns(conn, kRun, [&](Entry* entries, EntryTimeLog* logs) {
    ++runs;
    const auto run = Items(entries);
    EXPECT_LE(run.size(), kRun);
    for (const Entry* e : run) runEntries << entryText(*e);
    for (const EntryTimeLog* l : Items(logs)) runLogs << logText(*l);
    EXPECT_EQ(inRuns.GetEntries(), nullptr) << "no run is kept by the mapping";
    return true;
  }));
  // By now no entries are held, so the customer of an invoice's last link has to come from what
  // the runs left noted.
  inRuns.ReadInvoices(conn);
  std::sort(runLogs.begin(), runLogs.end());
  // Rounds up, as a last run may be partly filled: 75 rows would give (75 + 36) / 37 = 3. Orphans
  // take up room in a run although they are not handed on.
  EXPECT_EQ(runs, int((rows + kRun - 1) / kRun));
  EXPECT_LE(inRuns.MostEntriesHeld(), kRun);
  EXPECT_EQ(runEntries, wholeEntries);
  EXPECT_EQ(runLogs, wholeLogs);
  EXPECT_EQ(inRuns.GetEntryInvoiceRelations(), mapping.GetEntryInvoiceRelations());
  EXPECT_EQ(invoicesText(inRuns), invoicesText(mapping));
  EXPECT_EQ(taxesText(inRuns), taxesText(mapping));
  EXPECT_EQ(inRuns.GetTimeLogs(), nullptr);
  EXPECT_EQ(inRuns.HighestHandedOnEntryID(), highest);
  // Log numbers go on from run to run without gaps, so the highest one equals the number of logs.
  EXPECT_EQ(inRuns.HighestHandedOnTimeLogID(), int(wholeLogs.size()));

  // A run refused: nothing after it is read or handed on.
  ImportMappingWX refused(question);
  ScriptFrequentAnswers();
  refused.ReadCustomers(conn);
  refused.ReadFrequentItems(conn);
  int handed = 0;
  // Answers true for runs 1 and 2 and false for run 3. The count staying at 3 shows that no fourth
  // run was handed on, and the false result tells the caller that the read was cut short.
  EXPECT_FALSE(refused.ReadEntriesInRuns(conn, kRun, [&](Entry*, EntryTimeLog*) { return ++handed < 3; }));
  EXPECT_EQ(handed, 3);
}
