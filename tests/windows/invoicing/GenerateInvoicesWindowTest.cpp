// The window itself and its options: layout, opening, closing, the options stored at each
// change and restored by SetOptions, and the invoice page setup.
#include "platform/PrintServices.h"
#include "platform/PrinterSetup.h"
#include "tests/templates/InvoiceTestSupport.h"
#include "tests/windows/invoicing/GenerateInvoicesFixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QFile>
#include <QTabBar>
#include <QtEndian>

namespace {

using GenerateInvoicesWindow = GenerateInvoicesTest;

// Runs against the settings as the fixture leaves them, and only reads the widgets, so the order
// of the checks is free. The null check is an ASSERT because everything after it dereferences the
// window.
TEST_F(GenerateInvoicesWindow, OpensWithItsControlsAsDesigned) {
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Generate Invoices");
  EXPECT_EQ(w->centralWidget()->size(), QSize(650, 500));
  EXPECT_EQ(w->minimumSize(), w->maximumSize());  // not resizable
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(w->isModal());
  EXPECT_NE(w->menuBar(), nullptr);

  // The captions are gathered into one list so that a single comparison covers their number, their
  // order and their text.
  QStringList tabs;
  for (int i = 0; i < w->tabGenerateInvoices()->count(); ++i) tabs << w->tabGenerateInvoices()->tabText(i);
  EXPECT_EQ(tabs, QStringList({"Select Customers", "Invoice Options", "Templates"}));
  EXPECT_EQ(w->tabGenerateInvoices()->currentIndex(), 0);
  EXPECT_EQ(w->pageStatus()->currentIndex(), 0);
  EXPECT_EQ(w->btnAction()->text(), "Generate");
  EXPECT_EQ(w->DefaultButton(), w->btnAction());
  EXPECT_EQ(w->popShowCustomers()->ListIndex(), 0);
  EXPECT_EQ(w->barStatus()->value(), 0);
  // A value of 0 out of 1 draws an empty bar. A maximum of 0 would make a QProgressBar show its
  // moving busy indicator instead, before any work had begun.
  EXPECT_EQ(w->barStatus()->maximum(), 1);
  EXPECT_EQ(w->lstTemplates()->verticalHeader()->defaultSectionSize(), 30);
  EXPECT_EQ(w->canTemplatePreview()->size(), QSize(242, 313));
  EXPECT_TRUE(w->canTemplatePreview()->Picture().isNull());

  // caption, enabled; the preview and the editor wait for their windows
  const std::vector<std::tuple<QAbstractButton*, QString, bool>> buttons = {
      {w->btnAction(), "Generate", true},            {w->btnCancel(), "Cancel", true},
      {w->btnPageSetup(), "Page Setup", true},       {w->btnPreview(), "Preview", true},
      {w->btnMoveRight(), "move >", false},           {w->btnMoveAllRight(), "move all >", true},
      {w->btnResetAvailable(), "Reset", true},       {w->btnMoveLeft(), "< move", false},
      {w->btnMoveAllLeft(), "< move all", true},     {w->ClearCustomersToPrint(), "Clear", true},
      {w->chkPrintEntriesDateRange(), "Print only entires in date range", true},
      {w->chkCalcPrevBalance(), "Calculate Previous Balance", true},
      {w->chkPrintZeroBalance(), "Print Zero Balance Invoices", true},
      {w->chkPrintInvoiceMsg(), "Print Invoice Message", true},
      {w->rdoAfterPrinting(0), "Envelopes", true},   {w->chkPrintSender(), "Print Sender", false},
      {w->btnEnvelopePageSetup(), "Page Setup", false}, {w->rdoAfterPrinting(1), "Labels", true},
      {w->btnLabelPageSetup(), "Page Setup", false}, {w->rdoAfterPrinting(2), "Neither", true},
      {w->btnAddTemplate(), "import", true},         {w->btnDeleteTemplate(), "delete", false},
      {w->btnEditTemplate(), "edit", false},         {w->btnDupTemplate(), "copy", false}};
  // EXPECT is used here rather than ASSERT, so one wrong button does not hide the state of those
  // after it in the table.
  for (const auto& [button, caption, enabled] : buttons) {
    EXPECT_EQ(button->text(), caption);
    EXPECT_EQ(button->isEnabled(), enabled) << caption.toStdString();
  }
  // The indexes have gaps: 5, 6 and 7 are absent, and the loop below runs to 11, one past the last
  // label. For those four lblLabels must answer null, so a label added at one of them fails the
  // test until it is listed here.
  const std::map<int, QString> labels = {{0, "Available Customers:"},
                                         {1, "Filter:"},
                                         {2, "Generate Invoices For:"},
                                         {3, "Available Invoice Templates:"},
                                         {4, "Push ctrl - . to cancel"},
                                         {8, "After invoicing, print matching:"},
                                         {9, "Does not apply to project based customers"},
                                         {10, "Labels are 1\" x 2 5/8\""}};
  for (int index = 0; index <= 11; ++index) {
    QLabel* label = w->lblLabels(index);
    if (labels.count(index)) {
      ASSERT_NE(label, nullptr) << index;
      EXPECT_EQ(label->text(), labels.at(index));
    } else {
      EXPECT_EQ(label, nullptr) << index;
    }
  }
  EXPECT_EQ(w->lblStatus()->text(), "Generating Invoices...");
  EXPECT_EQ(w->lstCustomersAvailable()->Heading(0), "Customer");
  EXPECT_EQ(w->lstCustomersToPrint()->Heading(2), "Amount");
}

// Two windows are open side by side and closed in turn, each by a different route, and the stored
// filter is read after each closing. A third, opened later, is closed by Ctrl and the period key.
TEST_F(GenerateInvoicesWindow, EachOpeningIsAWindowOfItsOwnAndClosingKeepsOnlyTheFilter) {
  AddCustomer("Ann", "A1", 10);
  // Must be stored before Open, because the window takes the initial row of its filter pop-up from
  // it: 2 stored gives ListIndex 2.
  prefs->UpdatePreference(QStringLiteral("gi customer filter"), 2);
  GenerateInvoices* first = Open();
  GenerateInvoices* second = Open();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->popShowCustomers()->ListIndex(), 2);

