/*
 * Puts splitter bars into a real window and drives them with synthetic left-button events, so that
 * tests can state positions in window coordinates. Press, DragTo and Release differ only in what
 * they hand to Send, which subtracts the bar's current corner from the pointer. A bar that has
 * moved since the last step thus gets a local point that fits its new place.
 */
#include "tests/controls/SplitterFixture.h"

#include "controls/splitter/PositionedControl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace splittertest {

SplitWindow::SplitWindow(QSize content, int frame) : MyWindow(true, frame) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowModality(Qt::NonModal);  // so that another window can take the focus
  Content()->resize(content);
  resize(content);
}

void SplitWindow::ShowActive() {
  show();
  activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(this));
}

void SplitWindow::ResizeContent(QSize size) {
  // Adds what the window has beyond its content, so the content itself gets the given size.
  resize(size + (this->size() - Content()->size()));
  QApplication::processEvents();
}

QRect At(const QWidget* control) { return PositionedControl::WindowRect(control); }

namespace {
void Send(DirodAzezovoz* bar, QEvent::Type type, QPoint pointer, Qt::MouseButton button, Qt::MouseButtons held) {
  const QPoint local = pointer - At(bar).topLeft();
  QMouseEvent event(type, local, bar->mapToGlobal(local), button, held, Qt::NoModifier);
  QApplication::sendEvent(bar, &event);
}
}  // namespace

void Press(DirodAzezovoz* bar, QPoint pointer) { Send(bar, QEvent::MouseButtonPress, pointer, Qt::LeftButton, Qt::LeftButton); }
void DragTo(DirodAzezovoz* bar, QPoint pointer) { Send(bar, QEvent::MouseMove, pointer, Qt::NoButton, Qt::LeftButton); }
void Release(DirodAzezovoz* bar, QPoint pointer) { Send(bar, QEvent::MouseButtonRelease, pointer, Qt::LeftButton, Qt::NoButton); }

}  // namespace splittertest
