/*
 * Checks how entries, and the projects and customers holding them, are read back from the
 * database. Rows are written through the fixture or plain SQL, loaded singly or as a list, and
 * compared with what was stored. For lists, Attached turns an entry and its records into one line;
 * Listed gives those lines for a loaded list and OneByOne for the same entries read separately,
 * both followed by the messages shown. Equal results mean that sharing reads across a list changes
 * neither the data nor the reports. Further tests cover period limits, customer lists and open
 * projects.
 */
#include "app/DateText.h"
#include "app/Prefs.h"
#include "records/Discount.h"
#include "records/EntryChildRows.h"
#include "records/EntrySupport.h"
#include "records/EntryTimeLog.h"
#include "records/FlatRate.h"
#include "records/HourRate.h"
#include "records/Invoice.h"
#include "records/Product.h"
#include "records/Recurring.h"
#include "records/SalesRep.h"
#include "tests/records/ProjectEntryFixture.h"

namespace {

using EntryRead = ProjectEntryTest;

// Everything a list's load attaches to an entry, as one line.
QString Attached(const Entry& e) {
  // Puts a record's kind in front of its identifier, name and amount, so that a record attached to
  // the wrong pointer shows up in the comparison.
  const auto record = [](const char* kind, int id, const QString& name, double amount) {
    return QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(kind)).arg(id).arg(name).arg(amount);
  };
  QStringList taxes;
  // Naming the member through EntryProbe gives access to it, yet the pointer's type belongs to
  // Entry, so it also works on list items that are not EntryProbe objects.
  for (int tax : e.*(&EntryProbe::TaxAppliedArray)) taxes << QString::number(tax);
  // The tax part is there even when no tax is applied, which gives "taxes " with nothing after it.
  // The parts below appear when their record is attached.
  QStringList parts{QString::number(e.EntryID), QStringLiteral("taxes ") + taxes.join(',')};
  if (const auto& d = e.DiscountPtr) parts << record("discount", d->DiscountID, d->Description, d->Percentage);
  if (const auto& r = e.SalesRepPtr) parts << record("rep", r->SalesRepID, r->SalesRepName, r->CommissionPct);
  if (const auto& f = e.FlatRatePtr) parts << record("flat", f->FlatRateID, f->FlatRateName, f->FlatRateAmt);
  if (const auto& h = e.HourRatePtr) parts << record("rate", h->HourRateID, h->HourRateName, h->HourRateAmount);
  if (const auto& p = e.ProductPtr) parts << record("product", p->ProductID, p->ProductName, p->UnitPrice);
  for (const EntryTimeLog* log = e.TimeLogPtr.get(); log; log = log->NextPtr.get()) {
    // A log without an end still has an EndDateTime object, with a total of zero seconds or less,
    // so the value has to be tested and not the pointer.
    const bool ended = log->EndDateTime->TotalSeconds() > 0;
    parts << QStringLiteral("log %1 %2-%3")
                 .arg(log->EntryTimeLogID)
                 .arg(SharedLibrary::DateToText(log->StartDateTime),
                      ended ? SharedLibrary::DateToText(log->EndDateTime) : QStringLiteral("open"));
  }
  if (const auto& r = e.RecurringPtr) {
    parts << QStringLiteral("every %1 from %2").arg(r->RecurEveryNDays).arg(SharedLibrary::DateToText(r->StartDate));
  }
  return parts.join(" | ");
}

// The list's entries each given its taxes and records by its own statements, as before lists
// loaded a record once for all their entries; the messages shown meanwhile follow.
QStringList OneByOne(const Entry* list, const std::shared_ptr<ConnectionController>& ctrl,
                     testsupport::ScopedMessages& messages) {
  // Marks where the messages stood, so that those of an earlier load are not counted as this
  // function's own.
  const int before = messages->Texts().size();
  QStringList lines;
  for (const Entry* item = list; item; item = item->NextPtr.get()) {
    // A fresh object takes over nothing but identifiers. Whatever Attached then shows was read by
    // the two calls below and not copied from the list.
    EntryProbe alone;
    alone.EntryID = item->EntryID;
    alone.DiscountID = item->DiscountID;
    alone.SalesRepID = item->SalesRepID;
    alone.FlatRateID = item->FlatRateID;
    alone.HourRateID = item->HourRateID;
    alone.ProductID = item->ProductID;
    // Taxes are read before the supporting records. The order matters, because messages are
    // compared by position and a failed tax read is expected ahead of the others.
    alone.FillAppliedTaxesArray(alone.EntryID, ctrl);
    alone.AttachSupportingInfo(&alone, ctrl);
    lines << Attached(alone);
  }
  return lines + messages->Texts().mid(before);
}

