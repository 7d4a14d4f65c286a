/*
 * Drives the window that records a received payment through its controls, then reads the database,
 * the settings and the collected messages to see what it did. The fixture sets up one customer
 * without a project and one with, and its helpers open the window for a new payment or for a
 * stored one. A test fills in fields, triggers the action button and calls Settle before it looks
 * at the result. Windows are held in a QPointer, which turns null once the window is destroyed, so
 * the same variable shows whether the window closed or stayed open. Payments are typed as positive
 * amounts and stored as negative totals, which lowers the customer's balance.
 */
#include "controls/ElidingLabel.h"

#include <QFontMetrics>
#include "app/Prefs.h"
#include "records/Entry.h"
#include "tests/windows/payments/PaymentsFixture.h"
#include "tests/support/Typing.h"
#include "app/SharedLibrary.h"
#include "frame/MainMenu.h"
#include "frame/Openers.h"
#include "windows/payments/PaymentRcvdWindow.h"

#include <QLocale>

namespace {

// Starts from a balance of 100 for C1 and 300 for C2, and the balances expected in the tests are
// counted from there.
class PaymentRcvd : public PaymentsTest {
protected:
  // The base SetUp must run first because the Add helpers write to what it prepares. The project
  // has to exist before the C2 entry that refers to it.
  void SetUp() override {
    PaymentsTest::SetUp();
    AddCustomer("C1", "Blacksmith Supplies");
    AddCustomer("C2", "Jones Bakery", "PROJECTS");
    project = AddProject("C2", "Oven Repair");
    AddEntry("C1", 0, 100);
    AddEntry("C2", project, 300);
  }

  // The entry pointer is empty because there is nothing to edit yet. A project number of 0 stands
  // for no project. The static_cast does not check the type, so the opener named here must be the
  // one that makes a PaymentRcvdWindow; a null result stays null and is for the caller to test.
  PaymentRcvdWindow* OpenNew(const QString& customer, int projectID, MyWindow* viewer = nullptr) {
    return static_cast<PaymentRcvdWindow*>(WindowFactory::OpenNamed(Openers::PaymentRcvdWindow, QString("NEW"),
                                                                     std::shared_ptr<Entry>(), customer, projectID,
                                                                     Openers::Caller(viewer)));
  }
  // C2 and its project are passed even for an entry of C1, so a window that used these arguments
  // instead of the entry would show the wrong customer.
  PaymentRcvdWindow* OpenEdit(int entryID, MyWindow* viewer = nullptr) {
    auto entry = std::make_shared<Entry>();
    // An ASSERT cannot stand here because it returns without a value, and this function returns a
    // window.
    EXPECT_TRUE(entry->Load(entryID));
    // The numbers passed are not used when editing.
    return static_cast<PaymentRcvdWindow*>(WindowFactory::OpenNamed(
        Openers::PaymentRcvdWindow, QString("edit"), entry, QString("C2"), project, Openers::Caller(viewer)));
  }
  // A stored payment of the customer: final total -amount.
  int AddPayment(const QString& customer, double amount) {
    // The sign is turned here: 150.5 becomes an entry of -150.5. QString::arg writes a double for
    // a plain %1 with a decimal point in any locale, so the SQL stays valid when a test has
    // changed the default locale.
    const int id = AddEntry(customer, 0, -amount, "Cheque 17", "2026 02 20 00 00 00");
    Sqlite(QString("UPDATE entry SET payment_rcvd_flg = 'Y', payment_rcvd_amt = %1 WHERE entry_id = %2")
               .arg(-amount)
               .arg(id));
    return id;
  }
  // The fixed order makes two snapshots comparable as plain text, and the result is empty when
  // there are no payments. A missing project reads as "none", which keeps it apart from an empty
  // value.
  QString Payments() const {
    return Sqlite("SELECT entry_id, customer_id, ifnull(project_id, 'none'), entry_date, entry_desc, entry_total, "
                  "final_total, payment_rcvd_amt, payment_rcvd_flg, paid_flg FROM entry WHERE payment_rcvd_flg = 'Y' "
                  "ORDER BY entry_id");
  }
  QString Balance(const QString& customer) const {
    return Sqlite("SELECT current_balance FROM customer WHERE customer_id = '" + customer + "'");
  }

