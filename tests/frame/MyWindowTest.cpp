/*
 * Checks which keys close a window, that its hooks and log entries come once for each opening and
 * closing, how a dialog differs from a document window, and how a window too large for its screen
 * is fitted to it. Keyboard state, TestMode and the screen service are shared, so the tests
 * replace them only for as long as they need.
 */
#include "frame/MyWindow.h"
#include "frame/WindowList.h"

#include "app/SharedLibrary.h"
#include "tests/support/TestSupport.h"

#include "platform/ScreenService.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class KeyWindow : public MyWindow {
public:
  KeyWindow(bool logic, bool takeEscape) : MyWindow(logic), takeEscape_(takeEscape) { setWindowTitle("Keys"); }
  int opened = 0, closed = 0;

protected:
  void Open() override { ++opened; }
  void Close() override { ++closed; }
  // The key comes as a string of one character, 27 being Escape. Returning true claims the key,
  // and the base then leaves the window open.
  bool KeyDown(const QString& key) override { return takeEscape_ && key == QString(QChar(27)); }

private:
  bool takeEscape_;
};

TEST(MyWindow, KeysThatClose) {
  struct Case {
    const char* what;
    bool logic, takeEscape, command;
    Qt::Key key;
    bool closes;
  };
  // Escape closes with or without Ctrl, but needs the key logic on and the hook not to claim it.
  // The full stop needs both the key logic and Ctrl.
  const std::vector<Case> cases = {
      {"Escape closes", true, false, false, Qt::Key_Escape, true},
      {"Escape with Ctrl still closes", true, false, true, Qt::Key_Escape, true},
      {"no key logic stays open", false, false, false, Qt::Key_Escape, false},
      {"a hook taking Escape stays open", true, true, false, Qt::Key_Escape, false},
      {"Ctrl+. closes", true, false, true, Qt::Key_Period, true},
      {"Ctrl+. without key logic", false, false, true, Qt::Key_Period, false},
      {". alone does not close", true, false, false, Qt::Key_Period, false},
      {"another key does not close", true, false, true, Qt::Key_A, false},
  };
  for (const Case& c : cases) {
    testsupport::ScopedKeyboard keyboard;
    // Set here as well as in the key event's modifiers, so that both sources agree on whether Ctrl
    // is down.
    keyboard->command = c.command;
    // QPointer turns null if closing deletes the window, so the check below can count a deleted
    // window as closed without touching it.
    QPointer<KeyWindow> window = new KeyWindow(c.logic, c.takeEscape);
    window->show();
    QTest::keyClick(window, c.key, c.command ? Qt::ControlModifier : Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_EQ(window.isNull() || !window->isVisible(), c.closes) << c.what;
    // A window that was meant to stay open is closed here, so that it does not last into the next
    // case.
    if (window) window->close();
    QApplication::processEvents();
  }
}

TEST(MyWindow, KeyResultAndHooks) {
  testsupport::TempHome home;
  SharedLibrary::TestMode = true;
  auto* taker = new KeyWindow(true, true);
  taker->show();
  EXPECT_EQ(taker->opened, 1);
  EXPECT_TRUE(taker->Event_KeyDown(QString(QChar(27))));
  EXPECT_TRUE(taker->isVisible());
  taker->close();
  auto* closer = new KeyWindow(true, false);
  closer->show();
  EXPECT_FALSE(closer->Event_KeyDown(QString(QChar(27))));  // closed by the base: not handled
  QApplication::processEvents();
  SharedLibrary::TestMode = false;
  const QString log = testsupport::ReadTextFile(home.Desktop() + "/Tabrix Debug.txt");
  // One line for each of the two windows, which share the title "Keys"; a hook or a log entry run
  // twice would make it more.
  EXPECT_EQ(log.count(": OPENING: Keys\n"), 2);
  EXPECT_EQ(log.count(": CLOSING: Keys\n"), 2);
  EXPECT_EQ(WindowList::WindowCount(), 0);
}

TEST(MyWindow, DialogsHaveNoMenuBarAndAreModal) {
  MyWindow dialog(true, 1);
  EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
  // Read through menuWidget(), because QMainWindow's menuBar() creates a bar when there is none.
  EXPECT_EQ(dialog.menuWidget(), nullptr);
  MyWindow document;
  EXPECT_NE(document.menuWidget(), nullptr);
}

// A window that opens larger than its screen, or partly off it, is brought wholly onto it: shrunk
// to the screen with its controls scrolling at their places, a scroll bar only where it is cut.
TEST(MyWindow, AWindowOpensWhollyOnItsScreen) {
  struct Case {
    const char* what;
    QRect screen, window;
    bool scrolls, across, down;  // whether it scrolls; whether it needs a bar across, one down
  };
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // In the fourth case the screen is wider than the window by only half a scroll bar. With a bar
  // of 16 that is 608 for 600: the bar down leaves 592, which cuts the controls across too, so
  // both bars are needed.
  const std::vector<Case> cases = {
      {"fits as it is", QRect(0, 0, 1024, 768), QRect(100, 50, 600, 400), false, false, false},
      {"partly off the screen: moved onto it", QRect(0, 0, 1024, 768), QRect(700, 600, 600, 400), false, false, false},
      {"taller than the screen", QRect(0, 0, 1366, 500), QRect(20, 0, 600, 700), true, false, true},
      {"taller, with no room for the bar beside", QRect(0, 0, 600 + bar / 2, 500), QRect(0, 0, 600, 700), true, true, true},
      {"wider than the screen", QRect(0, 0, 500, 768), QRect(0, 10, 700, 400), true, true, false},
      {"larger both ways", QRect(0, 0, 500, 300), QRect(0, 0, 700, 400), true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fixed screen makes the result independent of the machine. Install returns the service it
    // replaces, which is put back at the end of the case.
    const auto previous = platform::ScreenService::Install(std::make_shared<platform::FixedScreenService>(QList<QRect>{c.screen}));
    auto* window = new MyWindow;
    auto* last = new QPushButton("last");
    // Near the far corner, so it lies in the part that is cut off when the window is shrunk.
    window->AddControl(last, QRect(c.window.width() - 80, c.window.height() - 80, 60, 20));
    window->setGeometry(c.window);
    // A fixed size is a minimum too, so the window can fit a smaller screen only if opening it
    // lifts that limit.
    window->setFixedSize(c.window.size());
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(c.screen.contains(window->frameGeometry())) << window->frameGeometry().x() << "," << window->frameGeometry().y()
                                                            << " " << window->width() << "x" << window->height();
    auto* area = qobject_cast<QScrollArea*>(window->centralWidget());
    EXPECT_EQ(area != nullptr, c.scrolls);
    if (area) {
      // The menu bar stays outside the scrolled part, so its height is taken off: a 600 by 700
      // window with a bar 22 high leaves 600 by 678.
      EXPECT_EQ(area->widget()->size(), c.window.size() - QSize(0, window->menuWidget()->height()))
          << "the controls keep their places and sizes";
      EXPECT_EQ(area->horizontalScrollBar()->maximum() > 0, c.across);
      EXPECT_EQ(area->verticalScrollBar()->maximum() > 0, c.down);
      EXPECT_TRUE(window->menuWidget()->isVisible()) << "the menu bar stays in view above them";
    } else {
      EXPECT_EQ(window->size(), c.window.size());
    }
    window->close();
    // No events are processed between close() and this, as a deferred deletion run there would
    // make it a second delete.
    delete window;
    platform::ScreenService::Install(previous);
  }
}

}  // namespace
