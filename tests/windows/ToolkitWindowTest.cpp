#include "ToolkitTestWindow.h"

#include "controls/MyListbox.h"
#include "platform/EventLoop.h"
#include "tests/support/TestSupport.h"
#include "frame/Openers.h"
#include "frame/WindowFactory.h"
#include "frame/WindowList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

struct Placed {
  const char* name;
  QRect rect;  // in the content area
};

QRect InContent(ToolkitTestWindow& window, const char* name) {
  auto* control = window.findChild<QWidget*>(name);
  if (!control) return {};
  return {control->mapTo(window.Content(), QPoint()), control->size()};
}

void ShowAndSettle(QWidget& window) {
  window.show();
  QApplication::processEvents();
}

TEST(WindowToolkit, ControlsSitAtTheirContentAreaRectangles) {
  ToolkitTestWindow window;
  ShowAndSettle(window);
  EXPECT_EQ(window.Content()->size(), QSize(420, 310));
  // grpKind, locked right on the page in front, stands at its design width: the page's empty
  // size before Qt laid it out does not count as a resize.
  const std::vector<Placed> placed = {
      {"txtName", {100, 18, 300, 22}},   {"tabPanel", {20, 52, 380, 150}}, {"chkActive", {36, 92, 150, 20}},
      {"grpKind", {36, 118, 340, 64}},   {"rdoPerson", {52, 146, 120, 20}}, {"rdoCompany", {200, 146, 120, 20}},
      {"grpSize", {20, 212, 230, 40}},   {"rdoLarge", {130, 224, 90, 20}},  {"btnOK", {320, 274, 80, 24}},
  };
  for (const Placed& p : placed) EXPECT_EQ(InContent(window, p.name), p.rect) << p.name;
  EXPECT_EQ(window.ui.lblName->font().pixelSize(), 12) << "the design's text size is in pixels";
  // A page shown later is placed once it gets its geometry.
  window.ui.tabPanel->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(InContent(window, "txtNotes"), QRect(36, 92, 340, 90));

  QStringList order;
  for (QWidget* control : window.Controls()) order << control->objectName();
  EXPECT_EQ(order, QStringList({"lblName", "txtName", "tabPanel", "chkActive", "grpKind", "rdoPerson", "rdoCompany",
                                "txtNotes", "rdoSmall", "rdoLarge", "grpSize", "btnCancel", "btnOK"}));
}

