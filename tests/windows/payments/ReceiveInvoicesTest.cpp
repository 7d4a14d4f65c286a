/*
 * Drives the window that takes a payment for an invoice through its fields and buttons, then
 * compares the database rows, the scripted messages and the window's state with what is expected.
 * The order a payment needs runs through the tests: set the number, press Find, fill in date and
 * amount, press Record. Late fees depend on two settings, on the invoice's due date and on the
 * answer to a question, so many tests set these before opening the window. Failures are provoked
 * with SQLite triggers that refuse chosen inserts.
 */
#include "platform/EventLoop.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Invoice.h"
#include "tests/windows/payments/PaymentsFixture.h"
#include "tests/windows/ReturnTwice.h"
#include "frame/WindowFactory.h"
#include "windows/payments/ReceiveInvoices.h"

#include <optional>

namespace {

// Seeds two customers and three invoices whose due dates lie on different sides of the payment
// date that Pay uses, 5 March 2026. Tests name the invoices by number, so a changed date or total
// here changes the expected fees below.
class ReceiveInvoicesWindow : public PaymentsTest {
protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    AddCustomer("C1", "Blacksmith Supplies");
    AddCustomer("C2", "Jones Bakery", "PROJECTS");
    // The project must exist before invoice 43 is added, because its id goes into that row.
    // Invoices 42 and 44 pass 0, which AddInvoice stores as NULL.
    project = AddProject("C2", "Oven Repair");
    AddInvoice(42, "C1", 0, "2026 02 01 00 00 00", "2026 03 01 00 00 00", 123.45);
    AddInvoice(43, "C2", project, "2026 02 01 00 00 00", "", 200);
    AddInvoice(44, "C1", 0, "2026 02 01 00 00 00", "2026 03 05 00 00 00", 80);
  }

  // Opens the window by its menu name, as the program does, and returns the frontmost one of its
  // class, since several can be open at once. The result is null when none opened, so callers
  // assert it before use.
  ReceiveInvoices* OpenWindow() {
    EXPECT_TRUE(WindowFactory::OpenNamed(QString("menuReceiveInvoices")));
    Settle();
    const QList<ReceiveInvoices*> open = Open<ReceiveInvoices>();
    return open.isEmpty() ? nullptr : open.front();
  }
  // Finds the invoice and records a payment of 10 on 5 March 2026.
  static void Pay(ReceiveInvoices* window, const QString& invoice) {
    // The number has to be set before Find is pressed: editing it afterwards forgets the invoice
    // found, and Record would then refuse.
    window->ui.txtInvoiceNumber->setText(invoice);
    window->ui.btnFind->click();
    window->ui.txtDate->setText(Short(2026, 3, 5));
    window->ui.txtAmount->setText("10");
    window->ui.btnRecord->click();
  }
  // Gives one description per line, oldest entry first. Tests compare the text before and after a
  // payment to see whether a fee was added.
  QString LateFees() const {
    return Sqlite("SELECT entry_desc FROM entry WHERE entry_desc LIKE 'Past Due%' ORDER BY entry_id");
  }
  // A late fee is stored with the flag 'N', so it does not count as a payment here.
  QString PaymentCount() const { return Sqlite("SELECT count(*) FROM entry WHERE payment_rcvd_flg = 'Y'"); }

  int project = 0;
};

