/*
 * Fills in the entry window as a user would, presses its action button and compares the database
 * and the messages shown with what is expected. A save that succeeds closes and destroys the
 * window, which the tests see as a QPointer turned null; a refused one leaves the window open, and
 * a snapshot taken beforehand shows that nothing was written. The tests therefore read the entry's
 * identifier before they press, and touch the window afterwards only once they know it is still
 * there. They cover totals, taxes and balances, how typed figures are read, failed writes and
 * their retry, schedules, time logs and locales.
 */
#include "tests/windows/entry/EntryWindowFixture.h"

#include "app/NumberText.h"
#include "records/EntryTimeLog.h"
#include "tests/app/FileSizeLimit.h"
#include "tests/support/Typing.h"

#include <map>

namespace {

// Adds project 5 of customer C1 to the catalogue, with a balance of 0, so that a saved entry's
// effect on a project can be read directly from its balance.
class EntryWindowSave : public EntryWindowTest {
protected:
  void SetUp() override {
    EntryWindowTest::SetUp();
    Catalogue();
    Sqlite("INSERT INTO project(project_id, customer_id, project_name, status, active_flg, current_balance) "
           "VALUES (5, 'C1', 'Roof repair', 'Open', 'Y', 0)");
  }
  // Returns one entry as its column values joined by "|", in the order of the SELECT. A missing
  // creator is spelled "null", so it can be told from an empty one: a row ending in "N|" has an
  // empty text there.
  QString EntryRow(int id) {
    return Sqlite(QString("SELECT customer_id, project_id, entry_date, entry_desc, hour_rate_id, flat_rate_id, "
                          "product_id, discount_id, sales_rep_id, hours, quantity, flat_rate_manual_desc, "
                          "flat_rate_manual_amt, shipping_charge, entry_total, discount_total, tax_total, "
                          "final_total, paid_flg, ifnull(created_by, 'null') FROM entry WHERE entry_id = %1")
                      .arg(id));
  }
  // Takes a snapshot to compare before and after a refused save. Each query is ordered, so equal
  // contents give equal text. Project balances and schedules are not part of it; a test concerned
  // with those has to query them itself.
  QString Everything() {
    return Sqlite("SELECT * FROM entry ORDER BY entry_id") + "|" +
           Sqlite("SELECT * FROM tax_relation ORDER BY entry_id, tax_id") + "|" +
           Sqlite("SELECT * FROM entry_time_log ORDER BY entry_time_log_id") + "|" +
           Sqlite("SELECT current_balance FROM customer ORDER BY customer_id");
  }
  // Running the events after the click lets a window that has closed itself be destroyed, so the
  // caller's QPointer is null by the time it looks. A caller must check that pointer before using
  // the window again.
  void Press(EntryWindow* w) {
    w->btnAction()->click();
    QApplication::processEvents();
  }
};

TEST_F(EntryWindowSave, NewEntryIsCreatedWithItsTotalsTaxesAndBalances) {
  RecordingViewer viewer;
  QPointer<EntryWindow> w = OpenNew("C1", 5, &viewer);
  ASSERT_TRUE(w);
  // Read now, because the window and its entry are gone after a successful press.
  const int id = w->Ent->EntryID;
  w->txtDate()->setText(SharedLibrary::ShortDateText(QDate(2026, 3, 5)));
  w->popHourlyRate()->SetListIndex(2);  // Standard, 40 (id 1)
  w->txtHours()->setText("2");
  w->txtMinutes()->setText("15");
  w->txtFlatRate()->setText("Ladder hire");
  w->txtFlatRateAmt()->setText("10");
  w->popDiscount()->SetListIndex(2);  // ten percent
  w->popSalesRep()->SetListIndex(1);
  w->txtShippingCharge()->setText("4");
  w->txtDescription()->SetText("Gutters\ncleaned");
  Tick(w);
  Press(w);
  EXPECT_TRUE(w.isNull()) << messages->Texts().join(" / ").toStdString();
  // 2.25 h at 40 + 10 = 100; -10; State 7.5 % of (90 + 4) + 2 = 9.05; 90 + 9.05 + 4.
  EXPECT_EQ(EntryRow(id), "C1|5|2026 03 05 00 00 00|Gutters\ncleaned|1|0|0|1|1|2.25|1.0|Ladder hire|10.0|4.0|100.0|"
                          "-10.0|9.05|103.05|N|");
  // The one tax linked is State, the default that the window ticked by itself.
  EXPECT_EQ(Sqlite(QString("SELECT tax_id FROM tax_relation WHERE entry_id = %1").arg(id)), "1");
  // The final total goes onto both the customer's balance and the project's.
  EXPECT_EQ(Sqlite("SELECT current_balance FROM customer WHERE customer_id = 'C1'"), "103.05");
  EXPECT_EQ(Sqlite("SELECT current_balance FROM project WHERE project_id = 5"), "103.05");
  // The window tells its viewer which entry to select once the save is done.
  EXPECT_EQ(viewer.selectEntryId, id);
  EXPECT_TRUE(messages->shown.empty());
}

// Money typed as people write it is stored as that amount, every computed amount to the cent
// so that they add up; what is no amount is refused naming the field, nothing stored.
TEST_F(EntryWindowSave, MoneyIsReadAsTypedToTheCentOrRefused) {
  struct Case {
    const char* flat;
    const char* shipping;
    const char* refusal;  // nullptr: stored
  };
  // Parentheses mean a negative amount, so "(12.50)" is -12.5, and blanks around a figure are
  // ignored when it is read. A refusal still quotes the text exactly as typed, blanks included.
  // "1.000,00" is refused instead of being guessed at as one thousand.
  const Case cases[] = {
      {"$1,234.56", "$4.00", nullptr},
      {"1.000,00", "", "Flat Rate Amount: \"1.000,00\" is not an amount"},
      {"abc", "4", "Flat Rate Amount: \"abc\" is not an amount"},
      {"10", "4 dollars", "Shipping: \"4 dollars\" is not an amount"},
      {"(12.50)", " 2.25 ", nullptr},
      {"10", " 2.255 ", "Shipping: \" 2.255 \" has more than two decimals"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flat);
    messages->shown.clear();
    // Taken anew for each case, since the accepted cases before it have added rows.
    const QString before = Everything();
    QPointer<EntryWindow> w = OpenNew("C1", 5);
    ASSERT_TRUE(w);
    const int id = w->Ent->EntryID;
    w->txtDate()->setText(SharedLibrary::ShortDateText(QDate(2026, 3, 5)));
    w->txtFlatRate()->setText("Work");
    w->txtFlatRateAmt()->setText(c.flat);
    w->popDiscount()->SetListIndex(2);  // ten percent
    w->txtShippingCharge()->setText(c.shipping);
    Tick(w);
    Press(w);
    if (c.refusal) {
      ASSERT_TRUE(w);
      ASSERT_EQ(messages->shown.size(), 1u);
      // Compares just the first line of the message; any lines after it are left open.
      EXPECT_EQ(messages->shown[0].text.section('\n', 0, 0), c.refusal);
      EXPECT_EQ(Everything(), before);
      w->close();
      continue;
    }
    EXPECT_TRUE(w.isNull()) << messages->Texts().join(" / ").toStdString();
    const QStringList row =
        Sqlite(QString("SELECT entry_total, discount_total, tax_total, shipping_charge, final_total FROM entry "
                       "WHERE entry_id = %1").arg(id)).split('|');
    ASSERT_EQ(row.size(), 5);
    double sum = 0;
    // The first four columns are the parts and the fifth is the final total. Discounts are stored
    // negative, so a plain sum works. For "$1,234.56" with shipping 4: 1234.56 - 123.46 + 85.63 +
    // 4 = 1200.73, where the tax is 7.5 % of 1115.10 plus 2, rounded to the cent.
    for (int i = 0; i < 4; ++i) {
      const double v = row[i].toDouble();
      EXPECT_EQ(v, SharedLibrary::RoundToCent(v)) << "to the cent: " << row[i].toStdString();
      sum += v;
    }
    // The parts are binary fractions, so their sum may be off in the last digits; the tolerance is
    // far below a cent.
    EXPECT_NEAR(row[4].toDouble(), sum, 1e-9) << "the parts add up to the final total";
    EXPECT_EQ(row[4].toDouble(), SharedLibrary::RoundToCent(row[4].toDouble()));
  }
  // Ten percent of 1234.56 is 123.456, stored rounded as -123.46.
  EXPECT_EQ(Sqlite("SELECT entry_total, discount_total FROM entry WHERE flat_rate_manual_amt = 1234.56"), "1234.56|-123.46");
  EXPECT_EQ(Sqlite("SELECT flat_rate_manual_amt, shipping_charge FROM entry WHERE flat_rate_manual_amt < 0"), "-12.5|2.25");
}

// Every number typed into the entry is read as meant or refused: the message names the field
// and quotes the text, the text stays, and nothing of the books changes. The live totals never
// show a figure the save would not store.
TEST_F(EntryWindowSave, EveryTypedNumberIsReadAsMeantOrRefused) {
  struct Case {
    const char* field;  // hours, minutes, quantity, flat, shipping
    const char* typed;
    const char* stored;   // hours|quantity|flat_rate_manual_amt|shipping_charge|entry_total, or nullptr
    const char* refusal;  // the message's first line when refused
  };
  // Hours may be written as a clock time: "1:15" is 1.25 hours, at 40 an hour 50. There the
  // minutes must stay below 60, so "1:75" is refused, while the minutes field itself takes 90 and
  // stores 1.5 hours. A comma is accepted where it groups thousands ("1,234") and refused where it
  // could be meant as a decimal mark ("1,5"). A quantity alone bills nothing, because no product
  // is chosen.
  const Case cases[] = {
      {"hours", "1,5", nullptr, "Hours: \"1,5\" is not a number"},
      {"hours", "1:15", "1.25|1.0|0.0|0.0|50.0", nullptr},
      {"hours", "1.5", "1.5|1.0|0.0|0.0|60.0", nullptr},
      {"hours", "1.5h", nullptr, "Hours: \"1.5h\" is not a number"},
      {"hours", "1h15", nullptr, "Hours: \"1h15\" is not a number"},
      {"hours", "abc", nullptr, "Hours: \"abc\" is not a number"},
      {"hours", "1e308", nullptr, "Hours: \"1e308\" is not a number"},
      {"hours", "1:75", nullptr, "Hours: \"1:75\" is not a number"},
      {"hours", "100000", nullptr, "Hours: \"100000\" is more than 99,999.99"},
      {"minutes", "90", "1.5|1.0|0.0|0.0|60.0", nullptr},
      {"minutes", "1,5", nullptr, "Minutes: \"1,5\" is not a number"},
      {"quantity", "1,5", nullptr, "Quantity: \"1,5\" is not a number"},
      {"quantity", "abc", nullptr, "Quantity: \"abc\" is not a number"},
      {"quantity", "$5", nullptr, "Quantity: \"$5\" is not a number"},
      {"quantity", "2 pcs", nullptr, "Quantity: \"2 pcs\" is not a number"},
      {"quantity", "(2)", nullptr, "Quantity: \"(2)\" is not a number"},
      {"quantity", "1e5", nullptr, "Quantity: \"1e5\" is not a number"},
      {"quantity", "2.5", "0.0|2.5|0.0|0.0|0.0", nullptr},
      {"quantity", "1,234", "0.0|1234.0|0.0|0.0|0.0", nullptr},
      {"flat", "1e308", nullptr, "Flat Rate Amount: \"1e308\" is not an amount"},
      {"flat", "1e5", nullptr, "Flat Rate Amount: \"1e5\" is not an amount"},
      {"flat", "99999999999999999999", nullptr, "Flat Rate Amount: \"99999999999999999999\" is more than 99,999,999.99"},
      {"flat", "1.005", nullptr, "Flat Rate Amount: \"1.005\" has more than two decimals"},
      {"flat", "nan", nullptr, "Flat Rate Amount: \"nan\" is not an amount"},
      {"flat", "$1,234,567.89", "0.0|1.0|1234567.89|0.0|1234567.89", nullptr},
      {"shipping", "1e5", nullptr, "Shipping: \"1e5\" is not an amount"},
      {"shipping", "inf", nullptr, "Shipping: \"inf\" is not an amount"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    messages->shown.clear();
    const QString before = Everything();
    QPointer<EntryWindow> w = OpenNew("C1", 5);
    ASSERT_TRUE(w);
    const int id = w->Ent->EntryID;
    w->txtDate()->setText(SharedLibrary::ShortDateText(QDate(2026, 3, 5)));
    // Chosen in every case, so typed hours show up in the entry total; without hours the rate adds
    // 0.
    w->popHourlyRate()->SetListIndex(2);  // Standard, 40
    // Maps the field names used in the table to this window's line edits. The pointers belong to
    // the window, so they may be followed only while it is open: before the press, or after a
    // refusal.
    const std::map<std::string, QLineEdit*> fields = {{"hours", w->txtHours()},
                                                      {"minutes", w->txtMinutes()},
                                                      {"quantity", w->txtQuantity()},
                                                      {"flat", w->txtFlatRateAmt()},
                                                      {"shipping", w->txtShippingCharge()}};
    // at() throws on a name missing from the map, where operator[] would add a null pointer and
    // hand it back.
    fields.at(c.field)->setText(c.typed);
    Tick(w);
    Press(w);
    if (c.refusal) {
      ASSERT_TRUE(w) << "the window stays open";
      ASSERT_EQ(messages->shown.size(), 1u) << messages->Texts().join(" / ").toStdString();
      EXPECT_EQ(messages->shown[0].text.section('\n', 0, 0), c.refusal);
      EXPECT_EQ(fields.at(c.field)->text(), c.typed) << "the text is kept";
      EXPECT_EQ(Everything(), before);
      w->close();
      continue;
    }
    EXPECT_TRUE(w.isNull()) << messages->Texts().join(" / ").toStdString();
    EXPECT_EQ(Sqlite(QString("SELECT hours, quantity, flat_rate_manual_amt, shipping_charge, entry_total FROM entry "
                             "WHERE entry_id = %1").arg(id)),
              c.stored);
  }
  // Looks at all rows the accepted cases have stored, as a last check that no absurd total got
  // through.
  EXPECT_EQ(Sqlite("SELECT count(*) FROM entry WHERE NOT (final_total BETWEEN -1e8 AND 1e8)"), "0");
}

// Each field within its bound can still make a total beyond the money bound: refused too.
TEST_F(EntryWindowSave, ATotalBeyondTheMoneyBoundIsRefused) {
  // Rate and hours each stay just inside their bound, but 99,999 hours at 99,999,999 make nearly
  // ten million million. The rate is changed before the window opens, so that the window offers
  // the new amount.
  Sqlite("UPDATE hour_rate SET hour_rate_amount = 99999999 WHERE hour_rate_id = 1");
  const QString before = Everything();
  QPointer<EntryWindow> w = OpenNew("C1", 5);
  ASSERT_TRUE(w);
  w->txtDate()->setText(SharedLibrary::ShortDateText(QDate(2026, 3, 5)));
  w->popHourlyRate()->SetListIndex(2);
  w->txtHours()->setText("99999");
  Tick(w);
  Press(w);
  ASSERT_TRUE(w);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text.section('\n', 0, 0), "The entry's total is beyond 99,999,999.99");
  EXPECT_EQ(Everything(), before);
}

// Choosing a preset discards the text typed just before and keeps the manual description and
// amount already stored. The total is then the preset's 75, not 75 + 12. An emptied quantity is
// stored as 1 and emptied hours as 0. No tax is added, since a stored entry without linked taxes
// does not pick up the default, and the creator "admin" survives the save.
TEST_F(EntryWindowSave, EditedEntryKeepsAPresetsManualTextAndItsCreator) {
  Sqlite("INSERT INTO entry(entry_id, customer_id, project_id, entry_date, flat_rate_id, flat_rate_manual_desc, "
         "flat_rate_manual_amt, hours, quantity, created_by, paid_flg, payment_rcvd_flg) VALUES "
         "(7, 'C1', 0, '2026 03 05 00 00 00', 0, 'Old text', 12, 0, 2, 'admin', 'Y', 'N')");
  QPointer<EntryWindow> w = OpenEdit(7);
  ASSERT_TRUE(w);
  w->txtFlatRate()->setText("typed before the preset");
  w->popFlatRate()->SetListIndex(2);  // Setup fee 75
  w->txtQuantity()->setText("");
  w->popHourlyRate()->SetListIndex(0);
  w->txtHours()->setText("");
  w->txtMinutes()->setText("");
  Press(w);
  EXPECT_TRUE(w.isNull()) << messages->Texts().join(" / ").toStdString();
  EXPECT_EQ(EntryRow(7), "C1|0|2026 03 05 00 00 00||0|1|0|0|0|0.0|1.0|Old text|12.0|0.0|75.0|0.0|0.0|75.0|N|admin");
}

// Return right after typing stores what the window shows, not what the last tick saw.
TEST_F(EntryWindowSave, ReturnRightAfterTypingStoresTheTypedHours) {
  QPointer<EntryWindow> w = OpenNew();
  ASSERT_TRUE(w);
  const int id = w->Ent->EntryID;
  // Row 2 is State, the default tax. Without it the total is simply 3 hours at 40, which is 120.
  w->lstTaxes()->SetCellCheck(2, 0, false);
  w->popHourlyRate()->SetListIndex(2);
  // The last tick before the save happens here, while the hours are still untyped. None follows
  // the typing, so the 3 hours can reach the database only if the save reads the fields itself.
  Tick(w);
  // The field takes keyboard focus only when its page is in front and its window is active.
  w->tabAmountEntry()->setCurrentIndex(0);
  QApplication::setActiveWindow(w);
  w->txtHours()->setFocus();
  QTest::keyClicks(w->txtHours(), "3");
  QTest::keyClick(w->txtHours(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(Sqlite(QString("SELECT hours, entry_total, final_total FROM entry WHERE entry_id = %1").arg(id)),
            "3.0|120.0|120.0");
}

TEST_F(EntryWindowSave, RefusedSavesWriteNothingAndKeepTheWindow) {
  Sqlite("INSERT INTO entry(entry_id, customer_id, project_id, entry_date, hours, quantity, paid_flg, "
         "payment_rcvd_flg) VALUES (7, 'C1', 0, '2026 03 05 00 00 00', 1, 1, 'N', 'N')");
  Sqlite("INSERT INTO entry_invoice(entry_id, invoice_id) VALUES (7, 1)");
  const QString before = Everything();

  // A date that does not parse: message, focus to the date, the entry untouched.
  QPointer<EntryWindow> w = OpenEdit(7);
  ASSERT_TRUE(w);
  w->show();
  QApplication::setActiveWindow(w);
  w->txtHours()->setText("5");
  w->txtDate()->setText("not a date");
  // Moves the focus away from the date on purpose, so that finding it there after the press shows
  // that the refusal put it there.
  w->txtHours()->setFocus();
  Press(w);
  ASSERT_TRUE(w);
  EXPECT_EQ(messages->Texts(), QStringList({"Entry date entered is invalid, please enter a valid date"}));
  EXPECT_TRUE(w->txtDate()->hasFocus());
  // The 5 typed into the hours has not reached the entry object: a refused date stops the save
  // before any field is taken over.
  EXPECT_EQ(w->Ent->Hours, 1);

  // An entry on an invoice, and the question answered No.
  messages->shown.clear();
  // The prepared answer to the yes-or-no question the save is about to ask; false stands for No.
  messages->answers = {false};
  w->txtDate()->setText(SharedLibrary::ShortDateText(QDate(2026, 3, 6)));
  Press(w);
  ASSERT_TRUE(w);
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].question);
  EXPECT_EQ(messages->shown[0].text, "This entry was previously printed on an invoice, are you sure you want to save?");
  EXPECT_EQ(Everything(), before);

  // Yes stores it.
  messages->answers = {true};
  // Same window as before, so the 5 hours typed ahead of the two refusals are stored now along
  // with the corrected date.
  Press(w);
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(Sqlite("SELECT hours, entry_date FROM entry WHERE entry_id = 7"), "5.0|2026 03 06 00 00 00");
}

// The entry, its taxes and its time logs are one transaction: a failed log leaves every row as
// it was and the window open, and the next press stores it all.
TEST_F(EntryWindowSave, AFailedTimeLogRollsTheEntryBackToo) {
  // This log belongs to another entry and is there to occupy identifier 40, so that the insert
  // below collides with it.
  Sqlite("INSERT INTO entry_time_log(entry_time_log_id, entry_id, start_date_time, end_date_time) VALUES "
         "(40, 99, '2026 03 01 08 00 00', '2026 03 01 09 00 00')");
  const QString before = Everything();
  QPointer<EntryWindow> w = OpenNew("C1", 0);
  ASSERT_TRUE(w);
  const int id = w->Ent->EntryID;
  w->txtFlatRateAmt()->setText("50");
  // A log added in the window whose identifier is already taken.
  auto log = std::make_unique<EntryTimeLog>();
  log->EntryTimeLogID = 40;
  log->EntryID = id;
  log->StartDateTime = platform::Date(2026, 3, 5, 9, 0);
  log->EndDateTime = platform::Date(2026, 3, 5, 10, 30);
  // Marks the log as new, so the save inserts it instead of leaving it alone.
  log->Created = true;
  w->Ent->TimeLogPtr = std::move(log);
  Press(w);
  ASSERT_TRUE(w);
  const QStringList shown = messages->Texts();
  // Two messages at least: first the database's error, last the window's own line naming the log
  // by its date and times.
  ASSERT_GE(shown.size(), 2);
  EXPECT_TRUE(shown.first().startsWith("Database Error: Could not create Entry Time Log record"));
  EXPECT_EQ(shown.last(), "Could not create time log: " + SharedLibrary::ShortDateText(QDate(2026, 3, 5)) + ", " +
                              SharedLibrary::ShortTimeText(QTime(9, 0)) + " to " +
                              SharedLibrary::ShortTimeText(QTime(10, 30)));
  // The entry was to be stored in the same transaction, so its row, its tax link and the
  // customer's balance must all be back as they were.
  EXPECT_EQ(Everything(), before);
  EXPECT_EQ(w->txtFlatRateAmt()->text(), "50");

  // Frees identifier 40. Nothing in the window is changed before the second press, which shows
  // that the failed save kept the log and its mark.
  Sqlite("DELETE FROM entry_time_log WHERE entry_time_log_id = 40");
  messages->shown.clear();
  Press(w);
  EXPECT_TRUE(w.isNull()) << messages->Texts().join(" / ").toStdString();
  // 50 plus the default tax, 7.5 % of 50 + 2 = 5.75.
  EXPECT_EQ(Sqlite(QString("SELECT final_total FROM entry WHERE entry_id = %1").arg(id)), "55.75");
  EXPECT_EQ(Sqlite("SELECT entry_id || ' ' || start_date_time FROM entry_time_log"),
            QString("%1 2026 03 05 09 00 00").arg(id));
  EXPECT_EQ(Sqlite("SELECT current_balance FROM customer WHERE customer_id = 'C1'"), "55.75");
}

// A new entry opened and typed while the disk refuses writes says so, and once the disk has room
// the same window stores what was typed; every press meanwhile gives the database's reason (a
// full disk: "database or disk is full"; past the size limit used here: "disk I/O error").
TEST_F(EntryWindowSave, AnEntryRefusedByAFullDiskIsStoredOnceThereIsRoom) {
  for (const bool openedFull : {true, false}) {
    SCOPED_TRACE(openedFull ? "opened on a full disk" : "the disk filled while typing");
    Sqlite("DELETE FROM entry");
    messages->shown.clear();
    // Declared outside the inner block so that the window outlives the size limit and can be saved
    // again once that is lifted.
    QPointer<EntryWindow> w;
    if (!openedFull) w = OpenNew("C1", 5);
    {
      // The limit holds until the end of this block. Without the check on the next line, a limit
      // that was not set would show up merely as a puzzling successful save.
      testsupport::FileSizeLimit full(1000);
      ASSERT_TRUE(full.active);
      if (openedFull) w = OpenNew("C1", 5);
      ASSERT_TRUE(w);
      w->txtFlatRateAmt()->setText("50");
      w->txtDescription()->SetText("Typed while the disk was full");
      // Presses twice, because the second failure must still give the database's reason and not a
      // follow-up complaint about a missing identifier. When the window was opened under the
      // limit, messages from the opening are still in the list at the first press.
      for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        Press(w);
        ASSERT_TRUE(w);
        const QStringList said = messages->Texts();
        ASSERT_FALSE(said.isEmpty());
        EXPECT_TRUE(said.first().endsWith("\n\ndisk I/O error")) << said.join(" / ").toStdString();
        EXPECT_FALSE(said.join(" ").contains("no identifier")) << said.join(" / ").toStdString();
        messages->shown.clear();
      }
    }
    EXPECT_EQ(Sqlite("SELECT count(*) FROM entry"), "0");
    Press(w);
    EXPECT_TRUE(w.isNull()) << messages->Texts().join(" / ").toStdString();
    // The identifier must be a real one, even for the window that was opened while nothing could
    // be written.
    EXPECT_EQ(Sqlite("SELECT entry_id > 0, project_id, entry_desc, final_total FROM entry"),
              "1|5|Typed while the disk was full|55.75");
    // Expected in both passes, although just the entry rows are deleted between them: the balance
    // left by the first pass must not be added to, which would give 111.50.
    EXPECT_EQ(Sqlite("SELECT current_balance FROM customer WHERE customer_id = 'C1'"), "55.75");
  }
}

