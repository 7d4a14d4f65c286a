/*
 * Drives the report window, a PrintWindow, from the outside: the tests write or install templates,
 * open the window, click its button or call its run steps, and then check the messages, the
 * engine's input, the preview or the printed PDF. Shown() hands back the messages that came since
 * it was last called, so a test that expects an exact list has to empty it first. SpyReport stands
 * between window and engine to show which parameters and rows arrive. The plain fixture serves
 * small hand-written templates; BuiltInReports adds the installed ones and a few customers. Both
 * run real queries, so the expected rows follow from the customers added.
 */
#include "tests/windows/reports/ReportWindowFixture.h"

#include "app/LocaleText.h"
#include "db/Record.h"
#include "platform/EventLoop.h"
#include "templates/outputs/PreviewReportTemplate.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QKeyEvent>
#include <QTimer>

namespace {

using ReportRun = ReportWindowTest;

// Records what the window hands to the engine.
class SpyReport : public PreviewReportTemplate {
public:
  // Notes the parameter as name=value:type before the base takes it, so a test can compare what
  // was handed over while the report is still made for real.
  void AddParameter(const QString& name, const platform::Variant& value, const QString& type) override {
    handed << name + "=" + value.StringValue() + ":" + type;
    PreviewReportTemplate::AddParameter(name, value, type);
  }
  // The rows are walked through plain pointers while this object still owns the chain; after
  // std::move hands it to the base there would be nothing left to read. Overriding this one
  // overload hides the base's other NewReport overloads, which is why the using line below brings
  // them back.
  bool NewReport(std::unique_ptr<Record> rows) override {
    for (const Record* row = rows.get(); row; row = row->NextPtr.get()) names << row->GetFieldValue("custname").StringValue();
    return PreviewReportTemplate::NewReport(std::move(rows));
  }
  using PreviewReportTemplate::NewReport;
  // Both lists only grow, so a spy that served two runs would mix their results. The tests make a
  // new one for each run.
  QStringList handed;
  QStringList names;  // the report's rows
};

// One element for each odd shape a template may have: a type with a capital, no type, an element
// of another name, an empty name, and no default. The order matters, because the tests below
// address the start date as row 0, the amount as row 1 and the note as row 2.
const char* kParameters =
    "<parameter name=\"start_date\" type=\"date\" default=\"1/2/2026\"/>"
    "<parameter name=\"Min AMOUNT\" type=\"Number\" default=\"12.5\"/>"
    "<parameter name=\"note\" default=\"x\"/>"
    "<other name=\"ignored\"/>"
    "<parameter name=\"\" type=\"string\" default=\"all\"/>"
    "<parameter name=\"city\" type=\"string\"/>";

// The engine form is made from the display form, not from the raw name, so the table checks a
// chain. "CUSTOMER_name" becomes "Customer Name" and that becomes "customer_name": the way back
// gives lower case, not the spelling in the template.
TEST_F(ReportRun, NamesTurnIntoDisplayAndEngineForms) {
  const std::vector<std::array<QString, 3>> cases = {
      {"start_date", "Start Date", "start_date"},
      {"greater_than_balance", "Greater Than Balance", "greater_than_balance"},
      {"Start Date", "Start Date", "start_date"},
      {"CUSTOMER_name", "Customer Name", "customer_name"},
      {"", "", ""},
  };
  for (const auto& [name, display, engine] : cases) {
    EXPECT_EQ(PrintWindow::DisplayName(name), display);
    EXPECT_EQ(PrintWindow::EngineName(display), engine);
  }
}

TEST_F(ReportRun, ParametersAreListedValidatedAndHandedToTheEngine) {
  WriteTemplate("p", "Params", "p", kParameters);
  PrintWindow* w = Open();
  ASSERT_NE(w, nullptr);
  // Five rows come from six elements, since the one that is not a parameter is left out. Each row
  // reads name|value|type; an absent type or default is an empty cell, and "Number" keeps its
  // capital.
  EXPECT_EQ(Parameters(w), QStringList({"Start Date|1/2/2026|date", "Min Amount|12.5|Number", "Note|x|", "|all|string",
                                        "City||string"}));
  EXPECT_EQ(w->lstParameters()->Heading(0), "Parameter Name");
  EXPECT_EQ(w->lstParameters()->Heading(1), "Value");
  EXPECT_FALSE(w->lstParameters()->HasHeading());

  struct Case {
    QString date, amount;
    QString message;  // empty: valid
  };
  // The valid date is produced by the application's own formatter, so the cases do not depend on
  // how a short date is laid out.
  const QString date = SharedLibrary::ShortDateText(QDate(2026, 1, 2));
  const std::vector<Case> cases = {
      {date, "12.5", ""},
      {date, "1,250.5", ""},
      {date, "abc", "The value entered for Min Amount should be a number value\nMin Amount: \"abc\" is not a number"},
      {date, "", "The value entered for Min Amount should be a number value\nMin Amount: no number was entered"},
      // Not 150 nor 1000: refused, quoted.
      {date, "1,50", "The value entered for Min Amount should be a number value\nMin Amount: \"1,50\" is not a number"},
      {date, "1e3", "The value entered for Min Amount should be a number value\nMin Amount: \"1e3\" is not a number"},
      {"not a date", "abc", "The value entered for Start Date should be a date"},  // the first failure only
      {"", "1", "The value entered for Start Date should be a date"},
  };
  // Only rows 0 and 1 change here. The other three keep their defaults and must pass throughout,
  // even the unnamed one and the city without a value, or the valid cases would fail.
  for (const Case& c : cases) {
    w->lstParameters()->SetCell(0, 1, c.date);
    w->lstParameters()->SetCell(1, 1, c.amount);
    EXPECT_EQ(w->ValidateParameters(), c.message.isEmpty());
    EXPECT_EQ(Shown(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
  }

  // A value typed into its cell is what the run reads.
  w->lstParameters()->SetCell(0, 1, date);
  w->lstParameters()->EditCell(1, 1);
  auto* editor = w->lstParameters()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // The last case left "1" in this cell. Selecting it all makes the typed 7 replace it; otherwise
  // the two digits would join and the engine would be handed another amount.
  editor->selectAll();
  QTest::keyClicks(editor, "7");
  w->lstParameters()->CommitEdit();
  SpyReport spy;
  // Column 1 of the template list holds what Load takes to find the template; the later tests read
  // the same column, at the selected row.
  ASSERT_TRUE(spy.Load(w->lstTemplates()->Cell(0, 1)));
  EXPECT_TRUE(w->CreateReport("screen", &spy));
  // The unnamed parameter never reaches the engine: its marker would be every "#".
  EXPECT_EQ(spy.handed, QStringList({"start_date=" + date + ":date", "min_amount=7:Number", "note=x:", "city=:string"}));
  EXPECT_EQ(spy.GetPages().size(), 1u);
  // Without a template to fill, the run reports failure through its result.
  EXPECT_FALSE(w->CreateReport("screen", nullptr));
}

// One click in a value edits it, whichever row was selected: the keys typed next are the
// value, as a person types them.
TEST_F(ReportRun, AClickInAValueEditsItInPlace) {
  WriteTemplate("p", "Params", "p", kParameters);
  PrintWindow* w = Open();
  ASSERT_NE(w, nullptr);
  MyListbox* list = w->lstParameters();
  const QString date = SharedLibrary::ShortDateText(QDate(2026, 12, 19));
  for (const int row : {0, 2}) {  // the first value, then one of a row not selected
    SCOPED_TRACE(row);
    // Another row is selected before the click: row 1 when row 0 is to be clicked, row 0 when row
    // 2 is. The one click therefore has to move the selection and open the editor together.
    list->SetListIndex(row == 0 ? 1 : 0);
    // The click goes to the viewport because visualRect gives its rectangle in viewport
    // coordinates, as item views in Qt do.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->Model().index(row, 1)).center());
    ASSERT_TRUE(list->IsEditing());
    // The keys are sent to whatever has the focus, not to an editor looked up in the list. An
    // editor that opened without taking the focus would make the test fail, as it would fail a
    // person typing.
    QWidget* typing = QApplication::focusWidget();
    ASSERT_NE(typing, nullptr);
    QTest::keyClick(typing, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(typing, date);
    QTest::keyClick(typing, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor closes after its key
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(list->Cell(row, 1), date);
  }
  // The name column stays as it is.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->Model().index(1, 0)).center());
  EXPECT_FALSE(list->IsEditing());
}

TEST_F(ReportRun, AnUnreadableTemplateKeepsTheOldThumbnailAndRunsNothing) {
  AddCustomer("Ann Arbor Bakery", "A1", 10);
  WriteTemplate("a", "Good", "a");
  WriteTemplate("b", "Broken", "b");
  PrintWindow* w = Open();
  ASSERT_NE(w, nullptr);
  // This copy of the picture is the reference for the comparison after the broken template is
  // selected.
  const QImage good = w->Thumbnail();
  // Dark pixels where page 1 has its title.
  int dark = 0;
  // Counting starts at 1 in both directions to keep the frame out. The check below finds the
  // frame's left edge at grey 102, which is under 128, so column 0 alone would add 39 dark pixels
  // and pass the limit of 20 with no title drawn.
  for (int y = 1; y < 40; ++y) {
    for (int x = 1; x < 200; ++x) dark += qGray(good.pixel(x, y)) < 128;
  }
  EXPECT_GT(dark, 20);
  EXPECT_EQ(good.pixelColor(0, 100), QColor(102, 102, 102));

  // The file is spoiled only after the window has listed it, so the row is still there to select
  // and the failure comes from reading the template again.
  WriteFile(ReportFolder() + "/b/template.xml", "<reporttemplate");
  w->lstTemplates()->SetListIndex(1);
  EXPECT_EQ(Shown(), QStringList({"Could not read the templates to load the parameters",
                                  "Could not load the template file, it seems to be invalid."}));
  // A failed selection leaves the earlier picture standing, but no template is held that a run
  // could use.
  EXPECT_EQ(w->Thumbnail(), good);
  EXPECT_EQ(w->TheTemplate, nullptr);

  // With the file gone altogether the run gives a different message from the one for unreadable
  // XML, and the window stays open.
  QFile::remove(ReportFolder() + "/b/template.xml");
  w->btnAction()->click();
  EXPECT_EQ(Shown(), QStringList({"Could not find the template file to load.\nYou can close this window and open it "
                                  "again to refresh the available templates."}));
  EXPECT_TRUE(w->isVisible());
}

// The thumbnail reads only the rows page 1 can hold: a query whose row 1,001 fails draws its
// thumbnail without a word, and only the whole run meets the failure.
TEST_F(ReportRun, TheThumbnailReadsOnlyTheRowsOfItsPage) {
  // SQLite makes these rows one at a time, and abs() of the smallest 64-bit integer raises
  // "integer overflow" from row 1,001 on. That number is written as a subtraction because its
  // digits alone do not fit an integer literal. The query has no ORDER BY, since sorting would
  // need all 2,000 rows first and bring the error into the thumbnail too.
  WriteTemplate("a", "Long", "a", {},
                "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) "
                "SELECT CASE WHEN x > 1000 THEN abs(-9223372036854775807 - 1) ELSE 'Row ' || x END AS custname FROM n");
  PrintWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Shown().isEmpty());
  int dark = 0;
  const QImage thumbnail = w->Thumbnail();
  for (int y = 0; y < thumbnail.height(); ++y) {
    for (int x = 0; x < thumbnail.width(); ++x) dark += qGray(thumbnail.pixel(x, y)) < 128;
  }
  EXPECT_GT(dark, 200) << "the title and the rows of page 1 are drawn";
  w->popReportDestination()->SetListIndex(1);
  // The full run reads past row 1,000, so the error that the thumbnail did not reach comes up
  // here, once.
  w->btnAction()->click();
  EXPECT_EQ(Shown(), QStringList({"Database Error:\ninteger overflow"}));
}

TEST_F(ReportRun, DestinationsOtherThanScreenAndPaperAreRefused) {
  WriteTemplate("a", "Good", "a");
  PrintWindow* w = Open();
  ASSERT_NE(w, nullptr);
  Shown();
  // The codes are given in mixed case on purpose: "EMAIL" here and "Paper" further down are
  // recognised like the lower-case ones. An empty code counts as unknown.
  const std::vector<std::pair<QString, QString>> cases = {
      {"EMAIL", "Email report destination not yet supported"},
      {"file", "File report destination not yet supported"},
      {"", "Unknown destination type for the report"},
      {"fax", "Unknown destination type for the report"},
  };
  for (const auto& [code, message] : cases) {
    w->PrepareTemplate(code);
    EXPECT_EQ(w->TheTemplate, nullptr);
    EXPECT_EQ(Shown(), QStringList{message});
  }
  // A destination that works leaves a template behind. That gives the next step its meaning: when
  // no row is selected, the failing call has to clear this template, not merely fail to set one.
  w->PrepareTemplate("Paper");
  EXPECT_NE(w->TheTemplate, nullptr);
  // No row selected: the missing file's message.
  w->lstTemplates()->SetListIndex(-1);
  w->PrepareTemplate("screen");
  EXPECT_EQ(w->TheTemplate, nullptr);
  EXPECT_TRUE(Shown().value(0).startsWith("Could not find the template file to load."));
}

// Adds the installed templates and four customers with balances of 1250, 99.5, 12 and 0. The last
// one, Dora Paid, is there to be left out: a balance of 0 is not greater than the default limit of
// 0, so default runs list three of the four.
class BuiltInReports : public ReportWindowTest {
protected:
  void SetUp() override {
    ReportWindowTest::SetUp();
    BuiltInTemplates::InstallTemplates(GlobalVariables::TabrixDataFolder);
    AddCustomer("Ann Arbor Bakery", "A1", 1250);
    AddCustomer("O'Brien Tools", "B1", 99.5);
    AddCustomer("Cy Young", "C1", 12);
    AddCustomer("Dora Paid", "D1", 0);
  }
  // The preferences have to be stored before the window opens, as they choose the selected
  // template and the destination: 0 is the screen and 1 is paper. Messages from the opening are
  // emptied here so that tests see only those of their own run. The result is null when no window
  // opened.
  PrintWindow* OpenOn(const QString& id, int destination) {
    prefs->UpdatePreference(QStringLiteral("reporting last used report template"), id);
    prefs->UpdatePreference(QStringLiteral("reporting output destination"), QString::number(destination));
    PrintWindow* w = Open();
    if (w) Shown();
    return w;
  }
  // Finds the row by its displayed name, so the tests do not depend on the order in the template.
  // A name that matches no row changes nothing and gives no sign of it.
  void SetParameter(PrintWindow* w, const QString& display, const QString& value) {
    for (int r = 0; r < w->lstParameters()->RowCount(); ++r) {
      if (w->lstParameters()->Cell(r, 0) == display) w->lstParameters()->SetCell(r, 1, value);
    }
  }
};

TEST_F(BuiltInReports, AScreenRunOpensThePreviewAndTheWindowGoes) {
  PrintWindow* w = OpenOn("com.orlam.report.accountreceivable", 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Parameters(w), QStringList({"Customer Name||string", "Greater Than Balance|0|number"}));
  // A QPointer turns null when its window is destroyed, which is how these tests tell a window
  // that went away from one that was only hidden. The plain pointer must not be used after the
  // run.
  QPointer<PrintWindow> report(w);
  QTest::mouseClick(w->btnAction(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(report.isNull());
  auto* preview = qobject_cast<Preview*>(WindowList::Front());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->PageCount(), 1);
  ASSERT_NE(preview->Page(), nullptr);
  // The sums give 612 by 792, a US Letter sheet in points.
  EXPECT_EQ(preview->Page()->size(), QSize(576 + 36, 720 + 72));
  EXPECT_EQ(preview->lblPageCount()->text(), "1 of 1");
  EXPECT_TRUE(Shown().isEmpty());
}

// A long report shows its first page while the whole one is made behind it; the whole one's
// pages then replace it, page 1 with its final page total. Ctrl+"." meanwhile ends the making,
// closes the preview and brings this window back.
TEST_F(BuiltInReports, AScreenRunShowsItsFirstPageWhileTheRestIsMade) {
  // With the three customers of the fixture that owe something this makes 303 rows. At 18 points
  // each they take 5,454 points, more than seven pages of 720, which is why more than five pages
  // can be expected below. They are added once, before the loop, and serve both passes.
  for (int i = 0; i < 300; ++i) AddCustomer("Customer " + QString::number(i), "X" + QString::number(i), 1000 + i);
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "made whole");
    PrintWindow* w = OpenOn("com.orlam.report.accountreceivable", 0);
    ASSERT_NE(w, nullptr);
    QPointer<PrintWindow> report(w);
    // What the preview showed while the rest was being made.
    QStringList seen;
    bool pictured = false;
    QTimer watch;
    // An interval of 0 fires at each turn of the event loop, so this looks in whenever the making
    // of the report lets events through. It notes a page count text only when it is new, and stops
    // noting once the preview no longer waits for pages.
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* preview = qobject_cast<Preview*>(WindowList::Front());
      if (!preview || !preview->PagesComing()) return;
      if (!seen.contains(preview->lblPageCount()->text())) seen << preview->lblPageCount()->text();
      pictured = pictured || preview->Page() != nullptr;
    });
    watch.start(0);
    bool asked = false;
    // The cancel answer turns to yes only after the preview has been seen waiting, so the
    // cancelled pass stops a report whose first page is already up. The variable keeps the last
    // answer given; in the other pass it stays false.
    platform::SetUserCancelledTest([&] { return asked = cancel && !seen.isEmpty(); });
    QTest::mouseClick(w->btnAction(), Qt::LeftButton);
    QApplication::processEvents();
    // The hook is emptied because its lambda refers to variables of this loop pass, which end with
    // it.
    platform::SetUserCancelledTest({});
    watch.stop();
    // "1 of …", then the count as far as the making has come, never going back.
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.front(), "1 of …");
    int counted = 0;
    // The first text carries no number and is skipped. Since a text is noted only when new, a
    // count that went back would either stand here as a smaller number and fail the comparison, or
    // repeat an earlier text and leave no trace. The comma is removed before the conversion, so
    // "1,200" is read as 1200.
    for (const QString& text : seen.mid(1)) {
      const QRegularExpressionMatch match = QRegularExpression("^1 of ([0-9,]+) …$").match(text);
      ASSERT_TRUE(match.hasMatch()) << text.toStdString();
      const int count = match.captured(1).remove(',').toInt();
      EXPECT_GT(count, counted);
      counted = count;
    }
    EXPECT_TRUE(pictured) << "the first page was drawn while the rest was made";
    auto* preview = qobject_cast<Preview*>(WindowList::Front());
    // After a cancel the report window has to be the same object as before, visible again, with
    // the one message about the cancel. It is closed by hand because this run did not close it.
    if (cancel) {
      EXPECT_TRUE(asked);
      EXPECT_EQ(preview, nullptr);
      ASSERT_FALSE(report.isNull());
      EXPECT_TRUE(report->isVisible());
      EXPECT_EQ(Shown(), QStringList{Template::kCancelledMessage});
      report->close();
      QApplication::processEvents();
      continue;
    }
    EXPECT_TRUE(report.isNull());
    ASSERT_NE(preview, nullptr);
    EXPECT_GT(preview->PageCount(), 5);
    EXPECT_EQ(preview->lblPageCount()->text(), "1 of " + QString::number(preview->PageCount()));
    ASSERT_NE(preview->Page(), nullptr);
    // The count while pages are made, as a long report shows it.
    preview->ShowPagesComing();
    preview->ShowPagesCounted(1200);
    EXPECT_EQ(preview->lblPageCount()->text(), "1 of 1,200 …");
    preview->ShowPagesCounted(40);
    EXPECT_EQ(preview->lblPageCount()->text(), "1 of 1,200 …") << "never back";
    EXPECT_TRUE(Shown().isEmpty());
    preview->close();
    QApplication::processEvents();
  }
}