// The list's entries as loaded, then the messages shown since before.
QStringList Listed(const Entry* list, testsupport::ScopedMessages& messages, int before) {
  QStringList lines;
  for (const Entry* item = list; item; item = item->NextPtr.get()) lines << Attached(*item);
  // The caller passes the mark, because the list was loaded before this function runs and the
  // load's messages belong to the result.
  return lines + messages->Texts().mid(before);
}

TEST_F(EntryRead, LoadAttachesProjectCustomerSupportingRecordsAndTaxes) {
  Sqlite("INSERT INTO hour_rate (hour_rate_id, hour_rate_name, hour_rate_amount) VALUES (3, 'Design', 80)");
  // The two entries differ in project, customer, taxes, time log and schedule, so that loading the
  // second into the same object shows whether anything of the first stays behind.
  auto project = NewProject("C1");
  auto first = NewEntry("C1", project, 10);
  first->TaxSet(7);
  first->TaxSet(9);
  ASSERT_TRUE(first->Save());
  auto second = NewEntry("C2", nullptr, 20);
  second->TaxSet(4);
  ASSERT_TRUE(second->Save());
  Sqlite(QStringLiteral("INSERT INTO recurring (entry_id, recur_every_n_days) VALUES (%1, 3)").arg(second->EntryID));
  // Plain SQL sets up what the test needs behind the objects' backs: a discount number without a
  // row, hours without a value and a time log without an end.
  Sqlite(QStringLiteral("UPDATE entry SET hour_rate_id = 3, discount_id = 8, hours = NULL WHERE entry_id = %1;"
                        "INSERT INTO entry_time_log VALUES (1, %1, '2009 03 02 09 00 00', '', NULL)")
             .arg(first->EntryID));

  EntryProbe entry;
  entry.TaxSet(3);
  // A discount that is gone is reported and leaves its pointer null, but the load as a whole still
  // succeeds. Hours stored as NULL read as 0.
  ASSERT_TRUE(entry.Load(first->EntryID));
  EXPECT_EQ(messages->Texts(), QStringList{"Discount with ID 8 was not found"});
  EXPECT_FALSE(entry.DiscountPtr);
  ASSERT_TRUE(entry.HourRatePtr);
  EXPECT_DOUBLE_EQ(entry.HourRatePtr->HourRateAmount, 80);
  EXPECT_EQ(entry.Hours, 0);
  ASSERT_TRUE(entry.Proj);
  EXPECT_EQ(entry.Proj->ProjectID, project->ProjectID);
  ASSERT_TRUE(entry.Cust);
  EXPECT_EQ(entry.Cust->CustomerName, "One");
  ASSERT_TRUE(entry.TimeLogPtr);
  EXPECT_LE(entry.TimeLogPtr->EndDateTime->TotalSeconds(), 0) << "no end recorded";
  EXPECT_EQ(SharedLibrary::DateToText(entry.EntryDate), "2009 03 31 10 00 00");
  EXPECT_EQ(entry.TaxAppliedArray, (std::vector<int>{7, 9})) << "a load replaces the taxes it held";
  EXPECT_FALSE(entry.RecurringPtr);

  // Reusing the object must drop the first entry's time log and taxes, although the second entry
  // has no log to put in place of the old one.
  ASSERT_TRUE(entry.Load(second->EntryID));
  EXPECT_EQ(entry.TaxAppliedArray, std::vector<int>{4});
  EXPECT_FALSE(entry.TimeLogPtr);
  ASSERT_TRUE(entry.RecurringPtr);
  EXPECT_EQ(entry.RecurringPtr->RecurEveryNDays, 3);

  // A load that finds no row reports it, returns false and leaves the object with the identifier
  // it had.
  EXPECT_FALSE(entry.Load(77));
  EXPECT_EQ(messages->Texts().last(), "Entry was not found to load (77)");
  EXPECT_EQ(entry.EntryID, second->EntryID);
}

