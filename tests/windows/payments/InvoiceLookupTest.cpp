/*
 * Drives the invoice search window through its own fields, buttons and keys, over a small database
 * filled afresh for each test. A test opens the window by its factory name, sets the four
 * criteria, starts Find, then compares the result list, written as one line of numbers, with the
 * expected text. The row that Find selects decides the rest: the details, the printed entries, and
 * whether Delete and Regenerate can be pressed. Several tests run their cases in one window, so
 * each search must also replace what the one before it left.
 */
#include "tests/windows/payments/PaymentsFixture.h"
#include "tests/support/Typing.h"
#include "frame/Openers.h"
#include "windows/payments/InvoiceLookup.h"
#include "tests/windows/NameForms.h"

#include <QClipboard>
#include <QTest>

namespace {

class InvoiceLookupWindow : public PaymentsTest {
protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    // The customers overlap on purpose: "ab" is in both AB100 and xab, and "smi" in both Smith and
    // SMITHSON LTD, each time in different case, so one search has to find two.
    AddCustomer("AB100", "Smith");
    AddCustomer("xab", "SMITHSON LTD");
    AddCustomer("J1", "Jones");
    AddCustomer("OB", "O'Brien");
    // The two date texts are the print date and the due date. 115, 105 and 160 share the print day
    // 20 January, but 160 was printed at 09:30, so it comes before the other two; these tie on
    // both dates and fall back to the higher number.
    AddInvoice(15, "AB100", 0, "2026 01 10 00 00 00", "2026 02 10 00 00 00", 100);
    AddInvoice(115, "xab", 0, "2026 01 20 00 00 00", "2026 02 20 00 00 00", 200);
    AddInvoice(105, "OB", 0, "2026 01 20 00 00 00", "2026 02 20 00 00 00", 300);
    AddInvoice(150, "J1", 0, "2026 01 05 00 00 00", "2026 02 05 00 00 00", 400);
    AddInvoice(160, "J1", 0, "2026 01 20 09 30 00", "2026 02 20 00 00 00", 500);
    AddInvoice(77, "GONE", 0, "2026 02 01 00 00 00", "2026 03 01 00 00 00", 600);  // no customer row
    // Only invoice 15 has entries linked to it. Their ids are kept in the order of creation, which
    // is the order the window is expected to list them in.
    printed = {AddEntry("AB100", 0, 60, "Repairs"), AddEntry("AB100", 0, 40, "Parts")};
    for (int entry : printed) Link(15, entry);
  }

  // Null when no such window is open. The EXPECT does not stop the test, so callers assert the
  // pointer before they use it.
  InvoiceLookup* OpenWindow() {
    EXPECT_TRUE(WindowFactory::OpenNamed(QString("menuInvoiceLookup")));
    Settle();
    const QList<InvoiceLookup*> open = Open<InvoiceLookup>();
    return open.isEmpty() ? nullptr : open.front();
  }
  // Sets all four fields every time, so no criterion of an earlier case survives into the next
  // search.
  static void Criteria(InvoiceLookup* w, const QString& number, const QString& date, const QString& name,
                       const QString& customer) {
    w->ui.txtInvoiceNumber->setText(number);
    w->ui.txtInvoicePrintDate->setText(date);
    w->ui.txtCustomerName->setText(name);
    w->ui.txtCustomerID->setText(customer);
  }
  // The listed numbers, the selected one marked with "*".
  static QString Results(const InvoiceLookup* w) {
    // For example "115 15* 150" means three rows in that order with the second selected; an empty
    // list gives an empty string.
    QStringList rows;
    for (int r = 0; r < w->ui.lstResults->RowCount(); ++r)
      rows << w->ui.lstResults->Cell(r, 0) + (w->ui.lstResults->Selected(r) ? "*" : "");
    return rows.join(' ');
  }

  std::vector<int> printed;
};