TEST_F(BuiltInReports, TheValuesChooseTheRowsAndStringsStayLiteral) {
  struct Case {
    QString name, balance;
    QStringList rows;
  };
  // The limits work on the fixture's balances: 0 leaves 1250, 99.5 and 12, while 100 leaves only
  // 1250. A part of a name is enough to match. The text with quotes in it must be compared as a
  // name, and as no customer is called that, no row comes back.
  const std::vector<Case> cases = {
      {"", "0", {"Ann Arbor Bakery", "O'Brien Tools", "Cy Young"}},
      {"", "100", {"Ann Arbor Bakery"}},  // "Greater Than Balance" reaches the query as greater_than_balance
      {"O'Brien", "0", {"O'Brien Tools"}},
      {"x' OR '1'='1", "0", {}},
  };
  PrintWindow* w = OpenOn("com.orlam.report.accountreceivable", 0);
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    // Both values are set for every case, because the window is shared and would otherwise keep
    // those of the case before.
    SetParameter(w, "Customer Name", c.name);
    SetParameter(w, "Greater Than Balance", c.balance);
    ASSERT_TRUE(w->ValidateParameters());
    SpyReport spy;
    ASSERT_TRUE(spy.Load(w->lstTemplates()->Cell(w->lstTemplates()->ListIndex(), 1)));
    EXPECT_TRUE(w->CreateReport("screen", &spy));
    EXPECT_EQ(spy.names, c.rows) << c.name.toStdString();
  }
  EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(BuiltInReports, APaperRunPrintsAndTheWindowGoes) {
  for (int i = 0; i < 120; ++i) AddCustomer("Customer " + QString::number(i), "X" + QString::number(i), 1000 + i);
  PrintWindow* w = OpenOn("com.orlam.report.accountreceivable", 1);
  ASSERT_NE(w, nullptr);
  QPointer<PrintWindow> report(w);
  w->btnAction()->click();
  QApplication::processEvents();
  EXPECT_TRUE(report.isNull());
  // The tool checks the structure of the finished PDF, which would show a file that was cut off or
  // left open.
  testsupport::RunTool("qpdf", {"--check", pdf});
  // 123 rows of 18 points on pages of 720 less header and footer: more than one sheet.
  EXPECT_TRUE(testsupport::RunTool("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+[34]\\n")));
  // The empty page setup was asked for first, confirmed, stored and saved with the settings.
  EXPECT_EQ(pageSetup->Shown, 1);
  EXPECT_EQ(printer->Opened, 1);
  // The page setup sits in the preferences in memory until they are saved, so saving must come
  // before the query on the table.
  ASSERT_TRUE(prefs->SavePreferences(ctrl));
  EXPECT_TRUE(Sqlite("SELECT preference_value FROM preference WHERE preference_name = 'report page setup'")
                  .startsWith("tabrix-page-setup"));
  EXPECT_TRUE(Shown().isEmpty());
}