// The number as printed, leading zeros too; text that is no whole number is refused, not read
// as its leading digits.
TEST_F(ReceiveInvoicesWindow, FindShowsTheInvoiceByItsNumber) {
  struct Case {
    const char* typed;
    bool found;
    const char* message;
  };
  // The empty number has to come first. Find is enabled when the window opens, but changing the
  // text back to empty disables it, so in a later place the clicks would bring no message.
  // "00000042" is read as 42, while "42 (March)" is refused as a whole.
  const Case cases[] = {
      {"", false, "Invoice with number 0 was not found"},
      {"00000042", true, nullptr},
      {"42 (March)", false,
       "Invoice Number: \"42 (March)\" is not a whole number\n\nType it as 7, from 0 to 999,999,999; nothing was stored."},
      {"999", false, "Invoice with number 999 was not found"},
  };
  QPointer<ReceiveInvoices> window = OpenWindow();
  ASSERT_TRUE(window);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  EXPECT_TRUE(window->ui.btnFind->isEnabled()) << "Find starts enabled with an empty number";
  EXPECT_EQ(window->DefaultButton(), window->ui.btnFind);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    messages->shown.clear();
    window->ui.txtInvoiceNumber->setText(c.typed);
    window->ui.btnFind->click();
    window->ui.btnFind->click();  // twice: the details are shown once
    // Each of the two clicks on a number that is not found brings its own message, hence the same
    // text twice; a found invoice brings none.
    const QStringList expected = c.message ? QStringList{c.message, c.message} : QStringList();
    EXPECT_EQ(messages->Texts(), expected);
    // Nine rows after two clicks shows that Find replaces the details; adding to them would give
    // 18.
    EXPECT_EQ(window->ui.lstInvoiceInfo->RowCount(), c.found ? 9 : 0);
    if (c.found) {
      EXPECT_EQ(window->ui.lstInvoiceInfo->Cell(2, 1), "42");
    }
    // A found invoice moves the default button to Record and the focus to the amount, so Return
    // goes on to the payment instead of searching again.
    EXPECT_EQ(window->DefaultButton(), c.found ? window->ui.btnRecord : window->ui.btnFind);
    EXPECT_EQ(window->focusWidget(), c.found ? static_cast<QWidget*>(window->ui.txtAmount) : window->ui.txtInvoiceNumber);
    // Editing the number forgets the invoice and its details.
    window->ui.txtInvoiceNumber->setText("4");
    EXPECT_EQ(window->ui.lstInvoiceInfo->RowCount(), 0);
    EXPECT_EQ(window->DefaultButton(), window->ui.btnFind);
  }
  window->ui.txtInvoiceNumber->setText("");
  EXPECT_FALSE(window->ui.btnFind->isEnabled()) << "Find follows the number's text after the opening";
}

TEST_F(ReceiveInvoicesWindow, LateFeesFollowTheSettingTheDueDateAndTheConfirmation) {
  struct Case {
    const char* what;
    std::optional<QString> fee;  // none: the setting is missing
    const char* invoice;          // 42 due before the payment, 44 due on its day, 43 without due date
    bool confirm;
    std::optional<bool> answer;   // the question and its answer
    bool lateFee;
  };
  // Only a due date before the payment day counts as past: 1 March is before 5 March, so invoice
  // 42 is charged, while 44, due on 5 March itself, is not. Invoice 43 has no due date and is
  // treated as past due. A fee of 0, below 0 or missing turns the charge and the question off.
  const Case cases[] = {
      {"past due, confirmed Yes", "1.5", "42", true, true, true},
      {"past due, confirmed No", "1.5", "42", true, false, false},
      {"past due, no confirmation", "1.5", "42", false, std::nullopt, true},
      {"due on the payment day", "1.5", "44", true, std::nullopt, false},
      {"no due date", "1.5", "43", true, true, true},
      {"fee 0", "0", "42", true, std::nullopt, false},
      {"fee below 0", "-1", "42", true, std::nullopt, false},
      {"fee missing", std::nullopt, "42", true, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.fee) {
      // A value of -1 is taken to mean that the setting is absent and has to be added before it
      // can be set. The case that stores -1 itself follows one that stored 0, and after it the
      // setting is deleted, so Add does not meet a stored -1.
      if (SharedLibrary::Pref->GetPreferenceDouble("late fee") == -1) SharedLibrary::Pref->Add("late fee", *c.fee);
      SetSetting("late fee", *c.fee);
    } else {
      SharedLibrary::Pref->Delete("late fee");
    }
    SetSetting("confirm late fees", c.confirm ? "TRUE" : "FALSE");
    QPointer<ReceiveInvoices> window = OpenWindow();
    ASSERT_TRUE(window);
    // The confirmation box is shown only while a fee above 0 is set, and a hidden box is expected
    // to be unchecked even if the stored setting is TRUE.
    const bool on = c.fee && c.fee->toDouble() > 0;
    EXPECT_EQ(window->ui.chkConfirmLateFees->isVisibleTo(window), on);
    EXPECT_EQ(window->ui.chkConfirmLateFees->isChecked(), on && c.confirm);
    messages->shown.clear();
    if (c.answer) messages->answers = {*c.answer};
    // The cases share one database and add to it, so each compares with the state just before its
    // own payment instead of with fixed counts.
    const QString feesBefore = LateFees();
    const int paymentsBefore = PaymentCount().toInt();
    Pay(window, c.invoice);
    // The number of messages is asserted before the first one is read below; it also catches a
    // question in the cases that expect none.
    ASSERT_EQ(messages->shown.size(), c.answer ? 1u : 0u) << messages->Texts().join('|').toStdString();
    if (c.answer) {
      EXPECT_EQ(messages->shown[0].text, "This invoice is past due");
      EXPECT_EQ(messages->shown[0].explanation.trimmed(), "Would you like to apply a 1.5% late fee?");
      EXPECT_EQ(messages->shown[0].actionCaption, "Yes");
    }
    EXPECT_EQ(LateFees() != feesBefore, c.lateFee);
    // The payment is recorded in each case, also when the fee is declined: "No" refuses the fee,
    // not the payment.
    EXPECT_EQ(PaymentCount().toInt(), paymentsBefore + 1);
    // The next case needs a new window, because the visibility of the box is settled when the
    // window opens.
    window->close();
  }
}