  // Identifier of the C2 project, new for each test because SetUp adds it again.
  int project = 0;
};

// The order of the cases matters: recording the first payment changes the description that the
// second window offers.
TEST_F(PaymentRcvd, NewPaymentsAreRecordedForTheCustomerAndProject) {
  struct Case {
    const char* customer;
    bool withProject;
    const char* amount;
    // Entry total, final total and payment amount are expected to be equal, so one text serves for
    // all three.
    const char* stored;  // the three amounts
    const char* balance;
    const char* offered;  // the description the window starts with: the last one recorded
  };
  // The balances follow from the fixture's entries: 100 - 25 = 75 for C1 and 300 - 1250 = -950 for
  // C2, so a payment may exceed what is owed.
  const Case cases[] = {
      {"C1", false, "25", "-25.0", "75.0", "Payment Received - Thank You"},
      {"C2", true, "$1,250.00", "-1250.0", "-950.0", "Paid by C1"},  // typed as people write amounts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.customer);
    RecordingViewer* viewer = OpenViewer();
    viewer->list.current = c.customer;
    const int projectID = c.withProject ? project : 0;
    QPointer<PaymentRcvdWindow> window = OpenNew(c.customer, projectID, viewer);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "New Payment Received");
    EXPECT_EQ(window->ui.btnAction->text(), "Create");
    // The date offered differs from the 5 March typed below, so the stored date shows that the
    // typed text was read.
    EXPECT_EQ(window->ui.txtDate->text(), Short(2026, 3, 7));
    EXPECT_EQ(window->ui.txtAmount->text(), "");
    EXPECT_EQ(window->ui.txtDescription->Text(), c.offered);
    EXPECT_EQ(window->ui.lblCustomerID->text(), c.customer);
    // isVisible is true just when the control and its parents are all shown, so this also relies
    // on the window being on screen already.
    EXPECT_EQ(window->ui.lblProjectName->isVisible(), c.withProject);
    EXPECT_EQ(window->ui.lblProjectLabel->isVisible(), c.withProject);
    if (c.withProject) {
      EXPECT_EQ(window->ui.lblProjectName->text(), "Oven Repair");
    }

    window->ui.txtDate->setText(Short(2026, 3, 5));
    window->ui.txtAmount->setText(c.amount);
    window->ui.txtDescription->SetText(QString("Paid by ") + c.customer);
    QTest::keyClick(window, Qt::Key_Return);  // the default button
    Settle();
    EXPECT_FALSE(window) << "the window closes after recording";
    // No other entry is added after the window opened, so the highest identifier belongs to the
    // new payment.
    const QString id = Sqlite("SELECT max(entry_id) FROM entry");
    // For the first case this expects C1|none|2026 03 05 00 00 00|Paid by
    // C1|-25.0|-25.0|-25.0|Y|N.
    EXPECT_EQ(Sqlite("SELECT customer_id, ifnull(project_id, 'none'), entry_date, entry_desc, entry_total, "
                     "final_total, payment_rcvd_amt, payment_rcvd_flg, paid_flg FROM entry WHERE entry_id = " + id),
              QString("%1|%2|2026 03 05 00 00 00|Paid by %1|%3|%3|%3|Y|N")
                  .arg(c.customer, c.withProject ? QString::number(project) : "none", c.stored));
    EXPECT_EQ(Balance(c.customer), c.balance);
    EXPECT_EQ(Setting("payment received description"), QString("Paid by ") + c.customer);
    EXPECT_EQ(viewer->list.calls, QStringList({"deselect 0", "select 0"})) << "the viewer reloads the customer";
    EXPECT_EQ(viewer->selectEntryId, id.toInt());
    // The next case opens a viewer of its own and must find no calls left from this one.
    viewer->close();
    Settle();
  }
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

// A long project name ends in "…" where its label ends, never cut mid-letter; the label keeps
// the whole name.
TEST_F(PaymentRcvd, ALongProjectNameEndsInAnEllipsis) {
  // The name is placed between single quotes in the SQL below, so it must not contain an
  // apostrophe.
  const QString name = "Renovation of the north wing, phase two: roofing, gutters and every chimney";
  Sqlite(QString("UPDATE project SET project_name = '%1' WHERE project_id = %2").arg(name).arg(project));
  RecordingViewer* viewer = OpenViewer();
  QPointer<PaymentRcvdWindow> window = OpenNew("C2", project, viewer);
  ASSERT_TRUE(window);
  // The cast gives null if the control is a plain label, which could not report the text it really
  // draws.
  auto* label = qobject_cast<ElidingLabel*>(window->ui.lblProjectName);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), name);
  EXPECT_TRUE(label->ShownText().endsWith(QChar(0x2026))) << label->ShownText().toStdString();
  // The width is measured in the font the label draws with; another font could make a fitting text
  // seem too long.
  EXPECT_LE(QFontMetrics(label->ShownFont()).horizontalAdvance(label->ShownText()), label->width());
  window->close();
  viewer->close();
  Settle();
}

