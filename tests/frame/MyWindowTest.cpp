#include "frame/MyWindow.h"
#include "frame/WindowList.h"

#include "app/SharedLibrary.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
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
    keyboard->command = c.command;
    QPointer<KeyWindow> window = new KeyWindow(c.logic, c.takeEscape);
    window->show();
    QTest::keyClick(window, c.key, c.command ? Qt::ControlModifier : Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_EQ(window.isNull() || !window->isVisible(), c.closes) << c.what;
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
  EXPECT_EQ(log.count(": OPENING: Keys\n"), 2);
  EXPECT_EQ(log.count(": CLOSING: Keys\n"), 2);
  EXPECT_EQ(WindowList::WindowCount(), 0);
}

TEST(MyWindow, DialogsHaveNoMenuBarAndAreModal) {
  MyWindow dialog(true, 1);
  EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(dialog.menuWidget(), nullptr);
  MyWindow document;
  EXPECT_NE(document.menuWidget(), nullptr);
}

}  // namespace