TEST(WindowToolkit, AGroupBoxMadeAfterItsRadioButtonsLetsThemBeClicked) {
  ToolkitTestWindow window;
  ShowAndSettle(window);
  QTest::mouseClick(window.ui.rdoLarge, Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_TRUE(window.ui.rdoLarge->isChecked());
  // Inside a group box the buttons are its children.
  QTest::mouseClick(window.ui.rdoCompany, Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_TRUE(window.ui.rdoCompany->isChecked());
}

TEST(WindowToolkit, LockedControlsFollowTheEdgesOnResize) {
  ToolkitTestWindow window;
  ShowAndSettle(window);
  window.ui.tabPanel->setCurrentIndex(1);
  QApplication::processEvents();
  window.resize(window.size() + QSize(100, 60));
  QApplication::processEvents();
  const std::vector<Placed> grown = {
      {"lblName", {20, 20, 80, 20}},       // left, top
      {"txtName", {100, 18, 400, 22}},     // left, right: stretches
      {"tabPanel", {20, 52, 480, 210}},    // all four
      {"txtNotes", {36, 92, 440, 150}},    // all four, relative to its page
      {"rdoSmall", {28, 284, 90, 20}},     // left, bottom
      {"grpSize", {20, 272, 230, 40}},     // left, bottom
      {"btnCancel", {320, 334, 80, 24}},   // right, bottom
      {"btnOK", {420, 334, 80, 24}},       // right, bottom
  };
  for (const Placed& p : grown) EXPECT_EQ(InContent(window, p.name), p.rect) << p.name;
  // The window's own resize handler already sees the controls in their new places.
  EXPECT_EQ(window.okDuringResize, QRect(420, 334, 80, 24));

  // A control moved meanwhile (a splitter) keeps its move through the next resize.
  window.ui.txtName->setGeometry(110, 18, 390, 22);
  window.resize(window.size() - QSize(100, 60));
  QApplication::processEvents();
  EXPECT_EQ(InContent(window, "txtName"), QRect(110, 18, 290, 22));
  EXPECT_EQ(InContent(window, "txtNotes"), QRect(36, 92, 340, 90));
  EXPECT_EQ(InContent(window, "btnOK"), QRect(320, 274, 80, 24));
}

TEST(WindowToolkit, ReturnAndEscapePressTheWindowsButtons) {
  struct Case {
    const char* what;
    const char* focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int ok, cancel;
  };
  const std::vector<Case> cases = {
      {"Return in a text field presses the default button", "txtName", Qt::Key_Return, {}, 1, 0},
      {"Enter too", "txtName", Qt::Key_Enter, Qt::KeypadModifier, 1, 0},
      {"a multi-line field keeps its Return", "txtNotes", Qt::Key_Return, {}, 0, 0},
      {"Escape presses the cancel button", "txtName", Qt::Key_Escape, {}, 0, 1},
      {"Ctrl+. presses the cancel button", "txtName", Qt::Key_Period, Qt::ControlModifier, 0, 1},
      {"another key presses nothing", "txtName", Qt::Key_A, {}, 0, 0},
  };
  for (const Case& c : cases) {
    testsupport::ScopedKeyboard keyboard;
    keyboard->command = c.modifiers.testFlag(Qt::ControlModifier);
    ToolkitTestWindow window;
    ShowAndSettle(window);
    if (QByteArray(c.focus) == "txtNotes") window.ui.tabPanel->setCurrentIndex(1);
    auto* focus = window.findChild<QWidget*>(c.focus);
    focus->setFocus();
    QTest::keyClick(focus, c.key, c.modifiers);
    QApplication::processEvents();
    EXPECT_EQ(window.okPressed, c.ok) << c.what;
    EXPECT_EQ(window.cancelPressed, c.cancel) << c.what;
    EXPECT_TRUE(window.isVisible()) << c.what;
  }
  // A disabled default button is not pressed.
  ToolkitTestWindow window;
  ShowAndSettle(window);
  window.ui.btnOK->setEnabled(false);
  QTest::keyClick(window.ui.txtName, Qt::Key_Return);
  EXPECT_EQ(window.okPressed, 0);
}

TEST(WindowToolkit, AWindowMayRefuseToClose) {
  QPointer<ToolkitTestWindow> window = new ToolkitTestWindow;
  // A control added in code hears of the closing only when the window really closes.
  auto* list = new MyListbox;
  window->AddControl(list, QRect(260, 212, 140, 40), Locks::Left | Locks::Bottom);
  int listClosed = 0;
  QObject::connect(list, &MyListbox::Close, [&] { ++listClosed; });
  ShowAndSettle(*window);
  EXPECT_EQ(QRect(list->mapTo(window->Content(), QPoint()), list->size()), QRect(260, 212, 140, 40));
  window->refuseClose = true;
  EXPECT_FALSE(window->close());
  MyWindow::SetApplicationQuitting(true);
  EXPECT_FALSE(window->close());
  MyWindow::SetApplicationQuitting(false);
  EXPECT_EQ(window->closeAsked, QList<bool>({false, true}));
  EXPECT_EQ(listClosed, 0);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(WindowList::Front(), window.data());
  window->refuseClose = false;
  EXPECT_TRUE(window->close());
  EXPECT_EQ(listClosed, 1);
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST(WindowToolkit, AWindowWhoseSetUpFailsIsNeverShown) {
  const int before = WindowList::WindowCount();
  EXPECT_EQ(WindowFactory::Open<ToolkitTestWindow>(true), nullptr);
  EXPECT_EQ(WindowList::WindowCount(), before);
  for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<ToolkitTestWindow*>(top), nullptr);

  ToolkitTestWindow* opened = WindowFactory::Open<ToolkitTestWindow>(false);
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->isVisible());
  EXPECT_EQ(WindowList::Front(), opened);
  delete opened;
}

// Keys of the registry as other windows use them: typed, registered by the window itself.
constexpr WindowFactory::Key<QString, Openers::Caller> TestKey{"ToolkitTest"};

TEST(WindowToolkit, TypedOpenersCarryTheirArguments) {
  WindowFactory::UnregisterAll();
  EXPECT_FALSE(WindowFactory::IsRegistered(TestKey));
  EXPECT_EQ(WindowFactory::OpenNamed(TestKey, QString("x"), Openers::Caller()), nullptr);

  QString given;
  QPointer<MyWindow> caller;
  WindowFactory::Register(TestKey, std::function<MyWindow*(QString, Openers::Caller)>([&](QString mode, Openers::Caller c) {
                            given = mode;
                            caller = c;
                            return WindowFactory::Open<ToolkitTestWindow>(mode == "fail");
                          }));
  EXPECT_TRUE(WindowFactory::IsRegistered(TestKey));
  // The same name with other argument types is another key and stays unregistered.
  EXPECT_FALSE(WindowFactory::IsRegistered(WindowFactory::Key<int>{"ToolkitTest"}));
  EXPECT_FALSE(WindowFactory::OpenNamed(QStringLiteral("ToolkitTest")));

  ToolkitTestWindow viewer;
  MyWindow* opened = WindowFactory::OpenNamed(TestKey, QString("EDIT"), &viewer);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(given, "EDIT");
  EXPECT_EQ(caller.data(), &viewer);
  delete opened;
  EXPECT_EQ(WindowFactory::OpenNamed(TestKey, QString("fail"), &viewer), nullptr);

  // Registering an empty opener (tests take a window away this way) leaves the key unregistered.
  WindowFactory::Register(TestKey, std::function<MyWindow*(QString, Openers::Caller)>());
  EXPECT_FALSE(WindowFactory::IsRegistered(TestKey));
  EXPECT_EQ(WindowFactory::OpenNamed(TestKey, QString("EDIT"), &viewer), nullptr);
  WindowFactory::UnregisterAll();
}

// Kept in the build folder as the picture of the toolkit's test window.
TEST(WindowToolkit, Screenshot) {
  ToolkitTestWindow window;
  window.ui.txtName->setText("Acme Widgets");
  window.ui.chkActive->setChecked(true);
  window.ui.rdoCompany->setChecked(true);
  window.ui.rdoSmall->setChecked(true);
  window.ui.grpSize->setTitle("Size");
  ShowAndSettle(window);
  const QString target = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR", QDir::tempPath()) + "/toolkit-window.png";
  ASSERT_TRUE(window.grab().save(target));
  EXPECT_GT(QFileInfo(target).size(), 0);
}

}  // namespace