// A window opened without a viewer (the recurring-entry lookup) saves and closes all the same.
TEST_F(EntryWindowSave, WithoutViewerOrWithAClosedOne) {
  QPointer<EntryWindow> w = OpenNew();
  ASSERT_TRUE(w);
  // Nothing has been typed; an entry left at its initial values can be saved too.
  Press(w);
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(Sqlite("SELECT count(*) FROM entry"), "1");

  // Created on the heap so that it can be destroyed while the window is still open. The save then
  // has no viewer to notify and must go through regardless.
  auto* viewer = new RecordingViewer;
  w = OpenNew("C1", 0, viewer);
  ASSERT_TRUE(w);
  delete viewer;
  Press(w);
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(Sqlite("SELECT count(*) FROM entry"), "2");
}

}  // namespace

namespace {

// A stored schedule is rewritten only when marked changed, and removed when unticked.
TEST_F(EntryWindowSave, StoredScheduleIsKeptOrRemoved) {
  Sqlite("INSERT INTO entry(entry_id, customer_id, project_id, entry_date, hours, quantity, paid_flg, "
         "payment_rcvd_flg) VALUES (7, 'C1', 0, '2026 03 05 00 00 00', 1, 1, 'N', 'N')");
  Sqlite("INSERT INTO recurring(entry_id, start_date, end_date, next_entry_date, recur_day_of_week, "
         "recur_day_of_month, recur_every_n_days) VALUES (7, '2026 03 01 00 00 00', '9999 12 30 00 00 00', "
         "'2026 03 08 00 00 00', 0, 0, 7)");
  // The whole row is kept as text, end date included. Any day in 9999 is shown as "Forever", so a
  // rewrite that put another day of that year there would be noticed here.
  const QString schedule = Sqlite("SELECT * FROM recurring");
  QPointer<EntryWindow> w = OpenEdit(7);
  ASSERT_TRUE(w);
  // Saved without touching the schedule, which must come through unchanged.
  Press(w);
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(Sqlite("SELECT * FROM recurring"), schedule);

  w = OpenEdit(7);
  ASSERT_TRUE(w);
  w->chkRecurring()->SetValue(false);
  Press(w);
  EXPECT_TRUE(w.isNull()) << messages->Texts().join(" / ").toStdString();
  EXPECT_EQ(Sqlite("SELECT count(*) FROM recurring"), "0");
}

}  // namespace

