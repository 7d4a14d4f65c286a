#include "app/DateText.h"
#include "app/Prefs.h"
#include "records/Discount.h"
#include "records/EntryTimeLog.h"
#include "records/HourRate.h"
#include "records/Recurring.h"
#include "tests/records/ProjectEntryFixture.h"

namespace {

using EntryRead = ProjectEntryTest;

TEST_F(EntryRead, LoadAttachesProjectCustomerSupportingRecordsAndTaxes) {
  Sqlite("INSERT INTO hour_rate (hour_rate_id, hour_rate_name, hour_rate_amount) VALUES (3, 'Design', 80)");
  auto project = NewProject("C1");
  auto first = NewEntry("C1", project, 10);
  first->TaxSet(7);
  first->TaxSet(9);
  ASSERT_TRUE(first->Save());
  auto second = NewEntry("C2", nullptr, 20);
  second->TaxSet(4);
  ASSERT_TRUE(second->Save());
  Sqlite(QStringLiteral("INSERT INTO recurring (entry_id, recur_every_n_days) VALUES (%1, 3)").arg(second->EntryID));
  Sqlite(QStringLiteral("UPDATE entry SET hour_rate_id = 3, discount_id = 8, hours = NULL WHERE entry_id = %1;"
                        "INSERT INTO entry_time_log VALUES (1, %1, '2009 03 02 09 00 00', '', NULL)")
             .arg(first->EntryID));

  EntryProbe entry;
  entry.TaxSet(3);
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

  ASSERT_TRUE(entry.Load(second->EntryID));
  EXPECT_EQ(entry.TaxAppliedArray, std::vector<int>{4});
  EXPECT_FALSE(entry.TimeLogPtr);
  ASSERT_TRUE(entry.RecurringPtr);
  EXPECT_EQ(entry.RecurringPtr->RecurEveryNDays, 3);

  EXPECT_FALSE(entry.Load(77));
  EXPECT_EQ(messages->Texts().last(), "Entry was not found to load (77)");
  EXPECT_EQ(entry.EntryID, second->EntryID);
}

TEST_F(EntryRead, PeriodListAndPreviousBalanceMeetAtTheStartDate) {
  NewEntry("C2", nullptr, 1, "");
  NewEntry("C2", nullptr, 10, "2009 02 28 23 59 59");
  NewEntry("C2", nullptr, 100, "2009 03 01 00 00 00");
  NewEntry("C2", nullptr, 1000, "2009 03 31 00 00 00");
  NewEntry("C1", nullptr, 5000, "2009 03 15 00 00 00");
  const QString from = QStringLiteral("2009 03 01 00 00 00");
  EXPECT_DOUBLE_EQ(Entry().CalculateSumByPreviousDate("C2", from), 11);
  auto list = Entry().GetAllByDate("C2", from, "2009 03 31 00 00 00");
  ASSERT_TRUE(list);
  EXPECT_DOUBLE_EQ(list->FinalTotal, 100);
  ASSERT_TRUE(list->NextPtr);
  EXPECT_DOUBLE_EQ(list->NextPtr->FinalTotal, 1000);
  EXPECT_FALSE(list->NextPtr->NextPtr);
  EXPECT_FALSE(list->Cust);
  EXPECT_FALSE(Entry().GetAllByDate("C2", "2009 04 01 00 00 00", "2009 05 01 00 00 00"));
  EXPECT_EQ(Entry().CalculateSumByPreviousDate("C9", from), 0);
}

TEST_F(EntryRead, CustomerListsComeThroughTheLinks) {
  auto early = NewProject("C1", "Early");
  auto late = NewProject("C1", "Late");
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
  EXPECT_FALSE(projects.ProjectList->EntryList);
  const Project* second = projects.ProjectList->NextPtr.get();
  ASSERT_TRUE(second);
  ASSERT_TRUE(second->EntryList);
  EXPECT_DOUBLE_EQ(second->EntryList->FinalTotal, 7);

  Customer entries;
  ASSERT_TRUE(entries.Load("C2", true));
  ASSERT_TRUE(entries.EntryList);
  EXPECT_DOUBLE_EQ(entries.EntryList->FinalTotal, 8);
}

TEST_F(EntryRead, OpenProjectItemsCarryTheirStoredValues) {
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->SetDefaultPreferences();
  auto zero = NewProject("C1", "Zero");
  auto owing = NewProject("C1", "Owing");
  owing->EndDate = platform::Date(2009, 6, 1);
  owing->HoursEstimated = 30;
  ASSERT_TRUE(owing->Save());
  ASSERT_TRUE(zero->Save());  // balance 0: closed
  Sqlite(QStringLiteral("UPDATE project SET status = 'OPEN' WHERE project_id = %1").arg(zero->ProjectID));
  NewEntry("C1", owing, 50);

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
