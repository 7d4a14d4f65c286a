// Long report work in the real window, ended by Ctrl+"." or Ctrl+Q typed through the window
// system or by a quit signal: a query that never ends, run for the thumbnail when the template
// is chosen, the thumbnail of rows of thousands of fields, and the layout of 100,000 wrapping
// rows for paper and for the screen. The work ends with its message, nothing
// is printed, and the application's quit comes only once the work has returned.
#include "tests/windows/reports/ReportWindowFixture.h"

#include "db/Record.h"
#include "frame/QuitRequests.h"
#include "templates/ReportTemplate.h"
#include "platform/BusySign.h"
#include "platform/EventLoop.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <utility>

namespace {

using ReportStop = ReportWindowTest;

// A report of the customer names whose row field is narrow and shows the page total, so rows
// wrap and the page count is found by dry runs.
QString LongLayoutXml(const QString& query) {
  return QStringLiteral(
             R"(<reporttemplate name="Long layout" id="long" width="576" height="720" topmargin="18" bottommargin="54" leftmargin="18" rightmargin="18">
<query>%1</query>
<header top="0" left="0" width="576" height="40"><field value="Long layout" top="0" left="0" width="576" height="30" font="arial" fontsize="20"/></header>
<body left="0" width="576"><entry width="576" height="12"><field value="custname totpages" top="0" left="18" width="60" height="10" font="arial" fontsize="10"/></entry></body>
</reporttemplate>)")
      .arg(query.toHtmlEscaped());
}

// A report whose row holds thousands of fields: one row takes a long while to lay out, so a
// request is seen inside a row, not only between rows.
QString WideRowXml(int fields) {
  QString row;
  for (int i = 0; i < fields; ++i) {
    row += QStringLiteral(R"(<field value="custname" top="0" left="%1" width="40" height="10" font="arial" fontsize="8"/>)")
               .arg(i % 500);
  }
  return QStringLiteral(
             R"(<reporttemplate name="Wide rows" id="wide" width="576" height="720" topmargin="18" bottommargin="54" leftmargin="18" rightmargin="18">
<query>WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x &lt; 300) SELECT 'Customer ' || x AS custname FROM n</query>
<body left="0" width="576"><entry width="576" height="12">%1</entry></body>
</reporttemplate>)")
      .arg(row);
}

// Runs work from inside an event loop, as the application runs everything, and keeps the
// loop going a little after it so that a quit asked for meanwhile can come.
void RunInEventLoop(const std::function<void()>& work) {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&] {
    work();
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
  });
  loop.exec();
}