// Print reached again while the report is made (a Return posted to the window, a click queued on
// the button, as a box or the work's pauses let them through): refused. Before, the second run
// discarded the template under the first.
TEST_F(BuiltInReports, PrintReachedAgainWhileAReportIsMadeIsRefused) {
  for (int i = 0; i < 120; ++i) AddCustomer("Customer " + QString::number(i), "X" + QString::number(i), 1000 + i);
  PrintWindow* w = OpenOn("com.orlam.report.accountreceivable", 1);
  ASSERT_NE(w, nullptr);
  QPointer<PrintWindow> report(w);
  bool reached = false, refusedWhileMaking = false;
  QTimer during;
  // Runs its steps once, at the first turn of the event loop that falls inside the work; "reached"
  // keeps later turns out. If the work never let events through, "reached" would stay false and
  // the test would say so instead of passing with nothing tried.
  QObject::connect(&during, &QTimer::timeout, [&] {
    if (reached || !report || !platform::WorkUnderway()) return;
    reached = true;
    refusedWhileMaking = !report->btnAction()->isEnabled();
    // Three ways in are queued, to be delivered at a later turn: a key, a click on the button, and
    // a direct call of the handler. The direct call matters because a disabled button ignores
    // clicks but cannot stop a call. The event queue takes ownership of the key event, so it is
    // not deleted here.
    QCoreApplication::postEvent(report.data(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
    QMetaObject::invokeMethod(report->btnAction(), "click", Qt::QueuedConnection);
    QMetaObject::invokeMethod(report.data(), [&] { if (report) report->btnAction_Action(); }, Qt::QueuedConnection);
  });
  during.start(0);
  w->btnAction()->click();
  // Gives the queued attempts time to arrive, including any that come after the report is done. A
  // second run would then show in the printer's count.
  QTest::qWait(100);
  during.stop();
  EXPECT_TRUE(reached) << "the report was made without a turn of the event loop";
  EXPECT_TRUE(refusedWhileMaking) << "Print stayed enabled while the report was made";
  EXPECT_TRUE(report.isNull());
  EXPECT_EQ(printer->Opened, 1) << "a second report was begun";
  testsupport::RunTool("qpdf", {"--check", pdf});
  EXPECT_TRUE(testsupport::RunTool("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+[34]\\n")));
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join(" | ").toStdString();
}

// Pages asked for past the report's end are said; none of them leaves a blank sheet, and a report
// of which no page was chosen sends nothing and keeps the window for another try.
TEST_F(BuiltInReports, PagesPastTheEndAreSaidAndNoBlankSheetGoesOut) {
  for (int i = 0; i < 120; ++i) AddCustomer("Customer " + QString::number(i), "X" + QString::number(i), 1000 + i);
  // Returns 0 when there is no file or no page count in the tool's answer, so a missing print
  // cannot be mistaken for a page number.
  const auto pagesOf = [this] {
    const QRegularExpressionMatch m =
        QRegularExpression("Pages:\\s+(\\d+)\\n").match(testsupport::RunTool("pdfinfo", {pdf}));
    return QFileInfo::exists(pdf) && m.hasMatch() ? m.captured(1).toInt() : 0;
  };
  // Prints one page range and tells whether the window stayed open. The old PDF is removed first,
  // or the file of the run before could pass for this one's. The window is closed if it is still
  // there, so that the next call opens a fresh one.
  const auto run = [&](int from, int to) {
    QFile::remove(pdf);
    printer->FromPage = from;
    printer->ToPage = to;
    QPointer<PrintWindow> w = OpenOn("com.orlam.report.accountreceivable", 1);
    w->btnAction()->click();
    QApplication::processEvents();
    const bool open = w;
    if (w) w->close();
    return open;
  };
  // The range 0 to 0 prints the whole report. Its page count is measured, not assumed, and the
  // ranges below are built from it.
  ASSERT_FALSE(run(0, 0));
  const int pages = pagesOf();
  ASSERT_GE(pages, 3);
  EXPECT_TRUE(Shown().isEmpty());
  const QString whole = QString("the document has %1 pages.").arg(pages);

  EXPECT_TRUE(run(pages + 1, pages + 2)) << "nothing printed: the window stays for another try";
  EXPECT_FALSE(QFileInfo::exists(pdf)) << "no blank sheet";
  EXPECT_EQ(Shown(), QStringList{QString("Nothing was printed: the print dialog asked for pages %1 to %2, and ")
                                     .arg(pages + 1)
                                     .arg(pages + 2) +
                                 whole});

  // The start lies within the report and the end beyond it, so the run prints what exists. With 4
  // pages the dialog asks for 2 to 9, pages 2 to 4 go out, and the file has 3.
  EXPECT_FALSE(run(2, pages + 5));
  EXPECT_EQ(pagesOf(), pages - 1);
  EXPECT_EQ(Shown(), QStringList{QString("Only pages 2 to %1 were printed: the print dialog asked for pages 2 to %2, and ")
                                     .arg(pages)
                                     .arg(pages + 5) +
                                 whole});
}

// A print the disk does not take whole is said, and the window stays.
TEST_F(BuiltInReports, AReportTheFileDoesNotTakeIsSaidAsNotPrinted) {
  // On Linux this device can be opened but refuses each write as if the disk were full, which
  // brings the error out without filling a real disk.
  printer->Path = "/dev/full";
  PrintWindow* w = OpenOn("com.orlam.report.accountreceivable", 1);
  ASSERT_NE(w, nullptr);
  w->btnAction()->click();
  QApplication::processEvents();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Shown(), QStringList{"The report was not printed.\nNot printed: the file \"/dev/full\" could not be written "
                                 "whole (No space left on device)."});
}

