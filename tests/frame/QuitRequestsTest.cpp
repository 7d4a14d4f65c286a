// A quit signal asks the application to end: long work sees the request at once, the Quit
// path runs from the event loop, and a quit that a window refused leaves work as it was.
#include "frame/QuitRequests.h"
#include "platform/EventLoop.h"

#include "platform/MessageService.h"
#include "platform/ModalKeyboard.h"
#include "platform/PrintServices.h"
#include "platform/PrinterSetup.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <gtest/gtest.h>

namespace {

TEST(QuitRequests, ASignalStopsWorkAndARefusedQuitLetsItGoOn) {
  for (const bool accepted : {true, false}) {
    SCOPED_TRACE(accepted ? "quit accepted" : "quit refused");
    int quits = 0;
    {
      QuitRequests requests(
          [&] {
            ++quits;
            return accepted;
          },
          nullptr);
      ASSERT_FALSE(platform::UserCancelled());
      ::raise(SIGTERM);
      EXPECT_TRUE(platform::UserCancelled()) << "work sees the request before any event runs";
      QElapsedTimer waited;
      waited.start();
      while (quits == 0 && waited.elapsed() < 5000) QCoreApplication::processEvents();
      EXPECT_EQ(quits, 1);
      EXPECT_EQ(platform::UserCancelled(), accepted) << "a refused quit cancels nothing after it";
      if (!accepted) {
        // The next signal asks again.
        ::raise(SIGTERM);
        while (quits == 1 && waited.elapsed() < 5000) QCoreApplication::processEvents();
        EXPECT_EQ(quits, 2);
      }
    }
    EXPECT_FALSE(platform::StopRequested());
  }
}

// A quit signal, or Ctrl+Q typed into it, while a box or dialog waits for an answer: it is
// closed as if cancelled (the question's action, its default, is not chosen), the Quit path
// runs, and no dialog opens after.
TEST(QuitRequests, AQuitClosesAnOpenDialogAsCancelledAndNoneOpensAfter) {
  struct Case {
    const char* name;
    std::function<bool()> open;  // true when the dialog's action was chosen
  };
  platform::DialogMessageService boxes;
  platform::DialogPageSetupService pageSetup;
  platform::PrinterSetup setup;
  const Case cases[] = {
      {"question", [&] { return boxes.AskQuestion("Save the changes?", "", "Save", "Cancel"); }},
      {"message", [&] {
         boxes.ShowMessage("The report is done");
         return false;
       }},
      {"page setup", [&] { return pageSetup.ShowPageSetup(setup); }},
  };
  enum class How { Signal, Typed, TypedDuringWork };
  for (const How how : {How::Signal, How::Typed, How::TypedDuringWork})
  for (const Case& c : cases) {
    const bool typed = how != How::Signal;
    SCOPED_TRACE(std::string(c.name) + (how == How::Signal  ? ", SIGTERM"
                                        : how == How::Typed ? ", Ctrl+Q typed"
                                                            : ", Ctrl+Q typed into a box long work opened"));
    int quits = 0;
    bool leftOpen = false;
    {
      QuitRequests requests(
          [&] {
            ++quits;
            return true;
          },
          nullptr);
      // A dialog still open after a while is closed here and counted: the test then fails
      // instead of waiting for a person.
      QTimer rescue;
      rescue.setInterval(3000);
      QObject::connect(&rescue, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
          leftOpen = true;
          modal->close();
        }
      });
      rescue.start();
      QTimer::singleShot(100, [typed] {
        if (!typed) {
          ::raise(SIGTERM);
        } else if (QWidget* modal = QApplication::activeModalWidget()) {
          QWidget* into = modal->focusWidget() ? modal->focusWidget() : modal;
          QTest::keyClick(into, Qt::Key_Q, Qt::ControlModifier);
        }
      });
      {
        std::optional<platform::CancelWatcher> work;
        if (how == How::TypedDuringWork) work.emplace();
        EXPECT_FALSE(c.open());
      }
      QElapsedTimer waited;
      waited.start();
      while (quits == 0 && waited.elapsed() < 5000) QCoreApplication::processEvents();
      EXPECT_EQ(quits, 1);
      EXPECT_FALSE(c.open()) << "asked again after the request";
      EXPECT_FALSE(leftOpen) << "a dialog waited for an answer";
    }
  }
}