// A list loads each rate, discount, representative and product once for all its entries; each
// entry must carry what its own statements give, and what they report comes in the same order.
TEST_F(EntryRead, AnInvoicesListCarriesWhatEachEntrysOwnReadsGive) {
  Sqlite("INSERT INTO hour_rate (hour_rate_id, hour_rate_name, hour_rate_amount) VALUES (3, 'Design', 80),"
         " (4, 'Build', 60);"
         "INSERT INTO sales_rep (sales_rep_id, sales_rep_name, commission_percent) VALUES (2, 'Ann', 5);"
         "INSERT INTO flat_rate (flat_rate_id, flat_rate_name, flat_rate_amt) VALUES (5, 'Visit', 45);"
         "INSERT INTO product (product_id, product_name, unit_price) VALUES (6, 'Cable', 2.5);"
         "INSERT INTO discount (discount_id, customer_id, discount_desc, percentage) VALUES (8, 'C1', 'Loyal', 10)");
  std::vector<int> ids;
  // The dates run backwards, so the list ordered by date is the reverse of ids. Totals are 10 to
  // 50 in creation order, and customers alternate between C1 and C2.
  for (const char* date : {"2009 03 05 00 00 00", "2009 03 04 00 00 00", "2009 03 03 00 00 00",
                           "2009 03 02 00 00 00", "2009 03 01 00 00 00"}) {
    ids.push_back(NewEntry(ids.size() % 2 ? "C2" : "C1", nullptr, 10.0 * (ids.size() + 1), date)->EntryID);
  }
  // Sets columns directly in the table, which also allows numbers that point at no row, such as
  // product 99 and rate 77.
  const auto set = [&](int k, const QString& columns) {
    Sqlite(QStringLiteral("UPDATE entry SET %1 WHERE entry_id = %2").arg(columns).arg(ids[k]));
  };
  set(0, "hour_rate_id = 3, discount_id = 8, sales_rep_id = 2");  // with taxes 9, 7 and three logs, two alike
  set(1, "hour_rate_id = 4, flat_rate_id = 5, product_id = 6");   // with tax 4 and a schedule
  // ids[2]: nothing hangs on it.
  set(3, "hour_rate_id = 3, product_id = 99");  // a product that is gone; tax 7, a log, a schedule
  set(4, "hour_rate_id = 77");                  // a rate that is gone
  // Tax 9 is inserted before 7 and is expected first, so the links keep their stored order. Logs
  // 11 and 10 start at the same time and are inserted in that order, yet 10 is expected first:
  // logs go by start, then by number. That puts 12, which starts at 9, ahead of both.
  Sqlite(QStringLiteral("INSERT INTO tax_relation (entry_id, tax_id) VALUES (%1, 9), (%1, 7), (%2, 4), (%3, 7);"
                        "INSERT INTO entry_time_log VALUES (11, %1, '2009 03 05 13 00 00', '2009 03 05 14 00 00', "
                        "NULL), (12, %1, '2009 03 05 09 00 00', '', NULL), (13, %3, '2009 03 02 08 00 00', '', NULL),"
                        " (10, %1, '2009 03 05 13 00 00', '2009 03 05 14 00 00', NULL);"
                        "INSERT INTO recurring (entry_id, start_date, recur_every_n_days) VALUES "
                        "(%2, '2009 04 01 00 00 00', 3), (%3, '2009 05 01 00 00 00', 7)")
             .arg(ids[0])
             .arg(ids[1])
             .arg(ids[3]));
  // Every entry on invoice 500; the fourth linked twice, so it is listed twice.
  for (int id : {ids[0], ids[1], ids[2], ids[3], ids[4], ids[3]}) {
    Sqlite(QStringLiteral("INSERT INTO entry_invoice (entry_id, invoice_id) VALUES (%1, 500)").arg(id));
  }

  // Taken before the load, because a list reports unreadable or unknown records while it is being
  // loaded.
  const int before = messages->Texts().size();
  const std::unique_ptr<Entry> list = Entry().GetAllByInvoice(500);
  ASSERT_TRUE(list);
  const QStringList listed = Listed(list.get(), messages, before);
  // OneByOne repeats the reads for the same six items, the doubled one included, so even the
  // number of repeated messages has to agree.
  EXPECT_EQ(listed, OneByOne(list.get(), ctrl, messages));
  // By date; the fourth entry twice. Written out, so that neither side passes by being empty.
  const auto line = [&](int k, const QString& attached) { return QString::number(ids[k]) + " | " + attached; };
  const QString fourth =
      "taxes 7 | rate 3 Design 80 | log 13 2009 03 02 08 00 00-open | every 7 from 2009 05 01 00 00 00";
  // Six lines come first, then the messages in list order: rate 77 from the earliest entry, then
  // product 99 twice because its entry is listed twice. A record that is not found is thus
  // reported for each listing.
  EXPECT_EQ(listed, (QStringList{line(4, "taxes "), line(3, fourth), line(3, fourth), line(2, "taxes "),
                                 line(1, "taxes 4 | flat 5 Visit 45 | rate 4 Build 60 | product 6 Cable 2.5 | "
                                         "every 3 from 2009 04 01 00 00 00"),
                                 line(0, "taxes 9,7 | discount 8 Loyal 10 | rep 2 Ann 5 | rate 3 Design 80 | "
                                         "log 12 2009 03 05 09 00 00-open | "
                                         "log 10 2009 03 05 13 00 00-2009 03 05 14 00 00 | "
                                         "log 11 2009 03 05 13 00 00-2009 03 05 14 00 00"),
                                 "Hour Rate with ID 77 was not found", "Product with ID 99 was not found",
                                 "Product with ID 99 was not found"}));

  // The same list from the time logs, schedules and tax links read once for all entries. With
  // those tables gone after that read, only the fourth entry's second listing runs its own
  // statements (its logs and schedule were taken by the first), and reports.
  {
    // Built before the list is loaded and passed on through EntrySupport, whose pointer to it
    // requires it to outlive the load.
    EntryChildRows childRows(ctrl);
    EntrySupport support(ctrl, &childRows);
    int mark = messages->Texts().size();
    // The temporary list lives until the whole statement ends, so the plain pointer stays valid
    // inside Listed. The load has also finished before Listed reads the messages.
    EXPECT_EQ(Listed(Entry().GetAllByInvoice(500, ctrl, &support).get(), messages, mark), listed);
    // Has to be built before the tables are renamed below; the results that follow show that its
    // rows were read by then.
    EntryChildRows takenBeforeTheDrop(ctrl);
    Sqlite("ALTER TABLE entry_time_log RENAME TO gone_log; ALTER TABLE recurring RENAME TO gone_schedule;"
           "ALTER TABLE tax_relation RENAME TO gone_taxes");
    EntrySupport late(ctrl, &takenBeforeTheDrop);
    mark = messages->Texts().size();
    const QStringList served = Listed(Entry().GetAllByInvoice(500, ctrl, &late).get(), messages, mark);
    QStringList expected = listed;
    // Index 2 is the second listing of the fourth entry. Its tax is still served from the rows
    // read earlier, while its log and schedule went to index 1 and can't be read again. The rate
    // comes from a table that is still in place.
    expected[2] = line(3, "taxes 7 | rate 3 Design 80");
    // Two more than before: the second listing fails once for its time logs and once for its
    // schedule. Both messages follow those for product 99, because later entries in the list
    // report nothing.
    ASSERT_EQ(served.size(), listed.size() + 2);
    EXPECT_EQ(served.first(listed.size()), expected);
    EXPECT_TRUE(served.at(listed.size()).startsWith("Database Error: Could not load Entry Time Logs for entry\n"));
    EXPECT_TRUE(served.at(listed.size() + 1).startsWith("Database Error: Could not load recurring entry info\n"));
    // The names are put back because the list for the invoice below reads these tables again.
    Sqlite("ALTER TABLE gone_log RENAME TO entry_time_log; ALTER TABLE gone_schedule RENAME TO recurring;"
           "ALTER TABLE gone_taxes RENAME TO tax_relation");
  }

  // An invoice made of the list counts and sums every listed entry.
  Invoice fromList;
  // The invoice takes the list over, so a new one is loaded for it. The fourth entry's 40 counts
  // twice, giving 6 entries and a sum of 190.
  fromList.CalculateNewInvoice(Entry().GetAllByInvoice(500), nullptr, false, 0);
  EXPECT_EQ(fromList.EntryCount, 6);
  EXPECT_EQ(fromList.TotalCurrent, 50 + 40 + 40 + 30 + 20 + 10);
}

