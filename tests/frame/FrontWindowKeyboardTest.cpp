// A window opened in front takes the keyboard, as the front window does on a desktop with a
// window manager; without one the X server leaves it with the window that opened it, and letters
// typed for the new window went into the opener's fields. Keys through the X server (xdotool);
// runs under Xvfb, skipped offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/ModalKeyboard.h"

namespace {

void Type(const QString& xdotool, const QStringList& args) {
  QProcess xdo;
  xdo.start(xdotool, args);
  if (!xdo.waitForFinished(5000)) xdo.kill();
}

// Waits, processing events, until the text arrives or a few seconds pass.
void WaitFor(const QLineEdit& field, const QString& text) {
  QElapsedTimer waited;
  waited.start();
  while (field.text() != text && waited.elapsed() < 3000) QCoreApplication::processEvents();
}

struct FieldWindow {
  QWidget window;
  QLineEdit* field;
  explicit FieldWindow(const QString& title) : field(new QLineEdit(&window)) {
    window.setWindowTitle(title);
    (new QVBoxLayout(&window))->addWidget(field);
    window.resize(300, 80);
  }
};

}  // namespace

TEST(FrontWindowKeyboard, AWindowOpenedInFrontTakesTheKeyboardAndGivesItBackWhenItCloses) {
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  if (QGuiApplication::platformName() != "xcb" || xdotool.isEmpty()) GTEST_SKIP() << "needs an X server and xdotool";
  platform::KeepKeysWithOpenBox();
  platform::HandOnTheKeyboardOfAClosedWindow();
  platform::GiveTheKeyboardToAWindowOpenedInFront();
  FieldWindow opener(QStringLiteral("opener"));
  opener.window.show();
  opener.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&opener.window));
  opener.field->setFocus();
  Type(xdotool, {"type", "--delay", "20", "ab"});
  WaitFor(*opener.field, QStringLiteral("ab"));
  ASSERT_EQ(opener.field->text(), QStringLiteral("ab")) << "the opener did not have the keyboard to begin with";

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "the first window opened" : "a window opened again after one closed");
    // Opened as a command opens a window: shown, with no more said to the window system.
    const QString openerHad = opener.field->text();
    FieldWindow opened(QStringLiteral("opened"));
    opened.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&opened.window));
    QTest::qWait(200);
    Type(xdotool, {"type", "--delay", "20", "xyz"});
    WaitFor(*opened.field, QStringLiteral("xyz"));
    EXPECT_EQ(opened.field->text(), QStringLiteral("xyz"));
    EXPECT_EQ(opener.field->text(), openerHad) << "letters typed for the new window went into the opener";
    opened.window.close();
    QTest::qWait(200);
    opener.field->clear();
    Type(xdotool, {"type", "--delay", "20", "cd"});
    WaitFor(*opener.field, QStringLiteral("cd"));
    EXPECT_EQ(opener.field->text(), QStringLiteral("cd")) << "the keyboard did not come back to the opener";
  }
}

// A window opened behind a window that has the keyboard never had it (a business's viewer opened
// with its licence in front). When the window in front closes, the keyboard goes to the one left
// in front, as a window manager would give it, not to no window: letters typed next reach it.
TEST(FrontWindowKeyboard, AWindowThatNeverHadTheKeyboardTakesItWhenTheOnesInFrontClose) {
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  if (QGuiApplication::platformName() != "xcb" || xdotool.isEmpty()) GTEST_SKIP() << "needs an X server and xdotool";
  platform::KeepKeysWithOpenBox();
  platform::HandOnTheKeyboardOfAClosedWindow();
  platform::GiveTheKeyboardToAWindowOpenedInFront();
  FieldWindow licence(QStringLiteral("licence"));
  licence.window.setWindowModality(Qt::ApplicationModal);
  licence.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&licence.window));
  // Behind the licence, which blocks it: it does not take the keyboard.
  FieldWindow viewer(QStringLiteral("viewer"));
  viewer.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer.window));
  QTest::qWait(200);
  licence.window.close();
  QTest::qWait(200);
  Type(xdotool, {"type", "--delay", "20", "ab"});
  WaitFor(*viewer.field, QStringLiteral("ab"));
  EXPECT_EQ(viewer.field->text(), QStringLiteral("ab")) << "the keyboard went to no window";
}