// Ends the long steps of windows/reports/PrintWindowRun.cpp.
// Ends the long steps of templates/ReportTemplate.cpp.
TEST_F(ReportStop, CtrlPeriodOrAQuitSignalEndsAReportsQueryOrLayout) {
  WriteTemplate("fast", "Fast", "fast");
  WriteTemplate("endless", "Endless", "endless", {},
                "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) AS custname FROM c");
  QDir().mkpath(ReportFolder() + "/long");
  WriteFile(ReportFolder() + "/long/template.xml",
            LongLayoutXml("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100000) "
                          "SELECT 'A customer whose name wraps, number ' || x AS custname FROM n"));
  QDir().mkpath(ReportFolder() + "/wide");
  WriteFile(ReportFolder() + "/wide/template.xml", WideRowXml(4990));  // within the elements a template may hold
  struct Case {
    const char* work;
    const char* how;
    int signal;  // 0: a key, Ctrl+"." or Ctrl+Q
  };
  // Each long step of a report: its query, its thumbnail's layout, its paper layout, its screen
  // layout; each ended by every way a user ends work.
  const Case cases[] = {
      {"Endless", "Ctrl+.", 0},     {"Endless", "Ctrl+Q", 0},     {"Endless", "SIGTERM", SIGTERM},
      {"Endless", "SIGINT", SIGINT}, {"Long layout", "Ctrl+.", 0}, {"Long layout", "Ctrl+Q", 0},
      {"Long layout", "SIGTERM", SIGTERM}, {"Long layout", "SIGINT", SIGINT},
      {"Wide rows", "Ctrl+Q", 0},   {"Wide rows", "Ctrl+.", 0},   {"Wide rows", "SIGTERM", SIGTERM},
      {"Screen", "Ctrl+Q", 0},      {"Screen", "SIGTERM", SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.work) + ", " + c.how);
    // The window opens on a quick report; the one chosen last would run again at the opening.
    prefs->UpdatePreference(QStringLiteral("reporting last used report template"), QStringLiteral("fast"));
    PrintWindow* w = Open();
    ASSERT_NE(w, nullptr);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    Shown();
    const QStringList names = Names(w->lstTemplates());
    const bool screen = std::string(c.work) == "Screen";
    const int row = static_cast<int>(names.indexOf(screen ? "Long layout" : c.work));
    ASSERT_GE(row, 0) << names.join('|').toStdString();
    const bool layout = std::string(c.work) == "Long layout" || screen;
    const bool quitKey = std::string(c.how) == "Ctrl+Q";
    if (layout) {
      // The thumbnail reads only page 1's rows; the whole report goes to paper, or to the screen.
      w->lstTemplates()->SetListIndex(row);
      w->popReportDestination()->SetListIndex(screen ? 0 : 1);
      ASSERT_TRUE(Shown().isEmpty());
    }

    int quits = 0;
    bool working = false, quitWhileWorking = false;
    QElapsedTimer wall;
    qint64 asked = -1, ended = -1;
    {
      QuitRequests requests(
          [&] {
            ++quits;
            quitWhileWorking = working;
            return true;
          },
          nullptr);
      // The layout case asks once the layout is under way (its dry runs try page counts in the
      // hundreds), so that the layout is what is ended.
      QTimer ask;
      ask.setInterval(20);
      QObject::connect(&ask, &QTimer::timeout, [&] {
        if (asked >= 0 || wall.elapsed() < 300) return;
        if (layout && !(w->TheTemplate && w->TheTemplate->PageCount() > 100)) return;
        asked = wall.elapsed();
        if (c.signal) {
          ::raise(c.signal);
        } else {
          QTest::keyClick(w->windowHandle(), quitKey ? Qt::Key_Q : Qt::Key_Period, Qt::ControlModifier);
        }
      });
      RunInEventLoop([&] {
        wall.start();
        ask.start();
        working = true;
        if (layout) {
          w->btnAction()->click();
        } else {
          // Choosing the template runs it for the thumbnail.
          w->lstTemplates()->SetListIndex(row);
        }
        working = false;
        ended = wall.elapsed();
        ask.stop();
      });
      EXPECT_EQ(quits, c.signal || quitKey ? 1 : 0);
      EXPECT_FALSE(quitWhileWorking) << "the quit waits for the work to return";
    }
    EXPECT_FALSE(platform::StopRequested()) << "the request ends with its handler";
    ASSERT_GE(asked, 0) << "the work ended before it was asked to";
    EXPECT_EQ(Shown(), QStringList{Template::kCancelledMessage});
    if (layout) {
      ASSERT_NE(w->TheTemplate, nullptr);
      EXPECT_TRUE(w->TheTemplate->Cancelled()) << "the layout is what was ended";
    }
    EXPECT_FALSE(QFileInfo::exists(pdf)) << "nothing was printed";
    std::printf("%s, %s: ended %lld ms after the request\n", c.work, c.how, static_cast<long long>(ended - asked));
    w->close();
    QApplication::processEvents();
  }
}

// A query that keeps the user waiting says so after a while with a busy box, whose Cancel
// ends it as Ctrl+"." does; a quick one shows none.
TEST_F(ReportStop, ALongQueryShowsABusyBoxWhoseCancelEndsIt) {
  WriteTemplate("fast", "Fast", "fast");
  WriteTemplate("endless", "Endless", "endless", {},
                "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) AS custname FROM c");
  const int delay = std::exchange(platform::BusySign::DelayMs, 200);
  prefs->UpdatePreference(QStringLiteral("reporting last used report template"), QStringLiteral("fast"));
  PrintWindow* w = Open();
  ASSERT_NE(w, nullptr);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  Shown();
  const QStringList names = Names(w->lstTemplates());
  for (const char* work : {"Fast", "Endless"}) {
    SCOPED_TRACE(work);
    const bool endless = std::string(work) == "Endless";
    QString seen;
    QElapsedTimer wall;
    qint64 shownAt = -1;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* box = qApp->findChild<QProgressDialog*>("BusySign");
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!box && top->objectName() == "BusySign") box = qobject_cast<QProgressDialog*>(top);
      }
      if (!box || !box->isVisible() || shownAt >= 0) return;
      shownAt = wall.elapsed();
      seen = box->labelText();
      // Pressed as a person would: the busy box takes the mouse while the window's input is held.
      QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
    });
    RunInEventLoop([&] {
      wall.start();
      look.start();
      w->lstTemplates()->SetListIndex(static_cast<int>(names.indexOf(work)));
      look.stop();
    });
    if (endless) {
      EXPECT_EQ(seen, "Reading the report's rows...");
      EXPECT_GE(shownAt, 200) << "not before the wait is long";
      EXPECT_EQ(Shown(), QStringList{Template::kCancelledMessage});
    } else {
      EXPECT_EQ(shownAt, -1) << "a quick query shows no box";
      EXPECT_TRUE(Shown().isEmpty());
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
      EXPECT_FALSE(top->objectName() == "BusySign" && top->isVisible()) << "the box goes with the wait";
    }
  }
  platform::BusySign::DelayMs = delay;
  w->close();
  QApplication::processEvents();
}

}  // namespace