  // A QPointer turns null when its object is destroyed, so it tells a deleted window from one
  // merely hidden. The raw pointer must not be used once the window has been closed.
  const QPointer<GenerateInvoices> byCancel = first;
  first->popShowCustomers()->SetListIndex(1);
  first->btnMoveAllRight()->click();
  first->btnCancel()->click();
  // Runs the pending events before the pointer is read, so that a deletion put off to the event
  // loop has taken place by then.
  QApplication::processEvents();
  EXPECT_TRUE(byCancel.isNull());
  EXPECT_EQ(Pref("gi customer filter"), "1");

  // Escape and Ctrl+"." close an idle window too.
  const QPointer<GenerateInvoices> byEscape = second;
  // The row differs from the 1 left by the first window, so the "0" read below can only have come
  // from this one.
  second->popShowCustomers()->SetListIndex(0);
  // The key is sent to the tab control and not to the window, so the test also covers a key that
  // arrives while a child widget is in use.
  QTest::keyClick(second->tabGenerateInvoices(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(byEscape.isNull());
  EXPECT_EQ(Pref("gi customer filter"), "0");
  const QPointer<GenerateInvoices> byPeriod = Open();
  QTest::keyClick(byPeriod->tabGenerateInvoices(), Qt::Key_Period, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(byPeriod.isNull());
}

// What SetOptions makes of the stored "after invoicing" choice, and the enabling that follows.
TEST_F(GenerateInvoicesWindow, SetOptionsChoosesTheStoredAfterPrintingInAnyCase) {
  // The number is the index of the radio button expected to be on: 0 for "Envelopes", 1 for
  // "Labels", 2 for "Neither".
  struct Case {
    QString stored;
    int chosen;
  };
  // Upper and lower case are mixed on purpose: "LABELS" must still select button 1. An empty text
  // and an unknown one such as "junk" both fall back to button 2, "Neither", which leaves the
  // sender box and both setup buttons disabled.
  for (const Case& c : std::vector<Case>{{"LABELS", 1}, {"envelopes", 0}, {"Neither", 2}, {"", 2}, {"junk", 2}}) {
    prefs->UpdatePreference(QStringLiteral("gi after invoicing print"), c.stored);
    GenerateInvoices* w = Open();
    ASSERT_NE(w, nullptr);
    // Comparing each button with the expected index proves that the two others are off as well as
    // that the right one is on.
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(w->rdoAfterPrinting(i)->isChecked(), i == c.chosen) << c.stored.toStdString();
    EXPECT_EQ(w->chkPrintSender()->isEnabled(), c.chosen == 0);
    EXPECT_EQ(w->btnEnvelopePageSetup()->isEnabled(), c.chosen == 0);
    EXPECT_EQ(w->btnLabelPageSetup()->isEnabled(), c.chosen == 1);
    // Each case gets a fresh window, since the stored choice is applied on opening. The old one is
    // closed and its events are run before the next text is stored.
    w->close();
    QApplication::processEvents();
  }
}

// Everything is stored first and the window opened afterwards, so what the controls show can only
// come from the settings. The values mix on and off, to catch a control that ignores its setting.
TEST_F(GenerateInvoicesWindow, SetOptionsFillsEveryControlAndItsEnabling) {
  // Written as lower-case text, while the flags below are written as booleans. Both forms must be
  // understood, and this one reads back as "TRUE" at the end of the test.
  prefs->UpdatePreference(QStringLiteral("gi print entries in date range"), QStringLiteral("true"));
  prefs->UpdatePreference(QStringLiteral("gi from date"), QStringLiteral("not a date"));
  prefs->UpdatePreference(QStringLiteral("gi to date"), QStringLiteral("12/31/2026"));
  prefs->UpdatePreference(QStringLiteral("gi calculate previous balance"), false);
  prefs->UpdatePreference(QStringLiteral("gi print zero balance"), true);
  prefs->UpdatePreference(QStringLiteral("gi print invoice message"), false);
  prefs->UpdatePreference(QStringLiteral("gi print sender on envelope"), false);
  prefs->UpdatePreference(QStringLiteral("gi invoice message"), QStringLiteral("Two\nlines"));
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->chkPrintEntriesDateRange()->isChecked());
  // The date field shows the stored text as it is, even when it is no date. Filling neither
  // rejects nor clears it.
  EXPECT_EQ(w->txtFromDate()->text(), "not a date");
  EXPECT_EQ(w->txtToDate()->text(), "12/31/2026");
  EXPECT_FALSE(w->chkCalcPrevBalance()->isChecked());
  EXPECT_TRUE(w->chkPrintZeroBalance()->isChecked());
  EXPECT_FALSE(w->chkPrintInvoiceMsg()->isChecked());
  EXPECT_FALSE(w->chkPrintSender()->isChecked());
  EXPECT_EQ(w->txtInvoiceMessage()->Text(), "Two\nlines");
  // Enabling follows the two boxes just filled: the date range is on, so its field is open; the
  // message option is off, so the area is closed although it still holds its text.
  EXPECT_TRUE(w->txtFromDate()->isEnabled());
  EXPECT_FALSE(w->txtInvoiceMessage()->isEnabled());
  // Filling changed nothing stored.
  EXPECT_EQ(Pref("gi from date"), "not a date");
  EXPECT_EQ(Pref("gi print entries in date range"), "TRUE");
}

// The file's change counter: a commit to the business moves it.
quint32 CommitsOf(const QString& file) {
  QFile f(file);
  // SQLite keeps this counter as four big-endian bytes at offset 24 of the file header. A file
  // that cannot be opened, or is too short, gives 0, so a caller must rule out 0 before comparing.
  // The method relies on the database not being in WAL mode, where a commit need not move the
  // counter.
  if (!f.open(QIODevice::ReadOnly) || !f.seek(24)) return 0;
  const QByteArray counter = f.read(4);
  return counter.size() == 4 ? qFromBigEndian<quint32>(counter.constData()) : 0;
}

// Filling the options from the settings is no change of them: opening the window writes nothing
// to the business (such a write, on the window's thread, waited behind a copy of a large one
// being written), and a click still stores its choice in the file at once.
TEST_F(GenerateInvoicesWindow, OpeningWritesNothingAndAClickStoresAtOnce) {
  // All five flags are stored as true because a Qt check box starts unticked: ticking it while
  // filling is then a real change of state, the very moment at which a careless handler would
  // write to the file.
  for (const char* flag : {"gi print entries in date range", "gi calculate previous balance", "gi print zero balance",
                           "gi print invoice message", "gi print sender on envelope"}) {
    prefs->UpdatePreference(QString::fromLatin1(flag), true);
  }
  prefs->UpdatePreference(QStringLiteral("gi after invoicing print"), QStringLiteral("Labels"));
  // The settings are saved before the counter is read. Otherwise their own commit could fall
  // between the two readings and look like a write made by the opening.
  ASSERT_TRUE(prefs->SavePreferences());
  const quint32 before = CommitsOf(file);
  // Two failed readings would both give 0 and compare as equal, so the check for "no write" would
  // pass without having read anything.
  ASSERT_NE(before, 0u);
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  // Shows that the options really were filled; an unchanged counter would mean little if the
  // window had left its controls alone.
  EXPECT_TRUE(w->chkPrintZeroBalance()->isChecked());
  EXPECT_TRUE(w->rdoAfterPrinting(1)->isChecked());
  EXPECT_EQ(CommitsOf(file), before);

  w->chkPrintZeroBalance()->click();
  EXPECT_NE(CommitsOf(file), before);
  // Reads the value by a query on the database instead of through the preferences object, so a
  // change held only in memory would fail here. The box was on, hence one click gives "FALSE".
  EXPECT_EQ(Sqlite("SELECT preference_value FROM preference WHERE preference_name = 'gi print zero balance'").trimmed(),
            "FALSE");
  // The first click has already moved the counter, so the second needs a new starting point.
  // Compared with the older reading, it would seem stored even if it wrote nothing.
  const quint32 clicked = CommitsOf(file);
  w->rdoAfterPrinting(0)->click();
  EXPECT_NE(CommitsOf(file), clicked);
  EXPECT_EQ(Sqlite("SELECT preference_value FROM preference WHERE preference_name = 'gi after invoicing print'").trimmed(),
            "Envelopes");
}

// Each control stores its setting at every change and applies its enabling rule.
TEST_F(GenerateInvoicesWindow, OptionsAreStoredAtEveryChange) {
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  // The options page is brought to the front first, since the setFocus further down takes effect
  // at once only for a widget that is on show.
  w->tabGenerateInvoices()->setCurrentIndex(1);
  QApplication::processEvents();

  // The date range: its labels and fields follow the box, the calendar buttons stay enabled.
  EXPECT_FALSE(w->txtFromDate()->isEnabled());  // default off
  w->chkPrintEntriesDateRange()->click();
  EXPECT_EQ(Pref("gi print entries in date range"), "TRUE");
  for (QWidget* c : std::initializer_list<QWidget*>{w->lblFrom(), w->lblTo(), w->txtFromDate(), w->txtToDate()})
    EXPECT_TRUE(c->isEnabled());
  w->chkPrintEntriesDateRange()->click();
  EXPECT_EQ(Pref("gi print entries in date range"), "FALSE");
  for (QWidget* c : std::initializer_list<QWidget*>{w->lblFrom(), w->lblTo(), w->txtFromDate(), w->txtToDate()})
    EXPECT_FALSE(c->isEnabled());
  EXPECT_TRUE(w->btnFromDate()->isEnabled());
  EXPECT_TRUE(w->btnToDate()->isEnabled());
  // A date written into the disabled field (as the calendar does) is stored, unchecked.
  w->txtFromDate()->setText(QStringLiteral("1/2/2026"));
  EXPECT_EQ(Pref("gi from date"), "1/2/2026");
  // Emptying a field is a change like any other: the stored date becomes an empty text and does
  // not keep its last value.
  w->txtToDate()->setText(QString());
  EXPECT_EQ(Pref("gi to date"), "");

  struct Flag {
    MyCheckbox* box;
    const char* setting;
  };
  // Each box is clicked twice, so it ends as it began and both values are seen being stored. The
  // starting state is read and not assumed: a box that begins ticked must store "FALSE" and then
  // "TRUE".
  for (const Flag& f : std::vector<Flag>{{w->chkCalcPrevBalance(), "gi calculate previous balance"},
                                        {w->chkPrintZeroBalance(), "gi print zero balance"},
                                        {w->chkPrintInvoiceMsg(), "gi print invoice message"}}) {
    const bool before = f.box->isChecked();
    f.box->click();
    EXPECT_EQ(Pref(f.setting), before ? "FALSE" : "TRUE") << f.setting;
    f.box->click();
    EXPECT_EQ(Pref(f.setting), before ? "TRUE" : "FALSE") << f.setting;
  }
  // The loop left this option as it found it, which is on, so this click turns it off. That closes
  // the message area but must leave the stored message alone.
  w->chkPrintInvoiceMsg()->click();
  EXPECT_FALSE(w->txtInvoiceMessage()->isEnabled());
  EXPECT_EQ(Pref("gi invoice message"), "Thank you for your business!");
  // Turned on again for the typing below as well, because a disabled widget does not react to
  // keys.
  w->chkPrintInvoiceMsg()->click();
  EXPECT_TRUE(w->txtInvoiceMessage()->isEnabled());

  // The message is stored whole at every key, the Return the area types itself included.
  w->txtInvoiceMessage()->setFocus();
  // Cleared first, so that the stored text must equal exactly what is typed.
  w->txtInvoiceMessage()->SetText(QString());
  QTest::keyClicks(w->txtInvoiceMessage(), QStringLiteral("Paid"));
  EXPECT_EQ(Pref("gi invoice message"), "Paid");
  QTest::keyClick(w->txtInvoiceMessage(), Qt::Key_Return);
  EXPECT_EQ(Pref("gi invoice message"), "Paid\n");

  // The radio buttons: the caption stored, and what each enables; "Print Sender" keeps its tick.
  struct Radio {
    int index;
    QString stored;
    bool sender, envelope, label;
  };
  // The box is disabled until "Envelopes" is chosen, and click() does nothing on a disabled
  // button. It is enabled by hand so that its tick can be changed before the radio buttons come
  // into play.
  w->chkPrintSender()->setEnabled(true);
  w->chkPrintSender()->click();
  const bool ticked = w->chkPrintSender()->isChecked();
  // The last row goes back to "Envelopes" after two choices that disable the box. It proves that
  // the box is enabled again and that its tick survived the time it was closed.
  for (const Radio& r : std::vector<Radio>{{0, "Envelopes", true, true, false},
                                          {1, "Labels", false, false, true},
                                          {2, "Neither", false, false, false},
                                          {0, "Envelopes", true, true, false}}) {
    w->rdoAfterPrinting(r.index)->click();
    EXPECT_EQ(Pref("gi after invoicing print"), r.stored);
    EXPECT_EQ(w->chkPrintSender()->isEnabled(), r.sender) << r.index;
    EXPECT_EQ(w->btnEnvelopePageSetup()->isEnabled(), r.envelope) << r.index;
    EXPECT_EQ(w->btnLabelPageSetup()->isEnabled(), r.label) << r.index;
    EXPECT_EQ(w->chkPrintSender()->isChecked(), ticked);
  }
  // Going through the radio buttons must not have rewritten the sender setting: it still matches
  // the tick given before the loop.
  EXPECT_EQ(Pref("gi print sender on envelope"), ticked ? "TRUE" : "FALSE");
}

TEST_F(GenerateInvoicesWindow, CalendarButtonsAreBoundToTheirDateFields) {
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  w->tabGenerateInvoices()->setCurrentIndex(1);
  QApplication::processEvents();
  // Each button is paired with its own field. The click returns while the picker is still open,
  // which is why the test can fetch it as the active modal widget and send it a key.
  for (auto [button, field] : {std::pair{w->btnFromDate(), w->txtFromDate()}, std::pair{w->btnToDate(), w->txtToDate()}}) {
    field->setText(QStringLiteral("3/4/2026"));
    button->click();
    QApplication::processEvents();
    QWidget* picker = QApplication::activeModalWidget();
    ASSERT_NE(picker, nullptr);
    QTest::keyClick(picker, Qt::Key_Escape);  // closes without a date: the field keeps its text
    QApplication::processEvents();
    EXPECT_EQ(field->text(), "3/4/2026");
  }
}

// Records the setup text each dialog was opened with.
class RecordingPageSetup : public platform::ScriptedPageSetupService {
public:
  bool ShowPageSetup(platform::PrinterSetup& setup) override {
    // The text is taken before the base class runs, because the setup is passed by reference and
    // may hold the chosen values afterwards.
    seen.push_back(setup.SetupString());
    return ScriptedPageSetupService::ShowPageSetup(setup);
  }
  // Oldest first: front() is what the first dialog of the test started from, back() what the
  // latest one did.
  std::vector<QString> seen;
};

TEST_F(GenerateInvoicesWindow, PageSetupStoresOnlyAConfirmedDialog) {
  auto service = std::make_shared<RecordingPageSetup>();
  // Install hands back the service it replaces. It is kept and installed again at the end, so that
  // later tests do not meet this recorder.
  const auto previous = platform::PageSetupService::Install(service);
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  platform::PrinterSetup defaults;
  platform::PrinterSetup a5;
  // A5 landscape is chosen so that the stored text can be told from that of the default setup.
  a5.Layout.setPageSize(QPageSize(QPageSize::A5));
  a5.Layout.setOrientation(QPageLayout::Landscape);

  service->Confirm = false;
  w->btnPageSetup()->click();
  // A cancelled dialog stores nothing at all, not even the defaults it was showing.
  EXPECT_EQ(Pref("invoice page setup"), "");

  service->Confirm = true;
  service->ChosenSetup = a5.SetupString();
  w->btnPageSetup()->click();
  EXPECT_EQ(Pref("invoice page setup"), a5.SetupString());

  // The next dialog starts from the stored setup; cancelling it keeps the text as it was.
  service->Confirm = false;
  w->btnPageSetup()->click();
  EXPECT_EQ(service->seen.back(), a5.SetupString());
  EXPECT_EQ(Pref("invoice page setup"), a5.SetupString());

  // A text that does not read back counts as none: the dialog opens on the defaults.
  prefs->UpdatePreference(QStringLiteral("invoice page setup"), QStringLiteral("garbage"));
  w->btnPageSetup()->click();
  EXPECT_EQ(service->seen.back(), defaults.SetupString());
  // The first dialog opened with nothing stored, so a missing text and an unreadable one must lead
  // to the same starting setup.
  EXPECT_EQ(service->seen.front(), defaults.SetupString());
  platform::PageSetupService::Install(previous);
}

// The message option decides whether invoices print the message; the message stays stored.
TEST_F(GenerateInvoicesWindow, TheMessageOptionDecidesWhetherInvoicesPrintTheMessage) {
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  // One invoice is kept through all the clicks. Its field therefore has to follow the option as it
  // stands at each replacement, not as it was when the invoice was made.
  TestInvoiceTemplate invoice;
  invoice.NewInvoice(MakeInvoice({"work"}));
  EXPECT_EQ(invoice.ReplaceFieldData("[invmessage]"), "[Thank you for your business!]");
  w->chkPrintInvoiceMsg()->click();
  // The square brackets stay in the result around the value, so a message that is switched off
  // comes out as an empty pair.
  EXPECT_EQ(invoice.ReplaceFieldData("[invmessage]"), "[]");
  EXPECT_EQ(Pref("gi invoice message"), "Thank you for your business!");
  w->chkPrintInvoiceMsg()->click();
  EXPECT_EQ(invoice.ReplaceFieldData("[invmessage]"), "[Thank you for your business!]");
}

// One picture per tab, under a real X server, for a person to look at.
TEST_F(GenerateInvoicesWindow, Screenshots) {
  const QString dir = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR");
  // Without the directory the test counts as skipped, not as passed, and no records are created.
  if (dir.isEmpty()) GTEST_SKIP() << "taken under Xvfb only";
  AddCustomer("Ann Arbor Bakery", "A1", 1250);
  AddCustomer("Bob's Garage", "B1", 99.5, "CREDITDEBIT", "Y", "EMAIL");
  AddCustomer("Cy Young", "C1", 12);
  WriteTemplate(InvoiceFolder(), "std", "Standard", "std");
  WriteTemplate(InvoiceFolder(), "modern", "Modern", "modern");
  GenerateInvoices* w = Open();
  ASSERT_NE(w, nullptr);
  // One customer is moved across so that the first picture shows rows in the list to print too.
  w->lstCustomersAvailable()->SetListIndex(1);
  w->btnMoveRight()->click();
  // Must match the number of tabs; three give generate-invoices-0.png to generate-invoices-2.png.
  for (int tab = 0; tab < 3; ++tab) {
    w->tabGenerateInvoices()->setCurrentIndex(tab);
    // Gives the page time to be laid out and painted before it is grabbed. A picture that cannot
    // be saved, for instance because the directory does not exist, fails the test.
    QTest::qWait(200);
    EXPECT_TRUE(w->grab().save(dir + QStringLiteral("/generate-invoices-%1.png").arg(tab)));
  }
}

}  // namespace
