/*
 * Runs the export window through real clicks and keys, with a scripted dialog in place of the save
 * dialog, and checks the proposed file name, the written file, the messages and the state of the
 * controls. The fixture installs the dialog, fixes the clock and holds the window in a pointer
 * that turns null when the window is deleted. A test calls Open, makes its choices, puts a path
 * into the dialog's answers and clicks btnAction; with no answer the export is cancelled. Closed
 * windows are deleted only by Settle, so it comes before a check that the window is gone and
 * before a fresh Open.
 */
#include "windows/export/Export.h"

#include "platform/FileDialogService.h"
#include "tests/app/ReadOnlyFolder.h"
#include "tests/records/RecordsFixture.h"
#include "frame/WindowFactory.h"
#include "frame/QuitRequests.h"
#include "platform/EventLoop.h"
#include "records/Customer.h"
#include "records/ExportCustomers.h"
#include <QEventLoop>
#include <QTimer>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Answers the save dialog from a script (nothing left = cancel) and records what it was asked.
class ScriptedSaveDialog : public platform::FileDialogService {
public:
  QString OpenFile(const QString&) override { return {}; }
  QString SaveFile(const QString& filter, const QString& defaultName) override {
    filters << filter;
    names << defaultName;
    // Each answer serves one request, so an export that asks a second time is cancelled.
    return answers.isEmpty() ? QString() : answers.takeFirst();
  }
  QString SelectFolder() override { return {}; }
  QStringList answers, filters, names;
};

// Puts the scripted dialog in place for the length of one test and gives the tests their helpers
// for finding, clicking and describing controls.
class ExportWindow : public RecordsTest {
protected:
  void SetUp() override {
    RecordsTest::SetUp();
    // Install hands back the service that was there, which TearDown needs to restore it.
    previous = platform::FileDialogService::Install(dialog);
  }
  void TearDown() override {
    // A test may already have closed the window; the pointer is then null. Otherwise the window
    // goes before the dialog service it uses is swapped back.
    if (window) window->close();
    Settle();
    platform::FileDialogService::Install(previous);
    RecordsTest::TearDown();
  }

