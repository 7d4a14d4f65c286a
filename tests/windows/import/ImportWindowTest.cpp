// The Import window driven through the real application: a Wexlor installation made from the
// checked-in script in a temporary home, scripted dialogs, messages and frequent-item boxes,
// and the sqlite3 program judging what was stored.
#include "controls/MyMsgBoxMultiChoice.h"
#include "platform/FileDialogService.h"
#include "platform/ModalRunner.h"
#include "tests/windows/access/AccessFixture.h"
#include "tests/windows/ReturnTwice.h"
#include "windows/access/MultipleBusinesses.h"
#include "frame/MainMenu.h"
#include "frame/WindowFactory.h"
#include "frame/QuitRequests.h"
#include "platform/EventLoop.h"
#include <QEventLoop>
#include <QElapsedTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <csignal>
#include <QTimer>
#include <functional>
#include "windows/import/Import.h"
#include "app/BuiltInTemplates.h"
#include "controls/CustomerList.h"
#include "controls/EntryList.h"
#include "platform/PrintServices.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Invoice.h"
#include "templates/outputs/PaperInvoiceTemplate.h"
#include "windows/export/Export.h"
#include "windows/viewer/Viewer.h"

#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

#include <QCheckBox>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

// Answers the open dialog from a script and keeps the texts it was shown with.
class ScriptedDialogs : public platform::FileDialogService {
public:
  QString answer;
  platform::FileDialogTexts shown;
  int asked = 0;
  QString OpenFile(const QString&, const platform::FileDialogTexts& texts) override {
    ++asked;
    shown = texts;
    return answer;
  }
  QString OpenFile(const QString&) override { return answer; }
  QString saveAnswer;
  QString SaveFile(const QString&, const QString&) override { return saveAnswer; }
  QString SelectFolder() override { return {}; }
};

// Plays the user in each frequent-item box: clicks the scripted button (0 is the rightmost,
// "Hour Rate"), ticking "Apply to All" first when asked.
class ScriptedBoxes : public platform::ModalRunner {
public:
  struct Click {
    int button;
    bool applyToAll;
  };
  std::deque<Click> clicks;
  QStringList messages;
  // Runs as each box shows, before it is answered.
  std::function<void()> whileShown;
  void RunModal(QWidget& window) override {
    auto& box = static_cast<MyMsgBoxMultiChoice&>(window);
    messages.append(box.lblMessage()->text());
    if (whileShown) whileShown();
    if (clicks.empty()) {
      box.close();
      return;
    }
    const Click click = clicks.front();
    clicks.pop_front();
    if (click.applyToAll) box.chkApplyToAll()->setChecked(true);
    QTest::mouseClick(box.btnAction(click.button), Qt::LeftButton);
  }
};

// A window holding unsaved work: it refuses to close.
class StubbornWindow : public MyWindow {
public:
  bool CanClose(bool) override { return false; }
};

class ImportWindow : public AccessTest {
public:
  ImportWindow() {
    dialogs = std::make_shared<ScriptedDialogs>();
    previousDialogs = platform::FileDialogService::Install(dialogs);
    boxes = std::make_shared<ScriptedBoxes>();
    previousRunner = platform::ModalRunner::Install(boxes);
  }
  ~ImportWindow() override {
    platform::FileDialogService::Install(previousDialogs);
    platform::ModalRunner::Install(previousRunner);
  }

  QString Installation() const {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Wexlor 2.8";
  }
  QString DataFolder() const { return Installation() + "/Account Info"; }
  // A business of the installation made from the script; extraSql runs after it.
  QString MakeSource(const QString& business, const QString& extraSql = QString()) {
    const QString folder = DataFolder() + "/" + business;
    EXPECT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/Account Database.db";
    testsupport::RunTool("sqlite3", {file}, testsupport::ReadTextFile(TABRIX_IMPORT_FIXTURE).toUtf8() + extraSql.toUtf8());
    return file;
  }
  void MakeOlderBusiness(const QString& business) {
    ASSERT_TRUE(QDir().mkpath(DataFolder() + "/" + business));
    QFile file(DataFolder() + "/" + business + "/Account Database");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // The installation's application item beside its data folder.
  QString MakeApplication() {
    EXPECT_TRUE(QDir().mkpath(Installation()));
    QFile app(Installation() + "/Wexlor");
    EXPECT_TRUE(app.open(QIODevice::WriteOnly));
    return app.fileName();
  }

  // Opens the business "Current" and the Import window through the File menu, and waits
  // until the search has ended.
  Import* OpenImport() {
    if (GlobalVariables::BusinessDatabase.isEmpty()) {
      MakeBusiness("Current", "Current Business");
      if (!Start()) return nullptr;
    }
    MainMenu::Instance().Dispatch("FileImport", 0);
    auto* window = Front<Import>();
    if (!window) return nullptr;
    EXPECT_TRUE(QTest::qWaitFor([window] { return !window->threadWexlorSearch().Running(); }, 10000));
    return window;
  }
  // On screen, the first installation found chosen: ready for Continue.
  Import* OpenShownWithTheFirstChosen() {
    Import* window = OpenImport();
    if (!window) return nullptr;
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) return nullptr;
    window->lstSearchResults()->SetListIndex(0);
    return window;
  }
  static QStringList Column0(MyListbox* list) {
    QStringList rows;
    for (int r = 0; r < list->RowCount(); ++r) rows.append(list->Cell(r, 0));
    return rows;
  }

  std::shared_ptr<ScriptedDialogs> dialogs;
  std::shared_ptr<platform::FileDialogService> previousDialogs;
  std::shared_ptr<ScriptedBoxes> boxes;
  std::shared_ptr<platform::ModalRunner> previousRunner;
};