namespace {

// Real keys and clicks through the X server (xdotool) while a loop yields: only Ctrl+"."
// gets through, as the request to cancel. Runs under Xvfb; skipped offscreen.
TEST(WindowToolkit, CtrlPeriodThroughTheWindowSystemCancelsABusyLoop) {
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  if (QGuiApplication::platformName() != "xcb" || xdotool.isEmpty()) GTEST_SKIP() << "needs an X server and xdotool";
  ToolkitTestWindow window;
  ShowAndSettle(window);
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.ui.txtName->setFocus();
  const QPoint ok = window.ui.btnOK->mapToGlobal(window.ui.btnOK->rect().center());

  platform::CancelWatcher watcher;
  QProcess keys;
  keys.start(xdotool, {"mousemove", QString::number(ok.x()), QString::number(ok.y()), "click", "1", "key", "a", "b", "c",
                       "Escape", "Return", "sleep", "0.3", "key", "ctrl+period"});
  QElapsedTimer elapsed;
  elapsed.start();
  int rounds = 0;
  while (!platform::UserCancelled() && elapsed.elapsed() < 10000) {
    platform::YieldToEventLoop();
    QThread::msleep(5);
    ++rounds;
  }
  keys.waitForFinished(5000);
  EXPECT_TRUE(platform::UserCancelled()) << "the loop ran out of time; xdotool: " << keys.readAllStandardError().toStdString();
  EXPECT_GT(rounds, 10);
  EXPECT_EQ(window.ui.txtName->text(), "") << "typing is held back";
  EXPECT_EQ(window.okPressed, 0) << "so are clicks and Return";
  EXPECT_EQ(window.cancelPressed, 0) << "and Escape, which was not asked to cancel";
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