// Return pressed at Record, then twice at the late-fee question before it could be read, and once
// after: one payment, one late fee, one question. Keys pressed at the question too soon were sent
// on to the window, where Return pressed its next default button (Find) for nobody's invoice.
TEST_F(ReceiveInvoicesWindow, ReturnPressedTwiceAtTheLateFeeQuestionRecordsOnePaymentAndOneFee) {
  SetSetting("late fee", "1.5");
  SetSetting("confirm late fees", "TRUE");
  QPointer<ReceiveInvoices> window = OpenWindow();
  ASSERT_TRUE(window);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  window->ui.txtInvoiceNumber->setText("42");
  window->ui.btnFind->click();
  window->ui.txtDate->setText(Short(2026, 3, 5));
  window->ui.txtAmount->setText("10");
  // The Return sent below goes to the default button, so the test means something only if Find has
  // already made Record the default.
  ASSERT_EQ(window->DefaultButton(), window->ui.btnRecord);
  const QString paymentsBefore = PaymentCount();
  QStringList seen;
  int answered = 0;
  {
    // The helper lives only in this block, so it is gone before the results are checked; what it
    // saw and answered is copied out first.
    returntwice::AtEveryBox person;
    QTest::keyClick(window->ui.txtAmount, Qt::Key_Return);
    // The wait gives late key presses time to reach the window, so that a second payment, fee or
    // question would show in the counts below.
    QTest::qWait(500);
    seen = person.Seen();
    answered = person.Answered();
  }
  ASSERT_EQ(seen.size(), 1) << seen.join(" | ").toStdString();
  EXPECT_TRUE(seen[0].startsWith("This invoice is past due")) << seen[0].toStdString();
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(PaymentCount().toInt(), paymentsBefore.toInt() + 1);
  // Empty parts are skipped because splitting an empty text would otherwise give one part and pass
  // for one fee.
  EXPECT_EQ(LateFees().split('\n', Qt::SkipEmptyParts).size(), 1) << LateFees().toStdString();
  window->close();
}

