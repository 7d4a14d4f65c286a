// The Import window driven through the real application: a Wexlor installation made from the
// checked-in script in a temporary home, scripted dialogs, messages and frequent-item boxes,
// and the sqlite3 program judging what was stored.
#include "controls/MyMsgBoxMultiChoice.h"
#include "platform/FileDialogService.h"
#include "platform/ModalRunner.h"
#include "tests/windows/access/AccessFixture.h"
#include "windows/access/MultipleBusinesses.h"
#include "frame/MainMenu.h"
#include "frame/WindowFactory.h"
#include "frame/QuitRequests.h"
#include "platform/EventLoop.h"
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include "windows/import/Import.h"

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
  QString SaveFile(const QString&, const QString&) override { return {}; }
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
  Import* window = OpenImport();
  ASSERT_NE(window, nullptr);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  window->lstSearchResults()->SetListIndex(0);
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
  Import* window = OpenImport();
  ASSERT_NE(window, nullptr);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  window->lstSearchResults()->SetListIndex(0);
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