  // A new window, shown.
  void Open() {
    window = Export::Instance();
    window->show();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  template <class W = QWidget>
  W* Control(const char* name) const {
    // Looks the control up by type and object name. A missing one is recorded as a failure and
    // returned as null.
    W* control = window->findChild<W*>(QLatin1String(name));
    EXPECT_TRUE(control) << name;
    return control;
  }
  // Clicks near the left edge, where the box or circle of a button is. Radio buttons and check
  // boxes ignore clicks on the empty space beside their label, which the middle of a wide control
  // may be.
  void Click(const char* name) const { QTest::mouseClick(Control(name), Qt::LeftButton, {}, QPoint(5, 8)); }
  // Lets closed windows go.
  static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // The controls' state in one line: the chosen buttons, the delimiter group, the field's
  // own enabled state (apart from its group's) and text, and where the keyboard focus is.
  QString State() const {
    // Gives the label of the checked button among prefix0, prefix1 and so on, or "none".
    const auto chosen = [&](const char* prefix, int count) {
      for (int i = 0; i < count; ++i) {
        auto* button = Control<QRadioButton>(QString("%1%2").arg(prefix).arg(i).toLatin1());
        if (button->isChecked()) return button->text();
      }
      return QString("none");
    };
    auto* field = Control<QLineEdit>("txtOtherDelimiter");
    QWidget* focus = window->focusWidget();
    // isEnabledTo leaves the group's own state out, so a field can read "on" inside a group that
    // is "off", as after choosing XML with Other selected.
    return QString("%1/%2 group %3 field %4 '%5' focus %6")
        .arg(chosen("rdoExportType", 2), chosen("rdoDelimiter", 4),
             Control("grpDelimiter")->isEnabled() ? "on" : "off", field->isEnabledTo(Control("grpDelimiter")) ? "on" : "off", field->text(),
             focus ? focus->objectName() : "none");
  }

  // Fixes the date in the proposed names: 7 March 2026 becomes 2026-3-7, without leading zeros.
  testsupport::ScopedClock clock{QDateTime(QDate(2026, 3, 7), QTime(23, 30), Qt::UTC)};
  std::shared_ptr<ScriptedSaveDialog> dialog = std::make_shared<ScriptedSaveDialog>();
  std::shared_ptr<platform::FileDialogService> previous;
  // Becomes null by itself when the window is deleted, which is how the tests see that it closed.
  QPointer<Export> window;
};

TEST_F(ExportWindow, ChoicesGiveTheProposedNameAndTheDelimiter) {
  struct Case {
    const char* what;
    std::vector<const char*> clicks;
    const char* typed;
    const char* name;
    const char* firstLine;  // up to the second column name
  };
  // The delimiter decides the ending: tab gives xls, comma csv, semi-colon and a typed character
  // txt. Other left empty writes tabs under a name that ends in a bare dot, and XML overrides the
  // delimiter chosen before it.
  const Case cases[] = {
      {"tab", {}, "", "Tabrix Export 2026-3-7.xls", "CUSTOMER NUMBER\tCUSTOMER NAME"},
      {"comma", {"rdoDelimiter1"}, "", "Tabrix Export 2026-3-7.csv", "CUSTOMER NUMBER,CUSTOMER NAME"},
      {"semi-colon", {"rdoDelimiter2"}, "", "Tabrix Export 2026-3-7.txt", "CUSTOMER NUMBER;CUSTOMER NAME"},
      {"other with a character", {"rdoDelimiter3"}, "|", "Tabrix Export 2026-3-7.txt", "CUSTOMER NUMBER|CUSTOMER NAME"},
      {"other left empty", {"rdoDelimiter3"}, "", "Tabrix Export 2026-3-7.", "CUSTOMER NUMBER\tCUSTOMER NAME"},
      {"xml", {"rdoDelimiter1", "rdoExportType1"}, "", "Tabrix Export 2026-3-7.xml", "<?xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    for (const char* name : c.clicks) Click(name);
    // Choosing Other moves the focus to its field, so the typed character lands there. An empty
    // string types nothing.
    QTest::keyClicks(window->focusWidget(), c.typed);
    const QString file = home.Path() + "/" + c.what;
    dialog->answers = {file};
    Click("btnAction");
    // value(0) gives an empty string if the dialog was never asked, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(dialog->names.value(0), c.name);
    EXPECT_EQ(dialog->filters.value(0), "") << "no file-type filter";
    EXPECT_TRUE(testsupport::ReadTextFile(file).startsWith(c.firstLine)) << testsupport::ReadTextFile(file).toStdString();
    // Deletes the closed window, so the pointer can turn null and the next case starts with a new
    // one.
    Settle();
    EXPECT_FALSE(window) << "the window closes after the export";
    dialog->names.clear();
    dialog->filters.clear();
  }
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

TEST_F(ExportWindow, ChoosingButtonsEnablesTheDelimiterAndMovesTheFocus) {
  Open();
  EXPECT_TRUE(Control<QCheckBox>("chkProject")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>("chkEntry")->isChecked());
  struct Step {
    const char* click;
    const char* typed;
    const char* state;
  };
  // Each step builds on the one before. The typed "|" stays in the field while Comma is chosen and
  // is back in use with Other. Comma disables the field that had the focus, which leaves the focus
  // nowhere.
  const Step steps[] = {
      {nullptr, "", "Delimited Text File/Tab group on field off '' focus chkProject"},
      {"rdoExportType1", "", "XML File/Tab group off field off '' focus rdoExportType1"},
      {"rdoExportType0", "", "Delimited Text File/Tab group on field off '' focus rdoExportType0"},
      {"rdoDelimiter3", "", "Delimited Text File/Other: group on field on '' focus txtOtherDelimiter"},
      // One character at most, never a double quote.
      {nullptr, "\"|x", "Delimited Text File/Other: group on field on '|' focus txtOtherDelimiter"},
      {"rdoDelimiter1", "", "Delimited Text File/Comma group on field off '|' focus none"},
      {"rdoDelimiter3", "", "Delimited Text File/Other: group on field on '|' focus txtOtherDelimiter"},
      {"rdoExportType1", "", "XML File/Other: group off field on '|' focus rdoExportType1"},
      {"rdoExportType0", "", "Delimited Text File/Other: group on field on '|' focus rdoExportType0"},
  };
  for (const Step& step : steps) {
    if (step.click) Click(step.click);
    if (*step.typed) QTest::keyClicks(window->focusWidget(), step.typed);
    EXPECT_EQ(State(), step.state) << "after " << (step.click ? step.click : step.typed);
  }
  // The kept "|" also has to reach the file after all the switching, not only the field.
  const QString file = home.Path() + "/other.txt";
  dialog->answers = {file};
  Click("btnAction");
  EXPECT_EQ(dialog->names.value(0), "Tabrix Export 2026-3-7.txt");
  EXPECT_TRUE(testsupport::ReadTextFile(file).startsWith("CUSTOMER NUMBER|CUSTOMER NAME"));
}

TEST_F(ExportWindow, CancellingTheDialogKeepsTheWindowAndWritesNothing) {
  Open();
  Click("rdoDelimiter1");
  // The script holds no answers, so this click gets a cancelled dialog.
  Click("btnAction");
  // If the window had closed, this would delete it and the next check would fail.
  Settle();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(dialog->names.size(), 1);
  EXPECT_EQ(State(), "Delimited Text File/Comma group on field off '' focus btnAction");
  EXPECT_EQ(QDir(home.Path()).entryList({"Tabrix Export*"}, QDir::Files), QStringList{});
}

TEST_F(ExportWindow, AFolderThatRefusesTheFileShowsWhyAndLeavesNoFile) {
  const QString folder = home.Path() + "/locked";
  ASSERT_TRUE(QDir().mkpath(folder));
  Open();
  dialog->answers = {folder + "/export.xls"};
  {
    // The folder is locked only while the export runs; the block ends the lock before the folder
    // is listed.
    ReadOnlyFolder lock(folder);
    Click("btnAction");
  }
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_TRUE(messages->shown[0].text.startsWith("Could not write the export file\n\n" + folder + "/export.xls\n\n"));
  // Hidden files are listed too, so a partly written file under a dot name would be noticed.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{});
  Settle();
  // A failed write closes the window, unlike a cancelled dialog, which keeps it open.
  EXPECT_FALSE(window);
}

// Ends the long steps of windows/export/Export.cpp.
// Ctrl+"." typed into the window while a large export writes ends it between two customers, and
// Ctrl+Q ends it and then quits: no file is written and the one there before stays.
TEST_F(ExportWindow, CtrlPeriodOrCtrlQEndsTheExportAndLeavesNoFile) {
  // 3000 customers with ten entries each keep the export busy long enough for a key to arrive
  // midway. The single transaction spares a commit for each statement.
  Sqlite("BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
         "INSERT INTO customer(customer_id, customer_name, current_balance, entry_mode, active_flg) "
         "SELECT 'C' || i, 'Customer ' || i, 10, 'CREDITDEBIT', 'Y' FROM n; "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
         "INSERT INTO entry(entry_id, customer_id, project_id, entry_date, entry_desc, entry_total, final_total, quantity, "
         "payment_rcvd_flg, paid_flg) SELECT i, 'C' || (i % 3000 + 1), 0, '2026 01 02 00 00 00', 'Work ' || i, 1, 1, 1, "
         "'N', 'N' FROM n; COMMIT;");
  for (const bool quitKey : {false, true}) {
    SCOPED_TRACE(quitKey ? "Ctrl+Q" : "Ctrl+.");
    const QString file = home.Path() + (quitKey ? "/quit.txt" : "/stopped.txt");
    {
      // The block closes the file before the export is pointed at it.
      QFile earlier(file);
      ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
      earlier.write("the earlier export");
    }
    Open();
    dialog->answers = {file};
    // Clears the first round's message, since each round expects exactly one.
    messages->shown.clear();
    int quits = 0;
    bool working = false, quitWhileWorking = false;
    // Stands in for the real quit: it counts the requests and notes whether btnAction's click was
    // still running when one came.
    QuitRequests requests(
        [&] {
          ++quits;
          quitWhileWorking = working;
          return true;
        },
        nullptr);
    QPointer<Export> exporting = window;
    QTimer key;
    key.setInterval(5);
    QObject::connect(&key, &QTimer::timeout, [&] {
      // Stops at the first timeout, so the key is pressed once, about 5 ms after the timer started
      // and while the export is working.
      key.stop();
      // The key goes to the window's native handle and so passes through the application like a
      // typed one. The pointer check covers a window that is already gone.
      if (exporting) QTest::keyClick(exporting->windowHandle(), quitKey ? Qt::Key_Q : Qt::Key_Period, Qt::ControlModifier);
    });
    // The click is made from inside a running event loop, because a held-back quit needs a loop to
    // arrive in after the export returns.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
      working = true;
      key.start();
      Click("btnAction");
      working = false;
      // Leaves 200 ms for that quit to come before the counts are checked.
      QTimer::singleShot(200, &loop, &QEventLoop::quit);
    });
    loop.exec();
    EXPECT_EQ(quits, quitKey ? 1 : 0);
    EXPECT_FALSE(quitWhileWorking) << "the quit waits for the export to return";
    // Ends the stop request of this round, so it doesn't carry over into the next.
    platform::ClearStopRequest();
    EXPECT_EQ(testsupport::ReadTextFile(file), "the earlier export") << "no file of a stopped export";
    // Looks at hidden files too and filters by this round's word, so a leftover named after the
    // target would show up as a second entry.
    EXPECT_EQ(QDir(home.Path()).entryList(QDir::Files | QDir::Hidden).filter(quitKey ? "quit" : "stopped"),
              QStringList{QFileInfo(file).fileName()})
        << "no file in the making is left";
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, ExportCustomers::kStoppedMessage);
    Settle();
  }
}