TEST_F(PaymentRcvd, EditingKeepsTheEntryAndItsIdentifier) {
  const int id = AddPayment("C1", 150.5);
  // Read after the payment is added, so that the difference at the end comes from the window
  // alone.
  const QString before = Sqlite("SELECT current_value FROM sequence WHERE sequence_name = 'entry'");
  QPointer<PaymentRcvdWindow> window = OpenEdit(id);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), "Edit Payment Received");
  EXPECT_EQ(window->ui.btnAction->text(), "Save");
  EXPECT_EQ(window->ui.txtAmount->text(), "150.5");
  EXPECT_EQ(window->ui.txtDate->text(), Short(2026, 2, 20));
  EXPECT_EQ(window->ui.txtDescription->Text(), "Cheque 17");
  EXPECT_EQ(window->ui.lblCustomerName->text(), "Blacksmith Supplies") << "the entry's own customer";
  // The entry has no project, so the label stays hidden although OpenEdit passes one.
  EXPECT_FALSE(window->ui.lblProjectName->isVisible());

  window->ui.txtAmount->setText("40");
  window->ui.btnAction->click();
  Settle();
  EXPECT_FALSE(window);
  EXPECT_EQ(Payments(), QString("%1|C1|none|2026 02 20 00 00 00|Cheque 17|-40.0|-40.0|-40.0|Y|N").arg(id));
  // The new amount replaces the old one: 100 - 40 = 60. Had both counted, the balance would be 100
  // - 150.5 - 40 = -90.5.
  EXPECT_EQ(Balance("C1"), "60.0");
  EXPECT_EQ(Sqlite("SELECT current_value FROM sequence WHERE sequence_name = 'entry'"), QString::number(before.toInt() + 1))
      << "an identifier was issued on the way and is not used";
}

TEST_F(PaymentRcvd, AmountsReadBackInTheUsersNumberFormat) {
  // The amount as the window writes it in each locale, its own digits included; then typed as
  // the viewer writes amounts there, and in ASCII digits.
  struct Case {
    const char* locale;
    const char* shown;
    // Empty means the amount is saved just as the window wrote it, so the window must be able to
    // read its own text.
    const char* typed;  // "viewer": 330 as the viewer writes it in the locale
    const char* stored;
  };
  const Case cases[] = {
      {"de_DE", "150,5", "", "-150.5"},
      {"ar_EG", "١٥٠٫٥", "", "-150.5"},
      {"ar_EG", "١٥٠٫٥", "viewer", "-330.0"},
      {"ar_EG", "١٥٠٫٥", "12.50", "-12.5"},
      {"fa_IR", "۱۵۰٫۵", "۱۲٫۵۰", "-12.5"},
      {"bn_IN", "১৫০.৫", "", "-150.5"},
      {"de_CH", "150.5", "1'234.50", "-1234.5"},
  };
  // A default-constructed QLocale takes the current default, which is put back at the end so that
  // later tests are not affected.
  const QLocale saved;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
    // The locale has to be set before the typed text is formatted and before the window opens, as
    // both depend on it.
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    const QString typed = QString(c.typed) == "viewer" ? SharedLibrary::FormatAsCurrency(330, "$") : QString::fromUtf8(c.typed);
    const int id = AddPayment("C1", 150.5);
    QPointer<PaymentRcvdWindow> window = OpenEdit(id);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->ui.txtAmount->text(), QString::fromUtf8(c.shown));
    if (!typed.isEmpty()) {
      window->ui.txtAmount->setFocus();
      // Selecting the whole text makes the typed keys replace the old amount instead of adding to
      // it.
      window->ui.txtAmount->selectAll();
      testsupport::TypeText(window->ui.txtAmount, typed);
    }
    window->ui.btnAction->click();
    Settle();
    EXPECT_FALSE(window) << messages->Texts().join('|').toStdString();
    // Payments from earlier cases stay in the table, so the row is picked by its identifier.
    EXPECT_EQ(Sqlite("SELECT final_total FROM entry WHERE entry_id = " + QString::number(id)), c.stored);
  }
  QLocale::setDefault(saved);
}

