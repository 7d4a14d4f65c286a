#include "windows/frame/MyWindow.h"

#include "app/SharedLibrary.h"
#include "platform/KeyboardState.h"
#include "windows/frame/MainMenu.h"
#include "windows/frame/WindowList.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenuBar>

MyWindow::MyWindow(bool doKeyDownLogic, int frame) : DoKeyDownLogic(doKeyDownLogic), frame_(frame) {
  setAttribute(Qt::WA_DeleteOnClose);
  if (frame_ == 1 || frame_ == 2) {
    // Dialogs: modal, without a menu bar. Shown by the window factory once built, so that
    // building never blocks in a modal loop.
    setWindowFlag(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
  } else {
    MainMenu::Instance().AttachTo(menuBar());
  }
}

MyWindow::~MyWindow() { WindowList::Remove(this); }

void MyWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  WindowList::Add(this);
  if (opened_) return;
  opened_ = true;
  SharedLibrary::WriteDebug(QStringLiteral("OPENING: ") + Title());
  Open();
}

void MyWindow::closeEvent(QCloseEvent* event) {
  SharedLibrary::WriteDebug(QStringLiteral("CLOSING: ") + Title());
  Close();
  WindowList::Remove(this);
  event->accept();
  WindowList::LastWindowClosed();
}

void MyWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    WindowList::Activated(this);
    // Shortcuts act without the menus showing: their enabled state follows the front window.
    MainMenu::Instance().EnableMenus();
  }
  QMainWindow::changeEvent(event);
}

bool MyWindow::Event_KeyDown(const QString& key) {
  const bool handled = KeyDown(key);
  if (DoKeyDownLogic && !handled && !key.isEmpty()) {
    if (key.at(0).unicode() == 27) {
      close();
    } else if (platform::KeyboardState::Current().CommandKey() && key == QStringLiteral(".")) {
      close();
    }
  }
  return handled;
}

void MyWindow::keyPressEvent(QKeyEvent* event) {
  QString key = event->text();
  // With Ctrl held some platforms give no text; the key itself still names the character.
  if (key.isEmpty() && event->key() >= 0x20 && event->key() < 0x7f) key = QChar(event->key());
  if (key.isEmpty() && event->key() == Qt::Key_Escape) key = QChar(27);
  if (!Event_KeyDown(key)) QMainWindow::keyPressEvent(event);
}