// A quit that arrives while the late-fee question waits answers nothing for the user: the
// payment is not recorded, with or without the fee.
TEST_F(ReceiveInvoicesWindow, AQuitDuringTheLateFeeQuestionStoresNothing) {
  SetSetting("late fee", "1.5");
  SetSetting("confirm late fees", "TRUE");
  QPointer<ReceiveInvoices> window = OpenWindow();
  ASSERT_TRUE(window);
  const QString feesBefore = LateFees();
  const QString paymentsBefore = PaymentCount();
  messages->answers = {false};  // what the box gives when a quit closes it
  // The hook runs while the question is up, so the stop request arrives between the press of
  // Record and the answer.
  messages->whileShown = [] { platform::RequestStop(); };
  Pay(window, "42");
  messages->whileShown = nullptr;
  // The request is read and cleared before the first assertion after it. A failed ASSERT leaves
  // the test at once, and a request still standing would reach the tests that run later in the
  // same process.
  const bool stopped = platform::StopRequested();
  platform::ClearStopRequest();
  ASSERT_TRUE(stopped);
  ASSERT_EQ(messages->shown.size(), 1u);
  // Without a quit the same answer, No, records the payment without a fee. Here the window has to
  // tell the two apart and store neither.
  EXPECT_EQ(LateFees(), feesBefore);
  EXPECT_EQ(PaymentCount(), paymentsBefore);
  EXPECT_EQ(Sqlite("SELECT count(*) FROM entry_invoice WHERE entry_id IN (SELECT entry_id FROM entry "
                   "WHERE payment_rcvd_flg = 'Y')"),
            "0");
}

// The percentage is read when the payment is recorded, but whether to offer the confirmation is
// settled at opening. With no box to be seen then, the fee set later is charged without asking.
TEST_F(ReceiveInvoicesWindow, AFeeSetAfterOpeningIsChargedWithoutAQuestion) {
  QPointer<ReceiveInvoices> window = OpenWindow();
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->ui.chkConfirmLateFees->isVisibleTo(window));
  SetSetting("late fee", "1.5");
  Pay(window, "42");
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_EQ(LateFees(), "Past Due (1.5% of $123.45 from invoice #42)");
}

TEST_F(ReceiveInvoicesWindow, RecordStoresTheLateFeeThenThePaymentAndLinksOnlyThePayment) {
  SetSetting("late fee", "1.5");
  SetSetting("confirm late fees", "FALSE");
  RecordingViewer* viewer = OpenViewer();
  // The lower-case id differs from the stored "C2" on purpose: the viewer must still be recognised
  // as showing the paying customer.
  viewer->list.current = "c2";
  QPointer<ReceiveInvoices> window = OpenWindow();
  ASSERT_TRUE(window);
  window->ui.txtInvoiceNumber->setText("43");
  window->ui.btnFind->click();
  window->ui.txtDate->setText(Short(2026, 3, 5));
  window->ui.txtAmount->setText("50");
  window->ui.txtDescription->setText("Cheque 17");
  window->ui.btnRecord->click();

  // The fee is 1.5% of 200.00, so 3.0, and gets the lower entry id because it is stored first. The
  // payment of 50 is stored as -50, as it lowers what the customer owes. Rounding to nine places
  // keeps binary noise out of the compared text.
  EXPECT_EQ(Sqlite("SELECT entry_id, project_id, entry_date, entry_desc, payment_rcvd_flg, paid_flg, "
                   "round(entry_total, 9), round(final_total, 9), payment_rcvd_amt FROM entry WHERE customer_id = 'C2' "
                   "ORDER BY entry_id"),
            QString("1|%1|2026 03 05 00 00 00|Past Due (1.5% of $200.00 from invoice #43)|N|N|3.0|3.0|0.0\n"
                    "2|%1|2026 03 05 00 00 00|Cheque 17|Y|N|-50.0|-50.0|-50.0")
                .arg(project));
  // The fee stays without a link to invoice 43, which leaves it open to be billed on a later
  // invoice.
  EXPECT_EQ(Sqlite("SELECT entry_id || ':' || invoice_id FROM entry_invoice"), "2:43");
  // 3.0 for the fee less 50.0 for the payment gives -47.0.
  EXPECT_EQ(Sqlite("SELECT current_balance FROM customer WHERE customer_id = 'C2'"), "-47.0");
  // The viewer is refreshed by deselecting its customer row and selecting it again, in that order.
  EXPECT_EQ(viewer->list.calls, QStringList({"deselect 0", "select 0"}));
  // The window is ready for the next invoice, keeping the date.
  EXPECT_EQ(window->ui.txtInvoiceNumber->text(), "");
  EXPECT_EQ(window->ui.txtAmount->text(), "");
  EXPECT_EQ(window->ui.txtDescription->text(), "Payment Received - Thank You");
  EXPECT_EQ(window->ui.txtDate->text(), Short(2026, 3, 5));
  EXPECT_EQ(window->ui.lstInvoiceInfo->RowCount(), 0);
  EXPECT_EQ(window->DefaultButton(), window->ui.btnFind);
  // Recording has cleared the found invoice too, so a second press of Record must not book another
  // payment.
  messages->shown.clear();
  window->ui.btnRecord->click();
  EXPECT_EQ(messages->Texts(), QStringList{"You must first find a valid invoice before receiving payment for it"});
  EXPECT_TRUE(messages->shown.size() == 1);
}