// An amount no person means is refused naming the field and quoting the text; the text stays
// for a correction and nothing is stored.
TEST_F(PaymentRcvd, AmountsNoPersonMeansAreRefused) {
  // The limits are the same in both directions: -100000000 lies just 0.01 below the lowest amount
  // accepted.
  const std::pair<const char*, const char*> cases[] = {
      {"99999999999999999999", "is more than 99,999,999.99"},
      {"-100000000", "is less than -99,999,999.99"},
      {"1e5", "is not an amount"},
      {"inf", "is not an amount"},
      {"1.005", "has more than two decimals"},
      {"1,5", "is not an amount"},
  };
  const QString before = Payments();
  for (const auto& [typed, problem] : cases) {
    SCOPED_TRACE(typed);
    // Messages add up over the cases, and the count of one below holds just for an emptied list.
    messages->shown.clear();
    QPointer<PaymentRcvdWindow> window = OpenNew("C1", 0);
    ASSERT_TRUE(window);
    window->ui.txtDate->setText(Short(2026, 3, 5));
    window->ui.txtAmount->setText(typed);
    window->ui.btnAction->click();
    Settle();
    ASSERT_TRUE(window) << "the window stays open";
    ASSERT_EQ(messages->shown.size(), 1u);
    // The first line of the message is compared; what follows it is left open.
    EXPECT_EQ(messages->Texts().front().section('\n', 0, 0), QString("Amount: \"%1\" %2").arg(typed, problem));
    EXPECT_EQ(window->ui.txtAmount->text(), typed);
    EXPECT_EQ(Payments(), before);
    window->close();
    Settle();
  }
  // A pasted text is quoted by its first forty characters, cut between whole characters: an
  // emoji as the fortieth stays whole, never half.
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
  // The text has 60 characters but 61 UTF-16 units, because the emoji takes units 40 and 41. A cut
  // after 40 units would split it.
  const QString pasted = QString(39, u'7') + smile + QString(20, u'8');
  messages->shown.clear();
  QPointer<PaymentRcvdWindow> window = OpenNew("C1", 0);
  ASSERT_TRUE(window);
  window->ui.txtAmount->setText(pasted);
  window->ui.btnAction->click();
  Settle();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->Texts().front().section('\n', 0, 0),
            "Amount: \"" + QString(39, u'7') + smile + QChar(0x2026) + "\" is not an amount");
  window->close();
  Settle();
}

TEST_F(PaymentRcvd, AnInvalidDateStoresNothing) {
  const QString before = Payments();
  QPointer<PaymentRcvdWindow> window = OpenNew("C1", 0);
  ASSERT_TRUE(window);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  window->ui.txtDate->setText("next tuesday");
  // Amount and description are valid, so the date alone is what stops the payment.
  window->ui.txtAmount->setText("25");
  window->ui.txtDescription->SetText("changed");
  window->ui.btnAction->click();
  Settle();
  ASSERT_TRUE(window) << "the window stays open";
  EXPECT_EQ(messages->Texts(), QStringList{"Entry date entered is invalid, please enter a valid date"});
  EXPECT_EQ(window->focusWidget(), window->ui.txtDate);
  EXPECT_EQ(Payments(), before);
  // The typed description must not become the next one offered when nothing was recorded.
  EXPECT_EQ(Setting("payment received description"), "Payment Received - Thank You");
}