TEST_F(ImportWindow, SearchListsTheInstallationAndItsCurrentBusinessesSelected) {
  MakeApplication();
  MakeSource("Acme");
  MakeSource(".Hidden");
  MakeOlderBusiness("Old");
  MakeSource("Nameless", "DELETE FROM preferences WHERE prefname = 'PrefCompany';");
  Import* window = OpenImport();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Import");
  EXPECT_FALSE(window->whlWexlorFind()->isVisible());
  EXPECT_GE(window->width(), 530);
  EXPECT_EQ(window->minimumWidth(), window->width());
  ASSERT_EQ(Column0(window->lstSearchResults()), QStringList{"Documents - Wexlor 2.8"});
  EXPECT_FALSE(window->btnAction()->isEnabled());

  window->lstSearchResults()->SetListIndex(0);
  MyListbox* businesses = window->lstBusinessesToImport();
  EXPECT_EQ(Column0(businesses), (QStringList{"Acme Consulting", ""}));
  EXPECT_EQ(businesses->SelCount(), 2);
  EXPECT_EQ(businesses->Cell(0, 1), DataFolder() + "/Acme/Account Database.db");
  EXPECT_TRUE(window->btnAction()->isEnabled());

  // Every business deselected, then the installation: Continue follows the selection.
  businesses->SelectNone();
  EXPECT_FALSE(window->btnAction()->isEnabled());
  QTest::keyClick(window, Qt::Key_Return);
  EXPECT_EQ(WindowList::Front(), window) << "Return does nothing while Continue is disabled";
  businesses->SetSelected(1, true);
  EXPECT_TRUE(window->btnAction()->isEnabled());
  window->lstSearchResults()->SetListIndex(-1);
  EXPECT_EQ(businesses->RowCount(), 0);
  EXPECT_FALSE(window->btnAction()->isEnabled());

  // The command brings the open window forward; Escape closes it.
  MainMenu::Instance().Dispatch("FileImport", 0);
  EXPECT_EQ(Front<Import>(), window);
  QPointer<Import> guard(window);
  QTest::keyClick(window, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_TRUE(guard.isNull() || !guard->isVisible());
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join(" | ").toStdString();
}

TEST_F(ImportWindow, EmptySearchShowsItsMessageRowThatListsNothing) {
  Import* window = OpenImport();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(Column0(window->lstSearchResults()), QStringList{"No Wexlor instances found.  Use Manual Find."});
  window->lstSearchResults()->SetListIndex(0);
  EXPECT_EQ(window->lstBusinessesToImport()->RowCount(), 0);
  EXPECT_FALSE(window->btnAction()->isEnabled());
}

TEST_F(ImportWindow, ManualFind) {
  const QString newer = "Newer version of Wexlor is required";
  struct Case {
    const char* name;
    std::function<QString(ImportWindow&)> make;  // answers the chosen item
    QStringList rows;
    QStringList businesses;
    QStringList messageHeads;
  } cases[] = {
      {"cancelled", [](ImportWindow&) { return QString(); }, {}, {}, {}},
      {"old, current, old",
       [](ImportWindow& t) {
         t.MakeOlderBusiness("A Old");
         t.MakeSource("B Acme");
         t.MakeOlderBusiness("C Old");
         return t.MakeApplication();
       },
       {"Documents - Wexlor 2.8"}, {"Acme Consulting"}, {newer, newer}},
      {"item two folders below the installation",
       [](ImportWindow& t) {
         t.MakeSource("Acme");
         EXPECT_TRUE(QDir().mkpath(t.Installation() + "/Tools/Bin"));
         QFile item(t.Installation() + "/Tools/Bin/Wexlor");
         EXPECT_TRUE(item.open(QIODevice::WriteOnly));
         return item.fileName();
       },
       {"Documents - Wexlor 2.8"}, {"Acme Consulting"}, {}},
      {"\"Account Info\" a plain file beside the item",
       [](ImportWindow& t) {
         t.MakeSource("Acme");
         EXPECT_TRUE(QDir().mkpath(t.Installation() + "/A/B"));
         QFile plain(t.Installation() + "/A/B/Account Info");
         EXPECT_TRUE(plain.open(QIODevice::WriteOnly));
         return t.Installation() + "/A/B/Wexlor";
       },
       {}, {}, {}},
      {"only older businesses",
       [](ImportWindow& t) {
         t.MakeOlderBusiness("One");
         t.MakeOlderBusiness("Two");
         return t.MakeApplication();
       },
       {}, {}, {newer, newer}},
  };
  Import* window = OpenImport();
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(Installation()).removeRecursively();
    messages->shown.clear();
    dialogs->answer = c.make(*this);
    QTest::mouseClick(window->btnManualFind(), Qt::LeftButton);
    EXPECT_EQ(dialogs->shown.title, "Wexlor Manual Find");
    EXPECT_EQ(dialogs->shown.prompt, "Select Wexlor 2.8.x Application...");
    EXPECT_EQ(dialogs->shown.action, "Select");
    EXPECT_FALSE(window->threadWexlorSearch().Running());
    EXPECT_FALSE(window->whlWexlorFind()->isVisible());
    EXPECT_EQ(Column0(window->lstSearchResults()), c.rows);
    EXPECT_EQ(Column0(window->lstBusinessesToImport()), c.businesses);
    EXPECT_EQ(window->btnAction()->isEnabled(), !c.businesses.isEmpty());
    QStringList heads;
    for (const auto& shown : messages->shown) heads.append(shown.text.section(SharedLibrary::EndOfLine, 0, 0));
    EXPECT_EQ(heads, c.messageHeads);
  }
}