TEST_F(ReceiveInvoicesWindow, TheLateFeeIsAShareOfTheTotalToTheCentAndIsBilledNext) {
  SetSetting("late fee", "1.5");
  SetSetting("confirm late fees", "FALSE");
  QPointer<ReceiveInvoices> window = OpenWindow();
  ASSERT_TRUE(window);
  Pay(window, "42");
  EXPECT_EQ(LateFees(), "Past Due (1.5% of $123.45 from invoice #42)");
  const int fee = Sqlite("SELECT entry_id FROM entry WHERE entry_desc LIKE 'Past Due%'").toInt();
  auto entry = std::make_unique<Entry>();
  ASSERT_TRUE(entry->Load(fee));
  EXPECT_EQ(entry->FinalTotal, 1.85);  // 1.85175 to the cent
  // Invoice 42 belongs to no project, so its fee has none either.
  EXPECT_EQ(entry->Proj, nullptr);
  // The next invoice of the customer bills it.
  auto customer = std::make_shared<Customer>();
  ASSERT_TRUE(customer->Load("C1", false));
  Invoice next;
  // The entry is moved into the invoice here, so the checks on it have to stand above this call.
  next.CalculateNewInvoice(std::move(entry), customer, false, 0);
  EXPECT_EQ(next.TotalFinal, 1.85);
}

// An invoice total with more than cents (stored before amounts were kept to the cent) is
// described with the two decimals it prints with.
TEST_F(ReceiveInvoicesWindow, TheLateFeeDescriptionShowsTheTotalAsMoney) {
  // The rate is written without padding, "1%" and "1.5%", while the total is grouped in thousands
  // and rounded to two decimals: 1111.640625 becomes $1,111.64.
  EXPECT_EQ(ReceiveInvoices::LateFeeDescription(1, "$", 1111.640625, 6), "Past Due (1% of $1,111.64 from invoice #6)");
  EXPECT_EQ(ReceiveInvoices::LateFeeDescription(1.5, "$", 1234567.5, 9), "Past Due (1.5% of $1,234,567.50 from invoice #9)");
}