// A table that cannot be read is reported for each entry, as the entries' own reads report it.
TEST_F(EntryRead, AListReportsAnUnreadableTableForEachEntryAsBefore) {
  const auto first = NewEntry("C1", nullptr, 10);
  NewEntry("C1", nullptr, 20);
  first->TaxSet(3);
  ASSERT_TRUE(first->Save());
  // Both entries refer to rate 3, and the tables are dropped after the last save, so the failures
  // arise in the reads alone.
  Sqlite("UPDATE entry SET hour_rate_id = 3; DROP TABLE hour_rate; DROP TABLE entry_time_log; DROP TABLE recurring");
  const int before = messages->Texts().size();
  const std::unique_ptr<Entry> list = Entry().GetAllByCustomer("C1");
  ASSERT_TRUE(list && list->NextPtr);
  const QStringList listed = Listed(list.get(), messages, before);
  EXPECT_EQ(listed, OneByOne(list.get(), ctrl, messages));
  // The rate that could not be read is read, and reported, again for the second entry.
  ASSERT_EQ(listed.size(), 8);
  EXPECT_TRUE(listed[0].endsWith("taxes 3"));
  EXPECT_TRUE(listed[2].startsWith("Database Error: Could not load Hour Rate info (ID)\n"));
  EXPECT_TRUE(listed[3].startsWith("Database Error: Could not load Entry Time Logs for entry\n"));
  EXPECT_TRUE(listed[4].startsWith("Database Error: Could not load recurring entry info\n"));
  // Two entry lines and three messages for each entry make eight. The last three must equal the
  // three before them, in the order of rate, time logs and schedule.
  EXPECT_EQ(listed.mid(5), listed.mid(2, 3));
}