TEST_F(ImportWindow, ContinueImportsClosesTheOpenBusinessAndOpensTheChooser) {
  MakeApplication();
  const QString source = MakeSource("Acme");
  Import* window = OpenImport();
  ASSERT_NE(window, nullptr);
  const QString current = GlobalVariables::BusinessDatabase;
  ASSERT_FALSE(current.isEmpty());
  window->lstSearchResults()->SetListIndex(0);
  // Consult hourly; the rest products, through Apply to All.
  boxes->clicks = {{0, false}, {2, true}};
  QPointer<Import> guard(window);
  QTest::keyClick(window, Qt::Key_Return);
  QCoreApplication::processEvents();

  EXPECT_TRUE(guard.isNull() || !guard->isVisible());
  ASSERT_EQ(boxes->messages.size(), 2);
  EXPECT_TRUE(boxes->messages[0].contains("Item = Consult")) << boxes->messages[0].toStdString();
  const QStringList texts = messages->Texts();
  ASSERT_GE(texts.size(), 2);
  EXPECT_TRUE(texts[0].startsWith("Import")) << texts[0].toStdString();
  EXPECT_TRUE(texts[1].startsWith("User Import")) << texts[1].toStdString();
  EXPECT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();

  const QString target = DataFolders::BusinessDatabase(Folder("Acme"));
  EXPECT_EQ(Sqlite(target, "SELECT count(*) FROM customer"), "4");
  EXPECT_EQ(Sqlite(target, "SELECT count(*) FROM user"), "2");
  EXPECT_EQ(Sqlite(target, "SELECT preference_value FROM preference WHERE preference_name = 'business name'"),
            "Acme Consulting");

  // The business that was open went through its closing steps before the chooser came.
  EXPECT_TRUE(GlobalVariables::BusinessDatabase.isEmpty());
  // (its folder takes the business's name when it closes)
  EXPECT_TRUE(QFileInfo::exists(DataFolders::BusinessDatabase(Folder("Current Business")) + DataFolders::AfterSuffix));
  auto* chooser = Front<MultipleBusinesses>();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->btnCancel()->text(), "Quit");
  EXPECT_EQ(chooser->lstBusinesses()->RowCount(), 2);
  EXPECT_TRUE(window == nullptr || guard.isNull() || !guard->isVisible());
  EXPECT_TRUE(QFileInfo::exists(source));
}

TEST_F(ImportWindow, AWindowRefusingToCloseStopsTheImportBeforeItBegins) {
  MakeApplication();
  MakeSource("Acme");
  Import* window = OpenImport();
  ASSERT_NE(window, nullptr);
  auto* stubborn = WindowFactory::Open<StubbornWindow>();
  ASSERT_NE(stubborn, nullptr);
  window->activateWindow();
  window->lstSearchResults()->SetListIndex(0);
  QTest::mouseClick(window->btnAction(), Qt::LeftButton);
  EXPECT_EQ(messages->Texts().size(), 1);
  EXPECT_FALSE(QFileInfo::exists(Folder("Acme")));
  EXPECT_FALSE(GlobalVariables::BusinessDatabase.isEmpty());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(boxes->messages.size(), 0);
}

// Ends the long steps of windows/import/Import.cpp: Ctrl+Q typed into the window while the
// import works ends the import at once, leaves no half business, opens no chooser, and the
// quit comes once the import has returned.
TEST_F(ImportWindow, CtrlQDuringTheImportEndsItAndQuits) {
  MakeApplication();
  MakeSource("Acme");
  Import* window = OpenShownWithTheFirstChosen();
  ASSERT_NE(window, nullptr);
  bool working = false, quitWhileWorking = false;
  int quits = 0;
  QuitRequests requests(
      [&] {
        ++quits;
        quitWhileWorking = working;
        return true;
      },
      nullptr);
  QPointer<Import> guard(window);
  boxes->clicks = {{0, true}, {0, true}, {0, true}};
  boxes->whileShown = [&] {
    boxes->whileShown = nullptr;
    QTest::keyClick(guard->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
  };
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&] {
    working = true;
    QTest::mouseClick(guard->btnAction(), Qt::LeftButton);
    working = false;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
  });
  loop.exec();
  EXPECT_EQ(quits, 1) << "the key asked to quit";
  EXPECT_FALSE(quitWhileWorking) << "the quit waits for the import to return";
  EXPECT_EQ(boxes->messages.size(), 1) << "no question after the key";
  EXPECT_FALSE(QFileInfo::exists(Folder("Acme"))) << "no half business is left";
  EXPECT_EQ(Front<MultipleBusinesses>(), nullptr) << "no chooser opens on the way out";
  EXPECT_TRUE(guard.isNull() || !guard->isVisible());
  platform::ClearStopRequest();
}