TEST_F(BuiltInReports, CancelledDialogsKeepTheWindowOpen) {
  PrintWindow* w = OpenOn("com.orlam.report.accountreceivable", 1);
  ASSERT_NE(w, nullptr);
  // The page setup cancelled: the run goes on with the default setup, and the next run asks again.
  pageSetup->Confirm = false;
  // Two dialogs are cancelled here with different results. Cancelling the page setup lets the run
  // continue, so the print dialog still opens once; cancelling that one ends the run with no file
  // and no message.
  printer->Cancel = true;
  w->btnAction()->click();
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(QFileInfo::exists(pdf));
  EXPECT_EQ(printer->Opened, 1);
  // The second run shows the page setup again because the cancelled one was not stored, as the
  // empty preference below confirms.
  w->btnAction()->click();
  EXPECT_EQ(pageSetup->Shown, 2);
  EXPECT_EQ(Pref("report page setup"), "");
  EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(BuiltInReports, ABadValueStopsTheRunBeforeAnyDialog) {
  PrintWindow* w = OpenOn("com.orlam.report.accountreceivable", 1);
  ASSERT_NE(w, nullptr);
  SetParameter(w, "Greater Than Balance", "lots");
  w->btnAction()->click();
  EXPECT_EQ(Shown(), QStringList({"The value entered for Greater Than Balance should be a number value\nGreater Than "
                                  "Balance: \"lots\" is not a number"}));
  // Both counters stay at 0: the values are checked before the page setup and before the print
  // dialog, so nobody fills in two dialogs only to be refused.
  EXPECT_EQ(pageSetup->Shown, 0);
  EXPECT_EQ(printer->Opened, 0);
  EXPECT_TRUE(w->isVisible());
}

TEST_F(ReportRun, Screenshot) {
  const QString dir = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR");
  // The test is skipped unless the variable names a folder, so ordinary runs write no picture.
  if (dir.isEmpty()) GTEST_SKIP() << "taken under Xvfb only";
  BuiltInTemplates::InstallTemplates(GlobalVariables::TabrixDataFolder);
  AddCustomer("Ann Arbor Bakery", "A1", 1250);
  AddCustomer("Bob's Garage", "B1", 99.5);
  PrintWindow* w = Open();
  ASSERT_NE(w, nullptr);
  QTest::qWait(300);
  EXPECT_TRUE(w->grab().save(dir + QStringLiteral("/report-window.png")));
}

}  // namespace