// When a table cannot be read for all entries at once, each entry runs its own statements,
// which report it for each entry as before.
TEST_F(EntryRead, AnUnreadableTableLeavesEachEntryToItsOwnReads) {
  const auto first = NewEntry("C1", nullptr, 10);
  const auto second = NewEntry("C1", nullptr, 20);
  // The entries are linked to the invoice first; the three dropped tables are those EntryChildRows
  // otherwise serves.
  Sqlite(QStringLiteral("INSERT INTO entry_invoice (entry_id, invoice_id) VALUES (%1, 500), (%2, 500);"
                        "DROP TABLE entry_time_log; DROP TABLE recurring; DROP TABLE tax_relation")
             .arg(first->EntryID)
             .arg(second->EntryID));
  EntryChildRows childRows(ctrl);
  EntrySupport support(ctrl, &childRows);
  // Taken after both helpers are built, so the count below covers what loading the list reports
  // and nothing shown earlier.
  const int before = messages->Texts().size();
  const std::unique_ptr<Entry> list = Entry().GetAllByInvoice(500, ctrl, &support);
  ASSERT_TRUE(list && list->NextPtr);
  const QStringList listed = Listed(list.get(), messages, before);
  EXPECT_EQ(listed, OneByOne(list.get(), ctrl, messages));
  ASSERT_EQ(listed.size(), 8) << "taxes, time logs and schedule reported for each entry";
  EXPECT_TRUE(listed[2].startsWith("Database Error: Could not load entry's taxes\n"));
  EXPECT_TRUE(listed[3].startsWith("Database Error: Could not load Entry Time Logs for entry\n"));
  EXPECT_TRUE(listed[4].startsWith("Database Error: Could not load recurring entry info\n"));
  // The second entry's three messages repeat the first's, taxes before time logs before schedule,
  // which is also the order OneByOne reads them in.
  EXPECT_EQ(listed.mid(5), listed.mid(2, 3));
}

TEST_F(EntryRead, PeriodListAndPreviousBalanceMeetAtTheStartDate) {
  // An entry without a date belongs to the previous balance, as does the one a second before the
  // period starts: 1 + 10 = 11.
  NewEntry("C2", nullptr, 1, "");
  NewEntry("C2", nullptr, 10, "2009 02 28 23 59 59");
  NewEntry("C2", nullptr, 100, "2009 03 01 00 00 00");
  NewEntry("C2", nullptr, 1000, "2009 03 31 00 00 00");
  NewEntry("C1", nullptr, 5000, "2009 03 15 00 00 00");
  const QString from = QStringLiteral("2009 03 01 00 00 00");
  EXPECT_DOUBLE_EQ(Entry().CalculateSumByPreviousDate("C2", from), 11);
  // Both limits belong to the period, so the entries at midnight of the first and the last day are
  // listed. Balance and list together take in C2's four entries once each, 11 + 100 + 1000, and
  // C1's 5000 stays out.
  auto list = Entry().GetAllByDate("C2", from, "2009 03 31 00 00 00");
  ASSERT_TRUE(list);
  EXPECT_DOUBLE_EQ(list->FinalTotal, 100);
  ASSERT_TRUE(list->NextPtr);
  EXPECT_DOUBLE_EQ(list->NextPtr->FinalTotal, 1000);
  EXPECT_FALSE(list->NextPtr->NextPtr);
  // This list leaves the customer pointer unset, so code that walks it must not rely on Cust.
  EXPECT_FALSE(list->Cust);
  // A period without entries gives a null list and an unknown customer a sum of 0.
  EXPECT_FALSE(Entry().GetAllByDate("C2", "2009 04 01 00 00 00", "2009 05 01 00 00 00"));
  EXPECT_EQ(Entry().CalculateSumByPreviousDate("C9", from), 0);
}