// Return pressed at Continue, then twice at every box of the import before it could be read and
// once after: the import runs once and makes one business, and the chooser follows it. A key
// pressed at a box too soon was sent on to the window behind, where Return pressed Continue again
// inside the running import: a second business "Acme 1", or dozens of imports.
TEST_F(ImportWindow, ReturnPressedTwiceAtEveryBoxImportsOnce) {
  MakeApplication();
  MakeSource("Acme");
  Import* window = OpenShownWithTheFirstChosen();
  ASSERT_NE(window, nullptr);
  boxes->clicks = {{0, false}, {2, true}};
  QStringList seen;
  int answered = 0, unanswered = 0;
  {
    returntwice::AtEveryBox person;
    QWidget* typing = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(typing, Qt::Key_Return);
    // Whatever a key sent on would still do.
    QTest::qWait(500);
    seen = person.Seen();
    answered = person.Answered();
    unanswered = person.ClosedUnanswered();
  }
  EXPECT_EQ(unanswered, 0) << "the import never ended";
  EXPECT_EQ(seen.filter("Please be patient").size(), 1) << seen.join(" | ").toStdString();
  EXPECT_EQ(answered, seen.size()) << "every box was answered by the Return pressed after reading it";
  const QStringList businesses = QDir(Businesses()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  EXPECT_EQ(businesses.filter(QRegularExpression("Acme|importing")), QStringList{"Acme"}) << businesses.join(", ").toStdString();
  EXPECT_EQ(Sqlite(DataFolders::BusinessDatabase(Folder("Acme")), "SELECT count(*) FROM customer"), "4");
  EXPECT_NE(Front<MultipleBusinesses>(), nullptr) << "the chooser follows the import";
}

// Continue reached again while the import runs (a Return posted to the window, a click queued on
// the button, as a box or a step's pause lets them through): refused, and the window stays until
// the import has returned. Before, the import began again inside itself, and the inner one's
// closing of the window crashed the outer.
TEST_F(ImportWindow, ContinueReachedAgainWhileTheImportRunsIsRefused) {
  MakeApplication();
  MakeSource("Acme");
  Import* window = OpenShownWithTheFirstChosen();
  ASSERT_NE(window, nullptr);
  QPointer<Import> guard(window);
  bool refusedWhileRunning = false;
  boxes->clicks = {{0, false}, {2, true}};
  bool reached = false;
  boxes->whileShown = [&] {
    if (std::exchange(reached, true)) return;
    refusedWhileRunning = !guard->btnAction()->isEnabled() && !guard->btnCancel()->isEnabled();
    QWidget* typing = guard->focusWidget() ? guard->focusWidget() : guard.data();
    QCoreApplication::postEvent(typing, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
    QMetaObject::invokeMethod(guard->btnAction(), "click", Qt::QueuedConnection);
    QMetaObject::invokeMethod(guard.data(), [&] { guard->btnAction_Action(); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(guard.data(), [&] { guard->close(); }, Qt::QueuedConnection);
  };
  guard->btnAction()->click();
  QTest::qWait(200);
  EXPECT_TRUE(refusedWhileRunning) << "Continue and Cancel stay enabled while the import runs";
  EXPECT_EQ(messages->Texts().filter("Please be patient").size(), 1) << messages->Texts().join(" | ").toStdString();
  const QStringList businesses = QDir(Businesses()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  EXPECT_EQ(businesses.filter(QRegularExpression("Acme|importing")), QStringList{"Acme"}) << businesses.join(", ").toStdString();
  EXPECT_NE(Front<MultipleBusinesses>(), nullptr) << "the chooser follows the import";
  EXPECT_TRUE(guard.isNull() || !guard->isVisible());
}

// The money figures of a text in order, each written after the currency symbol: "$1,218.67",
// "$-1.01" and "-$.01" alike.
std::vector<double> MoneyOf(const QString& text, const QString& symbol) {
  const QRegularExpression money("(-?)" + QRegularExpression::escape(symbol) + "(-?)([0-9,]*\\.[0-9]{2})(?![0-9])");
  std::vector<double> figures;
  for (auto it = money.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const double value = QString(m.captured(3)).remove(u',').toDouble();
    figures.push_back(m.captured(1).isEmpty() && m.captured(2).isEmpty() ? value : -value);
  }
  return figures;
}

double Sum(const std::vector<double>& figures) {
  double sum = 0;
  for (double f : figures) sum += f;
  return sum;
}

// A business whose amounts the sibling product kept between cents, moved in through the window:
// the import says so once, and wherever a customer's balance is written beside its lines (the
// viewer, the comma-delimited export read back by Python's csv, the printed invoice of all its
// entries) it is the sum of the lines written there.
TEST_F(ImportWindow, ABalanceBetweenCentsIsTheSumOfTheLinesWrittenBesideIt) {
  MakeApplication();
  const QString noCard = "'', '', '', 'bob', 'N', ";
  const QString noAddress = "'', '', '', '', '', '', '', '', '', '', '', ''";
  MakeSource("Acme",
             // No accounts: the business opens without a login.
             "DELETE FROM users;"
             "INSERT INTO customer VALUES ('Cents Co', ''," + noCard + "'0', " + noAddress + "),"
             "('Parts Co', ''," + noCard + "'7.4995', " + noAddress + ");"
             "INSERT INTO entries VALUES "
             "('2009 01 05 09 00 00', 50, 'Cents Co', '2.675', 'Misc', '', 0, '', 1, 'Bravo', 'bob', ''),"
             "('2009 01 06 09 00 00', 51, 'Cents Co', '3.68', 'Misc', '', 0, '', 1, 'Charlie', 'bob', ''),"
             "('2009 01 07 09 00 00', 52, 'Cents Co', '(1.005)', 'Payment Received', '', 0, '', 1, 'Paid', 'bob', ''),"
             "('2009 01 08 09 00 00', 53, 'Cents Co', '(2.675)', 'Payment Received', '', 0, '', 1, 'Paid', 'bob', ''),"
             "('2009 01 05 09 00 00', 60, 'Parts Co', '100.005', 'Misc', '', 0, '', 1.0541, 'Parts', 'bob', '201'),"
             "('2009 01 06 09 00 00', 61, 'Parts Co', '0.125', 'Misc', '', 0, '', 1.0541, 'Bits', 'bob', '201');");
  Import* window = OpenImport();
  ASSERT_NE(window, nullptr);
  window->lstSearchResults()->SetListIndex(0);
  boxes->clicks = {{0, false}, {2, true}};
  QTest::keyClick(window, Qt::Key_Return);
  QCoreApplication::processEvents();

  // Said once, with what was counted and how such an amount prints.
  const QStringList said = messages->Texts().filter("Amounts Between Cents");
  ASSERT_EQ(said.size(), 1) << messages->Texts().join(" | ").toStdString();
  EXPECT_TRUE(said[0].contains("Acme: 5 entry amounts are not a whole number of cents")) << said[0].toStdString();
  EXPECT_TRUE(said[0].contains("2.675 prints as 2.68")) << said[0].toStdString();

  auto* chooser = Front<MultipleBusinesses>();
  ASSERT_NE(chooser, nullptr);
  for (int row = 0; row < chooser->lstBusinesses()->RowCount(); ++row) {
    if (QFileInfo(chooser->lstBusinesses()->Cell(row, 1)).fileName() == "Acme") chooser->lstBusinesses()->SetListIndex(row);
  }
  QTest::mouseClick(chooser->btnAction(), Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_EQ(GlobalVariables::BusinessDatabase, DataFolders::BusinessDatabase(Folder("Acme")));
  const QString file = GlobalVariables::BusinessDatabase;
  const QString centsCo = Sqlite(file, "SELECT customer_id FROM customer WHERE customer_name = 'Cents Co'");

  // Shown: the viewer's balance and the Total column of the customer's entries.
  auto* viewer = Front<Viewer>();
  ASSERT_NE(viewer, nullptr);
  const QString symbol = SharedLibrary::Pref->GetPreferenceString("currency");
  ASSERT_FALSE(symbol.isEmpty());
  std::map<QString, double> shown;
  for (const QString& number : Sqlite(file, "SELECT customer_id FROM customer ORDER BY 1").split('\n')) {
    SCOPED_TRACE(number.toStdString());
    CustomerList& customers = *viewer->lstCustomers();
    for (int row = 0; row < customers.RowCount(); ++row) {
      if (customers.GetCustomerID(row) == number) customers.SetListIndex(row);
    }
    EntryList& entries = *viewer->lstEntries();
    int total = -1;
    for (int column = 0; column < entries.ColumnCount(); ++column) {
      if (entries.Heading(column) == "Total") total = column;
    }
    ASSERT_GE(total, 0);
    std::vector<double> lines;
    for (int row = 0; row < entries.RowCount(); ++row) {
      const std::vector<double> cell = MoneyOf(entries.Cell(row, total), symbol);
      ASSERT_EQ(cell.size(), 1u) << entries.Cell(row, total).toStdString();
      lines.push_back(cell.front());
    }
    // The label follows the customer at the next poll; it is read once it shows that sum or
    // after a second of polls.
    const QString sum = SharedLibrary::FormatAsCurrency(Sum(lines), symbol);
    QTest::qWaitFor([&] { return viewer->lblCurrentBalance()->text() == sum; }, 1000);
    const std::vector<double> balance = MoneyOf(viewer->lblCurrentBalance()->text(), symbol);
    ASSERT_EQ(balance.size(), 1u) << viewer->lblCurrentBalance()->text().toStdString();
    EXPECT_NEAR(balance.front(), Sum(lines), 0.001) << viewer->lblCurrentBalance()->text().toStdString();
    shown[number] = balance.front();
  }
  EXPECT_NEAR(shown[centsCo], 2.67, 0.001) << "2.68 + 3.68 - 1.01 - 2.68";

  // Exported, comma-delimited, with the entries; read back by a csv reader.
  dialogs->saveAnswer = home.Path() + "/export.csv";
  MainMenu::Instance().Dispatch("FileExport", 0);
  Export* exporting = Export::Instance();
  ASSERT_NE(exporting, nullptr);
  QTest::mouseClick(exporting->findChild<QRadioButton*>("rdoDelimiter1"), Qt::LeftButton, {}, QPoint(5, 8));
  ASSERT_TRUE(exporting->findChild<QCheckBox*>("chkEntry")->isChecked());
  QTest::mouseClick(exporting->findChild<QPushButton*>("btnAction"), Qt::LeftButton);
  const QString read = testsupport::RunTool(
      "python3", {"-c",
                  "import csv, sys\n"
                  "from decimal import Decimal\n"
                  "def amount(t): return Decimal(t.replace(',', ''))\n"
                  "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
                  "customers = []\n"
                  "for r in rows[1:]:\n"
                  "    if r[0] != '':\n"
                  "        customers.append([r[0], amount(r[2]), Decimal(0), 0])\n"
                  "    elif r[1] != 'ENTRY DATE':\n"
                  "        customers[-1][2] += amount(r[7]); customers[-1][3] += 1\n"
                  "for number, balance, lines, count in customers:\n"
                  "    print('%s|%s|%d|%s' % (number, balance, count, balance == lines))\n",
                  dialogs->saveAnswer});
  QStringList exported = read.trimmed().split('\n');
  ASSERT_EQ(exported.size(), int(shown.size())) << read.toStdString();
  for (const QString& line : exported) {
    const QStringList f = line.split('|');
    ASSERT_EQ(f.size(), 4) << line.toStdString();
    EXPECT_EQ(f[3], "True") << "the balance is the sum of the lines: " << line.toStdString();
    EXPECT_NEAR(f[1].toDouble(), shown[f[0]], 0.001) << "as the viewer shows it: " << line.toStdString();
  }
  EXPECT_TRUE(exported.contains(centsCo + "|2.67|4|True")) << read.toStdString();

  // Printed: the invoice of all of a customer's entries ends at what the viewer shows. The
  // built-in invoice writes its own "$" before its money fields.
  const QString printedSign = "$";
  QTemporaryDir printedDir;
  const QString printed = printedDir.filePath("printed.pdf");
  auto printer = std::make_shared<platform::PdfFilePrintService>(printed);
  auto pageSetup = std::make_shared<platform::ScriptedPageSetupService>();
  const auto previousPrinter = platform::PrintService::Install(printer);
  const auto previousPageSetup = platform::PageSetupService::Install(pageSetup);
  QString invoiceTemplate;
  for (const auto& t : BuiltInTemplates::Texts()) {
    if (invoiceTemplate.isEmpty() && QLatin1String(t.kind) == QLatin1String("Invoice")) {
      invoiceTemplate = Data() + "/Templates/Invoice/" + QLatin1String(t.folder) + "/template.xml";
    }
  }
  for (const QString& number : {centsCo, Sqlite(file, "SELECT customer_id FROM customer WHERE customer_name = 'Parts Co'")}) {
    SCOPED_TRACE(number.toStdString());
    QFile::remove(printed);
    auto customer = std::make_shared<Customer>();
    ASSERT_TRUE(customer->Load(number, false));
    auto invoice = std::make_shared<Invoice>();
    invoice->CalculateNewInvoice(Entry().GetAllByCustomer(number), customer, false, 0);
    invoice->InvoiceID = 900;
    {
      PaperInvoiceTemplate paper;
      ASSERT_TRUE(paper.Load(invoiceTemplate));
      paper.NewJob();
      ASSERT_TRUE(paper.NewInvoice(invoice));
      paper.Print();
      paper.EndInvoice();
      paper.EndJob();
    }
    const QString text = testsupport::RunTool("pdftotext", {"-layout", printed, "-"});
    std::vector<double> rows;
    std::vector<double> due;
    enum { Heading, Rows, Totals } part = Heading;
    for (const QString& line : text.split(u'\n')) {
      if (part == Heading && line.contains("Invoice Date:")) {
        part = Rows;
        continue;
      }
      if (part == Rows && line.contains("SUBTOTAL:")) part = Totals;
      if (part == Rows) {
        const std::vector<double> figures = MoneyOf(line, printedSign);
        rows.insert(rows.end(), figures.begin(), figures.end());
      }
      if (part == Totals && line.contains("TOTAL DUE:")) due = MoneyOf(line.mid(line.indexOf("TOTAL DUE:")), printedSign);
    }
    ASSERT_EQ(due.size(), 1u) << text.toStdString();
    EXPECT_EQ(rows.size(), number == centsCo ? 4u : 2u) << text.toStdString();
    EXPECT_NEAR(Sum(rows), due.front(), 0.001) << text.toStdString();
    EXPECT_NEAR(due.front(), shown[number], 0.001) << text.toStdString();
  }
  platform::PrintService::Install(previousPrinter);
  platform::PageSetupService::Install(previousPageSetup);
}

// Ctrl+Q typed while a source's customers are read from a view whose rows never come: the read
// ends at once, nothing of the business is kept, and the program quits within seconds.
TEST_F(ImportWindow, CtrlQDuringAReadWithoutEndEndsItWithinSeconds) {
  MakeApplication();
  MakeSource("Never",
             "DROP TABLE customer; CREATE VIEW customer AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
             "FROM n) SELECT '' AS businessname, '' AS notes, '' AS cardtype, '' AS cardnum, '' AS cardexp, "
             "'' AS username, '' AS billbyemail, '' AS discount, '' AS street, '' AS street2, '' AS city, "
             "'' AS state, '' AS zipcode, '' AS country, '' AS contactname, '' AS phone, '' AS fax, '' AS email, "
             "'' AS webpage FROM n WHERE i < 0;");
  Import* window = OpenShownWithTheFirstChosen();
  ASSERT_NE(window, nullptr);
  int quits = 0;
  QuitRequests requests(
      [&] {
        ++quits;
        return true;
      },
      nullptr);
  QPointer<Import> guard(window);
  QElapsedTimer took;
  QTimer::singleShot(1000, window, [&] {
    took.start();
    if (guard) QTest::keyClick(guard->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
  });
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&] {
    QTest::mouseClick(guard->btnAction(), Qt::LeftButton);
    // The quit asked for runs once the import has returned.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
  });
  loop.exec();
  ASSERT_TRUE(took.isValid()) << "the key was typed while the import read";
  EXPECT_LT(took.elapsed(), 5000) << "from the key to the import's end";
  EXPECT_EQ(quits, 1) << "the key asked to quit";
  EXPECT_FALSE(QFileInfo::exists(Folder("Never"))) << "no half business is left";
  platform::ClearStopRequest();
}

// What a Ctrl+Q typed during one step of an import did.
struct QuitInStep {
  bool typed = false;  // the step was reached and the key typed
  bool whileImporting = false;  // the window took the key before the import had returned
  qint64 ms = -1;      // from the key to the import's return and the quit asked for
  QString landed;      // the step the log showed begun when the key was typed
  int quits = 0;
  QStringList left;    // what the businesses folder holds afterwards beside the open business
};

// Ctrl+Q typed the way a person types it (from another thread, queued for the window's event
// loop, so that it waits for the loop to turn as a real key does) delayMs after the debug log
// shows the step of that number begun. The steps are found by their log lines, debug mode on.
QuitInStep QuitDuringStep(Import* window, int step, int delayMs, const QString& businesses) {
  QuitInStep result;
  SharedLibrary::TestMode = true;
  const QString log = SharedLibrary::DebugLogPath();
  QFile::remove(log);
  QPointer<Import> guard(window);
  QWindow* handle = window->windowHandle();
  std::atomic<bool> done{false};
  std::atomic<qint64> typedAt{-1};
  bool importing = false;
  bool takenWhileImporting = false;
  QString landed;
  std::mutex landedMutex;
  QElapsedTimer clock;
  clock.start();
  std::thread typist([&] {
    QFile file(log);
    QByteArray seen;
    int begun = 0;
    qint64 begunAt = -1;
    while (!done) {
      if (!file.isOpen()) file.open(QIODevice::ReadOnly);
      if (file.isOpen()) seen += file.readAll();
      // Only whole lines; a step's begin line names it after the business's name.
      int cut = int(seen.lastIndexOf('\n'));
      for (const QByteArray& line : seen.left(cut + 1).split('\n')) {
        if (line.contains("BEGIN IMPORT : ")) {
          ++begun;
          std::lock_guard lock(landedMutex);
          landed = QString::fromUtf8(line.mid(line.lastIndexOf(" : ") + 3));
          if (begun == step) begunAt = clock.elapsed();
        }
      }
      seen = seen.mid(cut + 1);
      if (begunAt >= 0 && clock.elapsed() >= begunAt + delayMs) {
        typedAt = clock.elapsed();
        // Typed on the window's thread when its event loop next turns, as a key from the
        // window system is read.
        QMetaObject::invokeMethod(
            qApp,
            [handle, &importing, &takenWhileImporting] {
              takenWhileImporting = importing;
              QTest::keyClick(handle, Qt::Key_Q, Qt::ControlModifier);
            },
            Qt::QueuedConnection);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  qint64 quitAt = -1;
  QuitRequests quitting(
      [&] {
        ++result.quits;
        if (quitAt < 0) quitAt = clock.elapsed();
        return true;
      },
      nullptr);
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&] {
    importing = true;
    if (guard) QTest::mouseClick(guard->btnAction(), Qt::LeftButton);
    importing = false;
    if (quitAt < 0) quitAt = clock.elapsed();  // the import returned without the key
    // The quit asked for runs once the import has returned.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
  });
  loop.exec();
  done = true;
  typist.join();
  SharedLibrary::TestMode = false;
  result.typed = typedAt >= 0;
  result.whileImporting = takenWhileImporting;
  if (result.typed) result.ms = quitAt - typedAt;
  {
    std::lock_guard lock(landedMutex);
    result.landed = landed;
  }
  // The imported business's folder, or the hidden one it is built in; the open business is
  // renamed after its name when it closes.
  for (const QString& folder : QDir(businesses).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
    if (!folder.startsWith(QStringLiteral("Current"))) result.left << folder;
  }
  platform::ClearStopRequest();
  return result;
}

// Three hundred customers more in a source: each long step looks at a stop many times.
constexpr char kThreeHundredCustomers[] =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
    "INSERT INTO customer (businessname, street, city, state, zipcode, billbyemail) "
    "SELECT 'Cust ' || i, i || ' Main St', 'Town', 'ST', '12345', 'N' FROM n;";

// Ctrl+Q typed as each step of the import begins, one step a case (the thirteen steps as the
// debug log names them): the import ends within seconds, the quit is asked for once, and nothing
// of the business is kept, neither the business nor the hidden folder it is built in.
class ImportWindowQuit : public ImportWindow, public ::testing::WithParamInterface<int> {};

TEST_P(ImportWindowQuit, CtrlQAsTheStepBeginsEndsTheImportPromptlyAndKeepsNothing) {
  const int step = GetParam();
  MakeApplication();
  // Enough rows that each long step looks at the request many times.
  MakeSource("Bulk", QString::fromLatin1(kThreeHundredCustomers) +
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
             "INSERT INTO entries SELECT printf('2009 %02d %02d 09 00 00', i % 12 + 1, i % 28 + 1), 1000 + i, "
             "'Cust ' || (i % 300 + 1), (i % 50 + 10) || '', CASE i % 3 WHEN 0 THEN 'Design' ELSE 'Consult' END, '', "
             "i % 4, CASE i % 5 WHEN 0 THEN '01:30:00' ELSE '' END, 1, 'Work ' || i, 'bob', "
             "CASE i % 3 WHEN 0 THEN (2000 + i / 9) || '' ELSE '' END FROM n;");
  Import* window = OpenShownWithTheFirstChosen();
  ASSERT_NE(window, nullptr);
  boxes->clicks = {{0, true}, {0, true}, {0, true}};
  const QuitInStep quit = QuitDuringStep(window, step, 0, Businesses());
  ASSERT_TRUE(quit.typed) << "the import reached its step " << step;
  std::printf("step %d: the key typed in %s, the import ended %lld ms later\n", step, qPrintable(quit.landed),
              static_cast<long long>(quit.ms));
  EXPECT_LT(quit.ms, 5000) << "from the key to the import's end, typed in " << quit.landed.toStdString();
  EXPECT_EQ(quit.quits, 1) << "the key asked to quit";
  if (quit.whileImporting) {
    EXPECT_EQ(quit.left, QStringList{}) << "no half business is left";
    EXPECT_EQ(Front<MultipleBusinesses>(), nullptr) << "no chooser opens on the way out";
  } else {
    // A machine slow to run the typing thread: the last step ended before the key came, and
    // the business is whole.
    EXPECT_EQ(quit.left, QStringList{"Bulk"});
  }
}

INSTANTIATE_TEST_SUITE_P(EachStep, ImportWindowQuit, ::testing::Range(1, 14));

// A quit signal (SIGTERM, as a log-out or a kill sends it) at each moment of an import begun by
// Return, with Return pressed twice at every box: at the box before it (0), as each of the 13 steps
// begins (1 to 13), at the chooser that follows (14). The program quits through its closing, never
// crashes (the test's process would end), and leaves no hidden folder: nothing of the business, or
// all of it. One signal ends a process, so each moment runs in a test process of its own, under an
// X server of its own as the program runs. (Keys sent on from a box began the import again inside
// itself, and a signal then crashed it.)
class ImportWindowSignal : public ImportWindow, public ::testing::WithParamInterface<int> {};

TEST_P(ImportWindowSignal, ASignalAtAnyMomentQuitsThroughTheClosingAndLeavesNoHalfBusinessUnderX) {
  const int moment = GetParam();
  MakeApplication();
  MakeSource("Bulk", kThreeHundredCustomers);
  Import* window = OpenShownWithTheFirstChosen();
  ASSERT_NE(window, nullptr);
  boxes->clicks = {{0, true}, {0, true}, {0, true}};
  SharedLibrary::TestMode = true;
  const QString log = SharedLibrary::DebugLogPath();
  QFile::remove(log);
  std::atomic<bool> done{false}, signalled{false};
  const auto signal = [&] {
    if (!signalled.exchange(true)) ::kill(::getpid(), SIGTERM);
  };
  // A step begun, by the debug log's lines, seen from a thread of its own as a person sees it.
  std::thread steps([&] {
    if (moment < 1 || moment > 13) return;
    QFile file(log);
    QByteArray seen;
    while (!done && !signalled) {
      if (!file.isOpen()) file.open(QIODevice::ReadOnly);
      if (file.isOpen()) seen += file.readAll();
      if (seen.count("BEGIN IMPORT : ") >= moment) signal();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (moment == 0 && QApplication::activeModalWidget()) signal();
    if (moment == 14 && Front<MultipleBusinesses>()) signal();
  });
  look.start(1);
  {
    returntwice::AtEveryBox person;
    QPointer<Import> guard(window);
    // In an event loop of its own, as the application's: the boxes' loops run inside it, and a
    // quit waits for them as it does in the program.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
      if (guard) QTest::keyClick(guard.data(), Qt::Key_Return);
    });
    // The quit closes every window once the work under way has returned.
    QElapsedTimer waited;
    waited.start();
    QTimer ended;
    QObject::connect(&ended, &QTimer::timeout, &loop, [&] {
      if ((signalled && WindowList::WindowCount() == 0) || waited.elapsed() > 20000) loop.quit();
    });
    ended.start(20);
    loop.exec();
  }
  done = true;
  steps.join();
  look.stop();
  SharedLibrary::TestMode = false;
  ASSERT_TRUE(signalled) << "the moment was never reached";
  EXPECT_EQ(WindowList::WindowCount(), 0) << "the quit did not close the windows";
  QStringList left;
  for (const QString& folder : QDir(Businesses()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
    if (!folder.startsWith(QStringLiteral("Current"))) left << folder;
  }
  if (left.isEmpty()) return;  // stopped: nothing of it kept
  ASSERT_EQ(left, QStringList{"Bulk"}) << "a hidden or second folder was left";
  EXPECT_EQ(Sqlite(DataFolders::BusinessDatabase(Folder("Bulk")), "SELECT count(*) FROM customer"), "304")
      << "a business kept is whole";
}

INSTANTIATE_TEST_SUITE_P(EachMoment, ImportWindowSignal, ::testing::Range(0, 15));

// The same through a large business made by records_import_bench --make-source, when
// TABRIX_LARGE_IMPORT names its file: Ctrl+Q TABRIX_QUIT_DELAY ms (default 1000) into the step
// numbered TABRIX_QUIT_STEP (default 1), timed and printed.
TEST_F(ImportWindow, DISABLED_CtrlQInAStepOfALargeImport) {
  const QString large = qEnvironmentVariable("TABRIX_LARGE_IMPORT");
  if (large.isEmpty()) GTEST_SKIP() << "TABRIX_LARGE_IMPORT names no file";
  MakeApplication();
  ASSERT_TRUE(QDir().mkpath(DataFolder() + "/Bulk"));
  ASSERT_TRUE(QFile::copy(large, DataFolder() + "/Bulk/Account Database.db"));
  const int delay = qEnvironmentVariableIsSet("TABRIX_QUIT_DELAY") ? qEnvironmentVariableIntValue("TABRIX_QUIT_DELAY")
                                                                     : 1000;
  const int step = std::max(1, qEnvironmentVariableIntValue("TABRIX_QUIT_STEP"));
  Import* window = OpenShownWithTheFirstChosen();
  ASSERT_NE(window, nullptr);
  boxes->clicks = {{0, true}, {0, true}, {0, true}};
  const QuitInStep quit = QuitDuringStep(window, step, delay, Businesses());
  std::printf("LARGE step %d, %d ms in: typed %d in %s, ended %lld ms after the key, quits %d, left [%s], said: %s\n",
              step, delay, int(quit.typed), qPrintable(quit.landed), static_cast<long long>(quit.ms), quit.quits,
              qPrintable(quit.left.join(",")), qPrintable(messages->Texts().join(" | ").left(300)));
}

// A business whose database is a FIFO or lies beside an unfinished change is named with why,
// not left out of the list without a word.
TEST_F(ImportWindow, ABusinessThatCannotBeReadIsNamedWithWhy) {
  MakeApplication();
  MakeSource("Acme");
  ASSERT_TRUE(QDir().mkpath(DataFolder() + "/Pipe"));
  const QString fifo = DataFolder() + "/Pipe/Account Database.db";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  Import* window = OpenImport();
  ASSERT_NE(window, nullptr);
  window->lstSearchResults()->SetListIndex(0);
  EXPECT_EQ(Column0(window->lstBusinessesToImport()), QStringList{"Acme Consulting"});
  ASSERT_EQ(messages->Texts().size(), 1) << messages->Texts().join(" | ").toStdString();
  EXPECT_EQ(messages->Texts()[0],
            "These Wexlor businesses cannot be imported:\n\n" + fifo + ": it is a FIFO, not a file");
}

// One picture of the window as the user first sees it with an installation chosen, kept in
// the build folder.
TEST_F(ImportWindow, Screenshot) {
  MakeApplication();
  MakeSource("Acme");
  MakeSource("Beta", "UPDATE preferences SET value = 'Beta Trading' WHERE prefname = 'PrefCompany';");
  Import* window = OpenImport();
  ASSERT_NE(window, nullptr);
  window->lstSearchResults()->SetListIndex(0);
  QTest::qWait(100);
  const QString dir = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR", QDir::tempPath());
  EXPECT_TRUE(window->grab().save(dir + "/import.png"));
}

}  // namespace