// A report of a person's making whose summary field is too small for its figure: the screen
// names the field as paper does, before any page of it is shown.
TEST_F(BuiltInReports, AFigureTooLargeForItsFieldIsNamedOnScreenAsOnPaper) {
  // The template sits in a folder of its own beside the other reports. Its summary field is 12
  // points wide for a figure of 17 characters, while the header, the rows and the footer have
  // nothing that could fail.
  const QString folder = ReportFolder() + "/Small";
  QDir().mkpath(folder);
  WriteFile(folder + "/template.xml",
            QStringLiteral(
                "<reporttemplate name=\"Small\" id=\"small\" width=\"576\" height=\"720\" topmargin=\"18\" "
                "bottommargin=\"54\" leftmargin=\"18\" rightmargin=\"18\"><query>SELECT customer_name AS custname "
                "FROM customer ORDER BY customer_name</query><header left=\"0\" width=\"576\" height=\"40\"/>"
                "<body left=\"0\" width=\"576\"><entry width=\"576\" height=\"18\"><field value=\"custname\" top=\"4\" "
                "left=\"18\" width=\"300\" height=\"12\" color=\"0,0,0\" font=\"arial\" fontsize=\"10\" bold=\"N\" "
                "italic=\"N\" underline=\"N\" oneline=\"N\" align=\"left\"/></entry></body><summary left=\"0\" "
                "width=\"576\" height=\"30\"><field value=\"USD 99,999,999.99\" top=\"4\" left=\"18\" width=\"12\" "
                "height=\"12\" color=\"0,0,0\" font=\"arial\" fontsize=\"10\" bold=\"N\" italic=\"N\" underline=\"N\" "
                "oneline=\"N\" align=\"left\"/></summary><footer left=\"0\" width=\"576\" height=\"20\"/></reporttemplate>"));
  // The 120 customers spread the report over several pages. The summary then comes long after page
  // 1, so the screen run can only refuse in time if it waits for the end before it shows a page.
  for (int i = 0; i < 120; ++i) AddCustomer("Customer " + QString::number(i), "X" + QString::number(i), 1000 + i);
  QStringList named;
  // Paper must come first: its message is kept in "named", and the screen's message is compared
  // with it. In the other order the comparison would be made with an empty list.
  for (const int destination : {1, 0}) {
    SCOPED_TRACE(destination ? "paper" : "screen");
    PrintWindow* w = OpenOn("small", destination);
    ASSERT_NE(w, nullptr);
    w->btnAction()->click();
    QApplication::processEvents();
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_TRUE(shown[0].contains("field \"USD 99,999,999.99\": its room is too small to show")) << shown[0].toStdString();
    if (destination) {
      named = shown;
    } else {
      EXPECT_EQ(shown, named);
    }
    // Closes a preview if one is in front, so that it does not outlast its pass.
    if (auto* preview = qobject_cast<Preview*>(WindowList::Front())) preview->close();
    QApplication::processEvents();
  }
}