// What people type in the amount is recorded as that amount; anything else is refused with a
// message that names the field and the text, and nothing is stored.
TEST_F(ReceiveInvoicesWindow, AmountsAreReadAsTypedOrRefusedWithAMessage) {
  // The default problem text serves most refused inputs; a case gives its own only where the
  // number is readable but has too many decimals or is too large.
  struct Case {
    const char* typed;
    const char* stored;  // final_total of the payment; nullptr: refused
    const char* problem = "is not an amount";
  };
  // Stored amounts have the opposite sign of the typed ones: "250" is stored as -250.0, and both
  // "-12.50" and "(12.50)" mean a negative payment, stored as 12.5. The limit itself,
  // 99,999,999.99, is still accepted.
  const Case cases[] = {
      {"$250.00", "-250.0"}, {"250", "-250.0"},     {"1,000.00", "-1000.0"}, {"$1,234.56", "-1234.56"},
      {" 250.00 ", "-250.0"}, {"-12.50", "12.5"},   {"(12.50)", "12.5"},     {"abc", nullptr},
      {"12 dollars", nullptr}, {"1.000,00", nullptr}, {"", nullptr},
      {"1e5", nullptr},      {"inf", nullptr},      {"nan", nullptr},
      {"1.005", nullptr, "has more than two decimals"},
      {"99999999999999999999", nullptr, "is more than 99,999,999.99"},
      {"99,999,999.99", "-99999999.99"},
  };
  QPointer<ReceiveInvoices> window = OpenWindow();
  ASSERT_TRUE(window);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Emptying both tables lets each case check absolute counts, and lets the query for
    // final_total return a single row.
    Sqlite("DELETE FROM entry_invoice; DELETE FROM entry;");
    messages->shown.clear();
    window->ui.txtInvoiceNumber->setText("42");
    window->ui.btnFind->click();
    // This date is before the due date of 1 March, so no late fee or question can get between the
    // amount and its result.
    window->ui.txtDate->setText(Short(2026, 2, 5));
    window->ui.txtAmount->setText(QString::fromUtf8(c.typed));
    window->ui.btnRecord->click();
    if (c.stored) {
      EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join(" | ").toStdString();
      EXPECT_EQ(Sqlite("SELECT final_total FROM entry WHERE payment_rcvd_flg = 'Y'"), c.stored);
      EXPECT_EQ(Sqlite("SELECT count(*) FROM entry_invoice"), "1");
    } else {
      ASSERT_EQ(messages->shown.size(), 1);
      // Tests the first character: an empty text has a message of its own, which quotes nothing.
      const QString expected = *c.typed ? QString("Amount: \"%1\" %2").arg(c.typed, c.problem)
                                        : QString("Amount: no amount was entered");
      // Only the first line, with field, text and problem, is compared; what follows the line
      // break is left out.
      EXPECT_EQ(messages->Texts().front().section('\n', 0, 0), expected);
      EXPECT_EQ(PaymentCount(), "0");
      EXPECT_EQ(Sqlite("SELECT count(*) FROM entry_invoice"), "0");
      // The window keeps the invoice and the typed text for a correction.
      EXPECT_EQ(window->ui.txtAmount->text(), QString::fromUtf8(c.typed));
      EXPECT_EQ(window->ui.lstInvoiceInfo->RowCount() > 0, true);
    }
  }
}

TEST_F(ReceiveInvoicesWindow, AnEditedNumberWithoutFindIsRefused) {
  QPointer<ReceiveInvoices> window = OpenWindow();
  ASSERT_TRUE(window);
  window->ui.txtInvoiceNumber->setText("42");
  window->ui.btnFind->click();
  // Invoice 43 exists, yet it has not been looked up. The payment must go neither to it nor to 42,
  // which was found before the edit.
  window->ui.txtInvoiceNumber->setText("43");
  window->ui.txtAmount->setText("10");
  window->ui.btnRecord->click();
  EXPECT_EQ(messages->Texts(), QStringList{"You must first find a valid invoice before receiving payment for it"});
  EXPECT_EQ(PaymentCount(), "0");
}

TEST_F(ReceiveInvoicesWindow, InvalidDateIsRefused) {
  QPointer<ReceiveInvoices> window = OpenWindow();
  ASSERT_TRUE(window);
  window->ui.txtInvoiceNumber->setText("42");
  window->ui.btnFind->click();
  window->ui.txtDate->setText("someday");
  // No amount was typed either, so the single message expected below shows that the date is
  // reported alone.
  window->ui.btnRecord->click();
  EXPECT_EQ(messages->Texts(), QStringList{"Date entered is invalid, please enter a valid date"});
  EXPECT_EQ(PaymentCount(), "0");
}