TEST_F(PaymentRcvd, WithoutItsCustomerOrProjectNoWindowStays) {
  struct Case {
    const char* what;
    // A function, so that the window is opened inside the loop, after the messages are cleared.
    std::function<MyWindow*()> open;
    QStringList messages;
  };
  const Case cases[] = {
      {"no project row selected", [&] { return OpenNew("C2", -1); },
       {"Project was not found to load (-1)", "Error finding project to open entry with"}},
      {"unknown customer", [&] { return OpenNew("NOPE", 0); }, {"Error finding customer to open entry with"}},
      {"no arguments", [] { return WindowFactory::Open<PaymentRcvdWindow>(); },
       {"Cannot open payment received without associated customer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages->shown.clear();
    EXPECT_EQ(c.open(), nullptr);
    Settle();
    EXPECT_TRUE(Open<PaymentRcvdWindow>().isEmpty());
    EXPECT_EQ(messages->Texts(), c.messages);
  }
}

TEST_F(PaymentRcvd, ACallingViewerClosedMeanwhileIsLeftAlone) {
  QPointer<RecordingViewer> viewer = OpenViewer();
  QPointer<PaymentRcvdWindow> window = OpenNew("C1", 0, viewer);
  ASSERT_TRUE(window);
  viewer->close();
  Settle();
  // Without this check the test could pass with the viewer still alive and prove nothing.
  ASSERT_FALSE(viewer);
  window->ui.txtAmount->setText("10");
  window->ui.btnAction->click();
  Settle();
  EXPECT_FALSE(window);
  EXPECT_EQ(Balance("C1"), "90.0");
}

TEST_F(PaymentRcvd, ARowStoredByAFailedCreateIsSavedNotDoubled) {
  QPointer<PaymentRcvdWindow> window = OpenNew("C2", project);
  ASSERT_TRUE(window);
  // The project goes after the window opened: the row is stored, the project's update fails.
  Sqlite(QString("DELETE FROM project WHERE project_id = %1").arg(project));
  window->ui.txtAmount->setText("30");
  window->ui.btnAction->click();
  Settle();
  ASSERT_TRUE(window) << "a failed create keeps the window open";
  window->ui.txtAmount->setText("35");
  window->ui.btnAction->click();
  Settle();
  // The second click must update the stored row from -30 to -35. A second insert would give a
  // count of 2 and both totals.
  EXPECT_EQ(Sqlite("SELECT count(*) || ' ' || group_concat(final_total) FROM entry WHERE payment_rcvd_flg = 'Y'"),
            "1 -35.0");
}

TEST_F(PaymentRcvd, CloseWindowCommandClosesWithoutRecording) {
  QPointer<PaymentRcvdWindow> window = OpenNew("C1", 0);
  ASSERT_TRUE(window);
  // An amount is typed first, so that there is something the command could wrongly record.
  window->ui.txtAmount->setText("10");
  EXPECT_TRUE(window->HandlesMenu("FileCloseWindow"));
  EXPECT_TRUE(window->MenuHandler("FileCloseWindow", 0));
  Settle();
  EXPECT_FALSE(window);
  EXPECT_EQ(Payments(), "");
}

TEST_F(PaymentRcvd, HelpLine) {
  QPointer<PaymentRcvdWindow> window = OpenNew("C1", 0);
  ASSERT_TRUE(window);
  const QList<QPair<QWidget*, QString>> cases = {
      {window->ui.txtDate, "Enter the date the payment was received here"},
      {window->ui.txtAmount, "Enter the amount for this payment received"},
      {window->ui.txtDescription, "Enter a different description for the payment received if desired"},
      {window->ui.btnAction, ""},
  };
  // The second half of each pair must be empty, and the button has no help text of its own.
  for (const auto& [control, text] : cases) {
    EXPECT_EQ(HoverHelp(control, window->ui.lblHelp), qMakePair(text, QString())) << control->objectName().toStdString();
  }
}

}  // namespace