namespace {

// The save writes each time log by its marks. A stored log whose row has gone meanwhile is
// reported and the rest is stored; a log added and removed in the window leaves no trace.
TEST_F(EntryWindowSave, TimeLogsAreWrittenByTheirMarks) {
  Sqlite("INSERT INTO entry(entry_id, customer_id, project_id, entry_date, hours, quantity, paid_flg, "
         "payment_rcvd_flg) VALUES (7, 'C1', 0, '2026 03 05 00 00 00', 1, 1, 'N', 'N')");
  // One log for each path: 11 stays as it is, 12 gets an end, 13 is deleted, and 14 is deleted
  // after its row has already gone.
  Sqlite("INSERT INTO entry_time_log(entry_time_log_id, entry_id, start_date_time, end_date_time) VALUES "
         "(11, 7, '2026 03 05 08 00 00', '2026 03 05 09 00 00'), (12, 7, '2026 03 05 10 00 00', ''),"
         "(13, 7, '2026 03 05 12 00 00', '2026 03 05 12 30 00'), (14, 7, '2026 03 05 14 00 00', '')");
  QPointer<EntryWindow> w = OpenEdit(7);
  ASSERT_TRUE(w);
  // Plain pointers into the chain the entry owns, so they are valid only until the press destroys
  // the window.
  std::map<int, EntryTimeLog*> logs;
  EntryTimeLog* last = nullptr;
  // The map finds logs by identifier, whatever their order in the chain, while "last" ends up at
  // the tail, where a further log can be hung on.
  for (EntryTimeLog* log = w->Ent->TimeLogPtr.get(); log; log = log->NextPtr.get()) logs[log->EntryTimeLogID] = last = log;
  ASSERT_EQ(logs.size(), 4u);
  logs[12]->EndDateTime = platform::Date(2026, 3, 5, 11, 15);
  logs[12]->Changed = true;
  logs[13]->Deleted = true;
  logs[14]->Deleted = true;
  // Removed behind the window's back, so the delete that the save attempts finds no row.
  Sqlite("DELETE FROM entry_time_log WHERE entry_time_log_id = 14");
  auto added = std::make_unique<EntryTimeLog>();
  added->EntryTimeLogID = 15;
  added->EntryID = 7;
  added->StartDateTime = platform::Date(2026, 3, 5, 16, 0);
  // Marked both new and deleted, like a log added and removed before saving: it must be neither
  // inserted nor reported as a failed delete.
  added->Created = true;
  added->Deleted = true;
  last->NextPtr = std::move(added);

  Press(w);
  // Unlike a failed insert, a log that has already gone does not hold up the save: it is reported
  // and the window closes.
  EXPECT_TRUE(w.isNull());
  // Log 14 has no end, and the message prints that as midnight.
  EXPECT_EQ(messages->Texts(), QStringList({"Could not delete time log: " +
                                            SharedLibrary::ShortDateText(QDate(2026, 3, 5)) + ", " +
                                            SharedLibrary::ShortTimeText(QTime(14, 0)) + " to " +
                                            SharedLibrary::ShortTimeText(QTime(0, 0))}));
  EXPECT_EQ(Sqlite("SELECT entry_time_log_id || ' ' || end_date_time FROM entry_time_log ORDER BY 1"),
            "11 2026 03 05 09 00 00\n12 2026 03 05 11 15 00");
}

// In locales that write digits or marks of their own, a catalogue product is billed at its
// stored price, what the window writes and what people type there (the locale's digits, ASCII
// ones, the keyboard's apostrophe) is read as that amount, and an edit of the description alone
// leaves every amount and the balance as they were.
TEST_F(EntryWindowSave, EachLocaleBillsTheStoredPriceAndReadsItsOwnFigures) {
  Sqlite("INSERT INTO product(product_id, sku, product_name, active_flg, quantity, unit_price) VALUES"
         "(6, 'W1', 'Widget', 'Y', 0, 12.5)");
  // Clears the field and enters the text as key strokes instead of calling setText, so it passes
  // through whatever the field does with typed input.
  const auto type = [](QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    testsupport::TypeText(field, text);
  };
  struct Case {
    const char* locale;
    QString quantity, shipping;  // as typed
  };
  // Each case means quantity 2 and shipping 1,234.50, so all of them must store the same figures.
  // Some use the locale's digits and marks, others ASCII ones under the same or another locale.
  const Case cases[] = {
      {"ar_EG", "٢", "١٬٢٣٤٫٥٠"}, {"ar_EG", "2", "1,234.50"}, {"fa_IR", "۲", "۱۲۳۴٫۵"},
      {"bn_IN", "২", "১,২৩৪.৫০"}, {"de_CH", "2", "1'234.50"}, {"my_MM", "၂", "၁,၂၃၄.၅၀"},
      {"en_US", "2", "$1,234.50"},
  };
  // A default-constructed QLocale is the current default, kept here so that it can be put back
  // after the loop.
  const QLocale before;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.shipping.toStdString());
    // Set before the window opens, so that its fields are built and filled under this locale.
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    Sqlite("DELETE FROM entry");
    Sqlite("UPDATE customer SET current_balance = 0");
    messages->shown.clear();
    QPointer<EntryWindow> w = OpenNew();
    ASSERT_TRUE(w);
    const int id = w->Ent->EntryID;
    type(w->txtSKU(), "W1");
    type(w->txtQuantity(), c.quantity);
    type(w->txtShippingCharge(), c.shipping);
    Tick(w);
    // Two at the stored price of 12.5. A price misread in this locale would already show here,
    // before anything is saved.
    EXPECT_EQ(w->lblTotalProduct()->text(), SharedLibrary::FormatAsCurrency(25, "$"));
    Press(w);
    ASSERT_TRUE(w.isNull()) << messages->Texts().join(" / ").toStdString();
    // The default tax, 7.5 % of (25 + 1,234.50) + 2, is 96.46.
    const QString stored = "2.0|1234.5|25.0|96.46|1355.96";
    const QString row = QString("SELECT quantity, shipping_charge, entry_total, tax_total, final_total FROM entry "
                                "WHERE entry_id = %1").arg(id);
    EXPECT_EQ(Sqlite(row), stored);
    // Opened again: every figure as the window writes it, only the description changed.
    w = OpenEdit(id);
    ASSERT_TRUE(w);
    // The window has written the quantity in the locale's own manner, so the next save has to read
    // back its own writing.
    EXPECT_EQ(w->txtQuantity()->text(), NumberText::Write(2));
    w->txtDescription()->SetText("Only this changed");
    Tick(w);
    Press(w);
    ASSERT_TRUE(w.isNull()) << messages->Texts().join(" / ").toStdString();
    EXPECT_EQ(Sqlite(row), stored);
    // The second save replaces the entry's share of the balance; adding it again would give
    // 2711.92.
    EXPECT_EQ(Sqlite("SELECT current_balance FROM customer WHERE customer_id = 'C1'"), "1355.96");
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join(" / ").toStdString();
  }
  QLocale::setDefault(before);
}

}  // namespace