TEST_F(ReceiveInvoicesWindow, AFailedPaymentOrLinkStoresNothingAndARetryStoresOneOfEach) {
  struct Case {
    const char* what;
    const char* trigger;
    const char* firstMessage;
  };
  // The first trigger lets the late fee in, since its flag is 'N', and stops the payment. The
  // second lets both entries in and stops the link. Either way something has already been written
  // that has to be undone.
  const Case cases[] = {
      {"payment refused", "BEFORE INSERT ON entry WHEN NEW.payment_rcvd_flg = 'Y'",
       "Database Error: Could not create Entry"},
      {"link refused", "BEFORE INSERT ON entry_invoice", "Database Error: Could not link the entry to the invoice"},
  };
  SetSetting("late fee", "1.5");
  SetSetting("confirm late fees", "FALSE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sqlite("DELETE FROM entry; DELETE FROM entry_invoice;");
    Sqlite(QString("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(c.trigger));
    QPointer<ReceiveInvoices> window = OpenWindow();
    ASSERT_TRUE(window);
    messages->shown.clear();
    Pay(window, "42");
    ASSERT_FALSE(messages->Texts().isEmpty());
    // The database error comes first and the window's own "Create Failed" last, so the two ends of
    // the list are checked.
    EXPECT_EQ(messages->Texts().last(), "Create Failed");
    EXPECT_TRUE(messages->Texts().first().startsWith(c.firstMessage)) << messages->Texts().first().toStdString();
    EXPECT_EQ(Sqlite("SELECT count(*) FROM entry WHERE customer_id = 'C1'"), "0") << "no late fee or payment stays behind";
    EXPECT_EQ(window->ui.txtAmount->text(), "10") << "the fields stay";

    // The trigger goes before the retry, which must succeed, and before the next case creates one
    // of the same name.
    Sqlite("DROP TRIGGER refuse");
    messages->shown.clear();
    // Record is pressed without a new Find, which works because the failure left the found invoice
    // and the fields in place.
    window->ui.btnRecord->click();
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
    // In SQLite a comparison gives 1 or 0, so the sum counts payments: "2|1" is two entries, the
    // fee and one payment.
    EXPECT_EQ(Sqlite("SELECT count(*), sum(payment_rcvd_flg = 'Y') FROM entry WHERE customer_id = 'C1'"), "2|1");
    EXPECT_EQ(Sqlite("SELECT count(*) FROM entry_invoice"), "1");
    window->close();
  }
}

TEST_F(ReceiveInvoicesWindow, AFailedLateFeeLetsThePaymentGoOn) {
  SetSetting("late fee", "1.5");
  SetSetting("confirm late fees", "FALSE");
  // The flag 'N' marks the fee, so the trigger refuses that entry and lets the payment through.
  // Unlike a failed payment or link, a failed fee does not undo the rest.
  Sqlite("CREATE TRIGGER refuse_fee BEFORE INSERT ON entry WHEN NEW.payment_rcvd_flg = 'N' "
         "BEGIN SELECT RAISE(ABORT, 'fees refused'); END");
  QPointer<ReceiveInvoices> window = OpenWindow();
  ASSERT_TRUE(window);
  Pay(window, "42");
  ASSERT_FALSE(messages->Texts().isEmpty());
  EXPECT_EQ(messages->Texts().last(), "Late Fee Creation Failed");
  EXPECT_EQ(Sqlite("SELECT entry_desc FROM entry WHERE customer_id = 'C1'"), "Payment Received - Thank You");
  EXPECT_EQ(Sqlite("SELECT count(*) FROM entry_invoice"), "1");
  EXPECT_EQ(window->ui.txtInvoiceNumber->text(), "") << "the payment was recorded";
}

TEST_F(ReceiveInvoicesWindow, TheConfirmationBoxIsStoredAtEachChange) {
  SetSetting("late fee", "2");
  QPointer<ReceiveInvoices> window = OpenWindow();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->ui.chkConfirmLateFees->isChecked());
  window->ui.chkConfirmLateFees->click();
  // The setting is read right after the click, with the window still open and nothing recorded, so
  // it cannot have been stored by closing or by Record.
  EXPECT_EQ(Setting("confirm late fees"), "FALSE");
  window->ui.chkConfirmLateFees->click();
  EXPECT_EQ(Setting("confirm late fees"), "TRUE");
}

TEST_F(ReceiveInvoicesWindow, EachCommandOpensAnotherWindowAndCloseWindowClosesIt) {
  QPointer<ReceiveInvoices> first = OpenWindow();
  QPointer<ReceiveInvoices> second = OpenWindow();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_TRUE(second->MenuHandler("FileCloseWindow", 0));
  // The closed window is deleted only when pending deletions are delivered; before that the
  // QPointer would still be set.
  Settle();
  EXPECT_FALSE(second);
  EXPECT_TRUE(first);
}

}  // namespace