TEST_F(InvoiceLookupWindow, SearchListsMatchingInvoicesNewestFirstAndShowsOne) {
  struct Case {
    const char* what;
    QString number, date, name, customer;
    const char* results;
  };
  // "15" lists by print date: 115 (20 January), 15 (10 January), 150 (5 January). The selection
  // goes to the number typed exactly, otherwise to the first row. Numbers are also matched in
  // their eight-digit printed form: "0015" is part of 00000015 and 00000150 but not of 00000115.
  // Blanks around a name are ignored, while a blank after a number makes it match nothing.
  const Case cases[] = {
      {"only blanks", "  ", " ", "  ", " ", ""},
      {"part of a number, the typed one selected", "15", "", "", "", "115 15* 150"},
      {"as the invoice prints it, leading zeros and all", "00000015", "", "", "", "15*"},
      {"part of the printed number", "0015", "", "", "", "15* 150"},
      {"a blank after the number", "15 ", "", "", "", ""},
      {"customer name, any case", "", "", " smi ", "", "115* 15"},
      {"customer number, any case", "", "", "", "ab", "115* 15"},
      {"all criteria must hold", "115", "", "smi", "", "115*"},
      {"a day finds what was printed at any hour of it; same print and due date: higher number first", "",
       Short(2026, 1, 20), "", "", "160* 115 105"},
      {"the date as the invoice prints it", "", "20 Jan 2026", "", "", "160* 115 105"},
      {"the date as people type it", "", "2026-01-20", "", "", "160* 115 105"},
      {"wildcards keep their meaning", "1_5", "", "", "", "115* 105"},
      {"a quote is only a character", "", "", "o'brien", "", "105*"},
      {"typed text cannot change the statement", "x' OR 1=1 --", "", "", "", ""},
      {"no customer row, never listed", "77", "", "", "", ""},
      {"no match", "999", "", "", "", ""},
  };
  QPointer<InvoiceLookup> window = OpenWindow();
  ASSERT_TRUE(window);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Criteria(window, c.number, c.date, c.name, c.customer);
    QTest::keyClick(window->ui.txtInvoiceNumber, Qt::Key_Return);  // Find is the default button
    EXPECT_EQ(Results(window), c.results);
    const bool any = QString(c.results).size() > 0;
    // A search that finds something always selects a row, so Delete and the details follow
    // directly from whether the list is empty.
    EXPECT_EQ(window->ui.btnDelete->isEnabled(), any);
    EXPECT_EQ(window->ui.lstInvoiceInfo->RowCount() > 0, any);
  }
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  // All six invoices from SetUp are still there, so the typed SQL has removed nothing.
  EXPECT_EQ(Sqlite("SELECT count(*) FROM invoice"), "6");
}

// In locales that write digits of their own, a day and a number are found as the window writes
// them, as people type them without the invisible marks the locale puts between the fields,
// and in ASCII digits.
TEST_F(InvoiceLookupWindow, DatesAndNumbersAreFoundInTheLocalesOwnDigits) {
  struct Case {
    const char* locale;
    QString number, date;
    const char* results;
  };
  // The forms differ in more than digits: the Persian day starts with the year, the Bengali one
  // has a two-digit year that must read as 2026, and the Burmese one uses hyphens and a padded
  // month. The expected lists stay in ASCII digits under every locale.
  const Case cases[] = {
      {"ar_EG", "", "٢٠/١/٢٠٢٦", "160* 115 105"},
      {"ar_EG", "", "\u200F٢٠\u200F/١\u200F/٢٠٢٦", "160* 115 105"},
      {"ar_EG", "", "20/1/2026", "160* 115 105"},
      {"ar_EG", "١١٥", "", "115*"},
      {"fa_IR", "", "۲۰۲۶/۱/۲۰", "160* 115 105"},
      {"fa_IR", "۱۵", "", "115 15* 150"},
      {"bn_IN", "", "২০/১/২৬", "160* 115 105"},
      {"my_MM", "", "၂၀-၀၁-၂၀၂၆", "160* 115 105"},
  };
  // A default-constructed QLocale holds the current default, which is put back at the end. The
  // checks inside the loop are EXPECTs, as an ASSERT would return early and leave a foreign locale
  // to the tests that follow.
  const QLocale before;
  // Opened once, before the first switch, so the window has to go by the locale in force when it
  // searches, not when it was opened.
  QPointer<InvoiceLookup> window = OpenWindow();
  ASSERT_TRUE(window);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.number.toStdString() + c.date.toStdString());
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    Criteria(window, QString(), QString(), QString(), QString());
    window->ui.txtInvoiceNumber->setFocus();
    // Typed key by key instead of set, so that the text passes through the field's own handling of
    // input.
    testsupport::TypeText(window->ui.txtInvoiceNumber, c.number);
    window->ui.txtInvoicePrintDate->setFocus();
    testsupport::TypeText(window->ui.txtInvoicePrintDate, c.date);
    QTest::keyClick(window->ui.txtInvoicePrintDate, Qt::Key_Return);
    EXPECT_EQ(Results(window), c.results);
    // The day as the window writes it in the locale is found too.
    Criteria(window, QString(), Short(2026, 1, 20), QString(), QString());
    QTest::keyClick(window->ui.txtInvoicePrintDate, Qt::Key_Return);
    // The case's number has been cleared by now, so every locale must end on the same three
    // invoices of 20 January.
    EXPECT_EQ(Results(window), "160* 115 105") << Short(2026, 1, 20).toStdString();
  }
  QLocale::setDefault(before);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