// A click on the window behind an open box gives that window the keyboard when no window
// manager refuses it, and the toolkit drops keys typed into a window a box blocks: Ctrl+Q
// typed into it, at once after the click, still reaches the box and quits. Keys through the X server (xdotool); runs under
// Xvfb, skipped offscreen.
TEST(QuitRequests, CtrlQTypedIntoTheWindowBehindABoxQuitsUnderX) {
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  if (QGuiApplication::platformName() != "xcb" || xdotool.isEmpty()) GTEST_SKIP() << "needs an X server and xdotool";
  platform::KeepKeysWithOpenBox();
  int quits = 0;
  QuitRequests requests(
      [&] {
        ++quits;
        return true;
      },
      nullptr);
  QWidget window;
  window.resize(400, 300);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  bool leftOpen = false;
  QTimer rescue;
  rescue.setInterval(5000);
  QObject::connect(&rescue, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      leftOpen = true;
      modal->close();
    }
  });
  rescue.start();
  QProcess keys;
  QTimer::singleShot(300, [&] {
    // Not "--sync": the keyboard goes back to the box at once, so xdotool could wait for ever to
    // see the window keep it. The server handles the focus change and the key in this order.
    keys.start(xdotool, {"windowfocus", QString::number(window.winId()), "key", "ctrl+q"});
  });
  platform::DialogMessageService boxes;
  boxes.ShowMessage("The report is done");
  if (!keys.waitForFinished(5000)) keys.kill();
  QElapsedTimer waited;
  waited.start();
  while (quits == 0 && waited.elapsed() < 5000) QCoreApplication::processEvents();
  EXPECT_EQ(quits, 1) << "xdotool: " << keys.readAllStandardError().toStdString();
  EXPECT_FALSE(leftOpen) << "the box waited for an answer";
}

// A window saved and closed, or a box answered, with the keyboard: without a window manager the
// X server gives the keyboard to no window, and keys typed after it went nowhere. Ctrl+Q typed
// next, where the keyboard is, reaches the window left and its Quit command. Keys through the X
// server (xdotool, as a person types them); runs under Xvfb, skipped offscreen.
TEST(QuitRequests, CtrlQTypedAfterAWindowOrABoxClosesReachesTheWindowLeftUnderX) {
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  if (QGuiApplication::platformName() != "xcb" || xdotool.isEmpty()) GTEST_SKIP() << "needs an X server and xdotool";
  platform::KeepKeysWithOpenBox();
  platform::HandOnTheKeyboardOfAClosedWindow();
  const auto type = [&](const QString& keys) {
    QProcess xdo;
    xdo.start(xdotool, {"key", keys});
    if (!xdo.waitForFinished(5000)) xdo.kill();
  };
  for (const bool box : {false, true}) {
    SCOPED_TRACE(box ? "a box answered by Return" : "a second window closed");
    QWidget window;
    window.resize(400, 300);
    // The menu bar's Quit, by its shortcut.
    QAction quit(&window);
    quit.setShortcut(QKeySequence::Quit);
    window.addAction(&quit);
    int quits = 0;
    QObject::connect(&quit, &QAction::triggered, [&] { ++quits; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    bool leftOpen = false;
    if (box) {
      // Once the box could be read: a key typed sooner was typed ahead, and never answers it.
      QTimer::singleShot(300 + platform::KeysHeldUntilReadable::kReadingTime, [&] { type("Return"); });
      QTimer rescue;
      rescue.setSingleShot(true);
      QObject::connect(&rescue, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
          leftOpen = true;
          modal->close();
        }
      });
      rescue.start(5000);
      platform::DialogMessageService boxes;
      boxes.ShowMessage("The report is done");
    } else {
      QWidget second;
      second.resize(200, 100);
      second.show();
      second.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
      second.close();
    }
    ASSERT_FALSE(leftOpen) << "the box did not take the Return";
    // A moment later, as a person types on.
    QTest::qWait(300);
    type("ctrl+q");
    QElapsedTimer waited;
    waited.start();
    while (quits == 0 && waited.elapsed() < 3000) QCoreApplication::processEvents();
    EXPECT_EQ(quits, 1) << "Ctrl+Q went to no window";
  }
}

// Ctrl+Q while long work holds the input back: the work sees a cancel at once, and the Quit path
// runs once the work has ended, not from inside it.
TEST(QuitRequests, CtrlQDuringLongWorkEndsTheWorkThenQuits) {
  int quits = 0;
  QuitRequests requests(
      [&] {
        ++quits;
        return true;
      },
      nullptr);
  QWidget window;
  window.show();
  {
    platform::CancelWatcher work;
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(platform::UserCancelled());
    for (int turn = 0; turn < 20; ++turn) {
      QCoreApplication::processEvents();
      platform::YieldToEventLoop();
    }
    EXPECT_EQ(quits, 0) << "not while the work runs";
  }
  QElapsedTimer waited;
  waited.start();
  while (quits == 0 && waited.elapsed() < 5000) QCoreApplication::processEvents();
  EXPECT_EQ(quits, 1);
}

}  // namespace