TEST_F(EntryRead, CustomerListsComeThroughTheLinks) {
  auto early = NewProject("C1", "Early");
  auto late = NewProject("C1", "Late");
  // The start dates oppose each other on purpose: Late moves to 2010 and Early loses its date,
  // which sorts it first.
  late->StartDate = platform::Date(2010, 1, 1);
  late->HoursEstimated = 12;
  ASSERT_TRUE(late->Save());
  early->StartDate.reset();
  ASSERT_TRUE(early->Save());
  NewEntry("C1", late, 7);
  NewEntry("C2", nullptr, 8)->TaxSet(1);

  Customer projects;
  ASSERT_TRUE(projects.Load("C1", true));
  ASSERT_TRUE(projects.ProjectList);
  EXPECT_EQ(projects.ProjectList->ProjectName, "Early");
  // A project without entries has a null list, not an empty item.
  EXPECT_FALSE(projects.ProjectList->EntryList);
  const Project* second = projects.ProjectList->NextPtr.get();
  ASSERT_TRUE(second);
  ASSERT_TRUE(second->EntryList);
  EXPECT_DOUBLE_EQ(second->EntryList->FinalTotal, 7);

  // C2 has no project, so its entry is found on the customer itself.
  Customer entries;
  ASSERT_TRUE(entries.Load("C2", true));
  ASSERT_TRUE(entries.EntryList);
  EXPECT_DOUBLE_EQ(entries.EntryList->FinalTotal, 8);
}

TEST_F(EntryRead, OpenProjectItemsCarryTheirStoredValues) {
  // Pref is shared by the whole program. It is set here because the list of open projects depends
  // on a preference, and reset at the end so that later tests don't inherit it.
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->SetDefaultPreferences();
  auto zero = NewProject("C1", "Zero");
  auto owing = NewProject("C1", "Owing");
  owing->EndDate = platform::Date(2009, 6, 1);
  owing->HoursEstimated = 30;
  ASSERT_TRUE(owing->Save());
  ASSERT_TRUE(zero->Save());  // balance 0: closed
  // Must come after the save above, which closes a project with a zero balance. Setting the status
  // by SQL gives an open project that owes nothing, the case the preference decides.
  Sqlite(QStringLiteral("UPDATE project SET status = 'OPEN' WHERE project_id = %1").arg(zero->ProjectID));
  NewEntry("C1", owing, 50);

  // With the default preferences both projects are listed. Once "gi print zero balance" is FALSE,
  // the one with a balance of 50 remains.
  auto list = Project().GetAllByOpenProjects("C1");
  ASSERT_TRUE(list && list->NextPtr);
  SharedLibrary::Pref->Add("gi print zero balance", "FALSE");
  list = Project().GetAllByOpenProjects("C1");
  ASSERT_TRUE(list);
  EXPECT_FALSE(list->NextPtr);
  EXPECT_EQ(list->ProjectName, "Owing");
  EXPECT_DOUBLE_EQ(list->CurrentBalance, 50);
  EXPECT_EQ(list->HoursEstimated, 30);
  EXPECT_FALSE(list->EntryList);

  // The invoice run saves each item as invoiced: nothing it did not read is lost.
  list->SetToInvoiced = true;
  ASSERT_TRUE(list->Save());
  EXPECT_EQ(Sqlite(QStringLiteral("SELECT status, hours_estimated, start_date, end_date FROM project "
                                  "WHERE project_id = %1")
                       .arg(owing->ProjectID)),
            "INVOICED|30.0|2009 03 01 00 00 00|2009 06 01 00 00 00");
  SharedLibrary::Pref.reset();
}

}  // namespace