// A generated set of names, each stored in one form and pasted into the customer name in the
// others (composed or decomposed, capitals, full-width, between bidi marks): Find lists the
// customer's invoice every time.
TEST_F(InvoiceLookupWindow, ACustomerNameIsFoundHoweverItsLettersAreWrittenOrPasted) {
  const std::vector<nameforms::Name> names = nameforms::Names();
  // The index ties the rows together: name 3 belongs to customer N3 and invoice 503. Numbers from
  // 500 up stay clear of those made in SetUp.
  for (size_t i = 0; i < names.size(); ++i) {
    AddCustomer(QString("N%1").arg(i), names[i].stored);
    AddInvoice(500 + int(i), QString("N%1").arg(i), 0, "2026 03 01 00 00 00", "2026 04 01 00 00 00", 10);
  }
  QPointer<InvoiceLookup> window = OpenWindow();
  ASSERT_TRUE(window);
  for (size_t i = 0; i < names.size(); ++i) {
    for (const QString& typed : names[i].typed) {
      SCOPED_TRACE((names[i].stored + " as " + typed).toStdString());
      // Pasting inserts into what is already there, so the previous form has to go first.
      window->ui.txtCustomerName->clear();
      QApplication::clipboard()->setText(typed);
      window->ui.txtCustomerName->setFocus();
      QTest::keyClick(window->ui.txtCustomerName, Qt::Key_V, Qt::ControlModifier);
      // Shows that the paste arrived unchanged, so a miss below is down to the search.
      ASSERT_EQ(window->ui.txtCustomerName->text(), typed);
      QTest::mouseClick(window->ui.btnFind, Qt::LeftButton);
      // The mark is removed and the line split so that whole numbers are compared. Other invoices
      // may be listed as well, as one name can be part of another.
      EXPECT_TRUE(Results(window).remove('*').split(' ').contains(QString::number(500 + i)))
          << Results(window).toStdString();
    }
  }
  Criteria(window, "", "", nameforms::Unaccented(), "");
  QTest::mouseClick(window->ui.btnFind, Qt::LeftButton);
  EXPECT_EQ(Results(window), "") << "an accent is a letter of its own";
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

TEST_F(InvoiceLookupWindow, AFailingStatementListsNothingSilently) {
  QPointer<InvoiceLookup> window = OpenWindow();
  ASSERT_TRUE(window);
  // The search needs the customer table, so it now fails. The same "15" otherwise lists three
  // invoices, which makes the empty result the work of the failure alone.
  Sqlite("ALTER TABLE customer RENAME TO customer_elsewhere");
  Criteria(window, "15", "", "", "");
  window->ui.btnFind->click();
  EXPECT_EQ(Results(window), "");
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

TEST_F(InvoiceLookupWindow, TheSelectedInvoiceShowsItsDetailsAndPrintedEntries) {
  QPointer<InvoiceLookup> window = OpenWindow();
  ASSERT_TRUE(window);
  Criteria(window, "15", "", "", "");
  window->ui.btnFind->click();
  EXPECT_EQ(window->ui.lstInvoiceInfo->Cell(0, 1), "Smith");
  EXPECT_EQ(window->ui.lstInvoiceInfo->Cell(2, 1), "15");
  // Invoice 15 is the selected one although 115 is listed above it, because its number was typed
  // exactly.
  EXPECT_EQ(Ids(*window->ui.lstEntries), QStringList({QString::number(printed[0]), QString::number(printed[1])}));
  EXPECT_EQ(window->ui.lstEntries->ColumnCount(), 4);
  window->ui.lstResults->SetListIndex(0);  // 115: nothing printed on it
  EXPECT_EQ(window->ui.lstInvoiceInfo->Cell(2, 1), "115");
  EXPECT_EQ(window->ui.lstEntries->RowCount(), 0);
  // Index -1 selects no row, which must empty the details and disable Delete.
  window->ui.lstResults->SetListIndex(-1);
  EXPECT_EQ(window->ui.lstInvoiceInfo->RowCount(), 0);
  EXPECT_FALSE(window->ui.btnDelete->isEnabled());
}

TEST_F(InvoiceLookupWindow, DeleteAsksUnlessAltIsHeldAndSearchesAgain) {
  testsupport::ScopedKeyboard keyboard;
  struct Case {
    const char* what;
    bool alt;
    // No value means that no question may be asked at all.
    std::optional<bool> answer;
    const char* remaining;
  };
  // The order matters, as each case starts from what the last one left. Cancel keeps 15 selected;
  // OK deletes it, and the new search finds no exact match and selects 115; Alt then deletes 115
  // without asking.
  const Case cases[] = {
      {"Cancel", false, false, "115 15* 150"},
      {"OK", false, true, "115* 150"},
      {"Alt held", true, std::nullopt, "150*"},
  };
  QPointer<InvoiceLookup> window = OpenWindow();
  ASSERT_TRUE(window);
  Criteria(window, "15", "", "", "");
  window->ui.btnFind->click();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keyboard->option = c.alt;
    messages->shown.clear();
    if (c.answer) messages->answers = {*c.answer};
    window->ui.btnDelete->click();
    // Fatal, because the first message is read just below.
    ASSERT_EQ(messages->shown.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(messages->shown[0].text, "Confirm");
      EXPECT_EQ(messages->shown[0].explanation.trimmed(), "Delete this invoice?");
      EXPECT_EQ(messages->shown[0].actionCaption, "OK");
    }
    EXPECT_EQ(Results(window), c.remaining);
  }
  // The inner query sorts first so that the joined text has a fixed order. Of the six invoices, 15
  // and 115 are gone.
  EXPECT_EQ(Sqlite("SELECT group_concat(invoice_id) FROM (SELECT invoice_id FROM invoice ORDER BY invoice_id)"),
            "77,105,150,160");
  EXPECT_EQ(Sqlite("SELECT count(*) FROM entry_invoice"), "0");
  EXPECT_EQ(Sqlite("SELECT count(*) FROM entry"), "2") << "the printed entries stay";
}

TEST_F(InvoiceLookupWindow, ClearEmptiesCriteriaAndLists) {
  QPointer<InvoiceLookup> window = OpenWindow();
  ASSERT_TRUE(window);
  // Invoice 15 meets all four criteria at once, so each field and list has something to lose when
  // cleared.
  Criteria(window, "15", Short(2026, 1, 10), "smi", "ab");
  window->ui.btnFind->click();
  ASSERT_EQ(Results(window), "15*");
  window->ui.toolClearSearch->Push();
  // The braced list needs a single pointer type, hence the casts to the common base.
  for (const MyEditField* field : {static_cast<MyEditField*>(window->ui.txtInvoiceNumber),
                                   static_cast<MyEditField*>(window->ui.txtInvoicePrintDate),
                                   window->ui.txtCustomerName, window->ui.txtCustomerID})
    EXPECT_EQ(field->text(), "") << field->objectName().toStdString();
  EXPECT_EQ(window->ui.lstResults->RowCount() + window->ui.lstInvoiceInfo->RowCount() + window->ui.lstEntries->RowCount(), 0);
  EXPECT_FALSE(window->ui.btnDelete->isEnabled());
}

TEST_F(InvoiceLookupWindow, RegenerateOpensTheGenerationWindowOnlyOnceItExists) {
  // Stands in for a program without a generation window: the opener is empty, so Regenerate must
  // stay disabled even with an invoice selected. It is held by pointer so that it can be ended
  // halfway through the test.
  auto none = std::make_unique<ScopedOpener<int>>(Openers::RegenerateInvoice, std::function<MyWindow*(int)>());
  QPointer<InvoiceLookup> without = OpenWindow();
  ASSERT_TRUE(without);
  Criteria(without, "15", "", "", "");
  without->ui.btnFind->click();
  EXPECT_FALSE(without->ui.btnRegenerate->isEnabled());
  none.reset();

  QList<int> asked;
  // Notes the number it is asked for and opens nothing.
  ScopedOpener<int> regenerate(Openers::RegenerateInvoice, [&](int number) -> MyWindow* {
    asked << number;
    return nullptr;
  });
  QPointer<InvoiceLookup> with = OpenWindow();
  ASSERT_TRUE(with);
  // An opener alone is not enough; an invoice must be selected too.
  EXPECT_FALSE(with->ui.btnRegenerate->isEnabled());
  Criteria(with, "15", "", "", "");
  with->ui.btnFind->click();
  ASSERT_TRUE(with->ui.btnRegenerate->isEnabled());
  with->ui.btnRegenerate->click();
  EXPECT_EQ(asked, QList<int>{15});
  EXPECT_EQ(Open<InvoiceLookup>().size(), 2) << "each command opens another window";
}

TEST_F(InvoiceLookupWindow, HelpLine) {
  QPointer<InvoiceLookup> window = OpenWindow();
  ASSERT_TRUE(window);
  // The keys are object names, so a renamed or removed control fails at the lookup. The fixed
  // count below must change along with the table.
  for (const auto& [name, text] : InvoiceLookup::HelpTexts()) {
    auto* control = window->findChild<QWidget*>(name);
    ASSERT_TRUE(control) << name;
    EXPECT_EQ(HoverHelp(control, window->ui.lblHelp), qMakePair(text, QString())) << name;
  }
  EXPECT_EQ(InvoiceLookup::HelpTexts().size(), 11);
  // Cancel has no help text, so hovering over it must leave the line empty.
  EXPECT_EQ(HoverHelp(window->ui.btnCancel, window->ui.lblHelp), qMakePair(QString(), QString()));
}

}  // namespace