TEST_F(ExportWindow, KeysAndTheMenuCommand) {
  // The window has to be registered before the factory can open it by name.
  RegisterExportWindow();
  ASSERT_TRUE(WindowFactory::OpenNamed("FileExport"));
  window = Export::Instance();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // The command brings the open window forward with its choices; it makes no second one.
  Click("rdoDelimiter2");
  ASSERT_TRUE(WindowFactory::OpenNamed("FileExport"));
  EXPECT_EQ(Export::Instance(), window.data());
  // Two export types and four delimiters make six; a second set of controls would raise the count.
  EXPECT_EQ(window->findChildren<QRadioButton*>().size(), 6);
  EXPECT_EQ(State(), "Delimited Text File/Semi-colon group on field off '' focus none");
  // Return presses Export (cancelled here), Escape closes.
  QTest::keyClick(window, Qt::Key_Return);
  // Cancelling leaves the window open, so the test can go on with it.
  EXPECT_EQ(dialog->names, QStringList{"Tabrix Export 2026-3-7.txt"});
  Click("rdoDelimiter3");
  // Sent to the text field that has the focus, so Escape must close the window from there as well.
  QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(window);
  // A new opening starts afresh.
  Open();
  EXPECT_EQ(State(), "Delimited Text File/Tab group on field off '' focus chkProject");
}

TEST_F(ExportWindow, ControlsSitAtTheirWindowCoordinates) {
  Open();
  QWidget* content = window->centralWidget();
  EXPECT_EQ(content->size(), QSize(500, 260));
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "fixed size";
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  const std::pair<const char*, QRect> places[] = {
      {"chkEntry", {41, 99, 188, 20}},        {"rdoExportType1", {276, 69, 188, 20}},
      {"rdoDelimiter3", {359, 166, 72, 20}},  {"txtOtherDelimiter", {428, 165, 36, 22}},
      {"btnAction", {381, 217, 99, 20}},
  };
  for (const auto& [name, rect] : places) {
    QWidget* control = Control(name);
    // Controls may sit in group boxes with coordinates of their own, so each position is mapped to
    // the content area before it is compared.
    EXPECT_EQ(QRect(control->mapTo(content, QPoint(0, 0)), control->size()), rect) << name;
  }
  EXPECT_TRUE(Control<QPushButton>("btnAction")->isDefault());
  // Sizes are checked in pixels, which, unlike points, don't vary with the screen's resolution.
  EXPECT_EQ(Control("StaticText2")->font().pixelSize(), 10);
  EXPECT_TRUE(Control("StaticText2")->font().italic());
  EXPECT_EQ(Control("chkProject")->font().pixelSize(), 12);
}

// Under a real X server (see CMakeLists.txt) this keeps the window's picture.
TEST_F(ExportWindow, Screenshot) {
  Open();
  Click("rdoDelimiter3");
  QTest::keyClicks(window->focusWidget(), "|");
  // Without the variable the picture goes to the test's home folder, so the drawing and saving are
  // tried either way.
  const QString target = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR", home.Path()) + "/export-window.png";
  ASSERT_TRUE(window->grab().save(target));
}

}  // namespace
