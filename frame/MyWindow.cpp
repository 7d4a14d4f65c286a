#include "frame/MyWindow.h"

#include "app/SharedLibrary.h"
#include "platform/HeapRetention.h"
#include "platform/KeyboardState.h"
#include "platform/ScreenService.h"
#include "frame/MainMenu.h"
#include "frame/WindowList.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QMenuBar>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>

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

MyWindow::~MyWindow() {
  WindowList::Remove(this);
  // Once the window and its children are gone, what they freed goes back to the system: the
  // heap keeps its free top for the next list's fill, which would hold a closed window's
  // memory for the life of the program.
  if (QCoreApplication* app = QCoreApplication::instance()) {
    QTimer::singleShot(0, app, [] { platform::GiveBackFreedHeapSoon(); });
  }
}

void MyWindow::CentreOnParentScreen(const QWidget* parent) {
  if (!parent) parent = WindowList::Front();
  QScreen* screen = parent && parent != this ? parent->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  if (QLayout* own = layout()) own->activate();  // a window sized by its layout knows its size only now
  move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

QRect MyWindow::FrontScreenArea() const {
  const MyWindow* front = WindowList::Front();
  if (front && front != this && front->isVisible() && front->screen()) return front->screen()->availableGeometry();
  return platform::ScreenService::Current().MainScreen();
}

void MyWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  WindowList::Add(this);
  if (opened_) return;
  opened_ = true;
  KeepOnScreen();
  SharedLibrary::WriteDebug(QStringLiteral("OPENING: ") + Title());
  Open();
}

namespace {
bool quittingApplication = false;
}  // namespace

QEvent::Type MyWindow::ClosingEventType() {
  static const auto type = QEvent::Type(QEvent::registerEventType());
  return type;
}

bool MyWindow::ApplicationQuitting() { return quittingApplication; }
void MyWindow::SetApplicationQuitting(bool quitting) { quittingApplication = quitting; }

QWidget* MyWindow::Content() {
  if (!layout_) {
    auto* content = new QWidget;
    setCentralWidget(content);
    layout_ = new ControlLayout(content);
  }
  return qobject_cast<QWidget*>(layout_->parent());
}

void MyWindow::KeepOnScreen() {
  const QRect frame = frameGeometry();
  QRect kept = platform::ScreenService::Current().KeptOnScreen(frame);
  if (kept == frame) return;
  const QRect inner = geometry();
  // A window of the control layout or of the toolkit's own layouts: its controls sit in the
  // central widget, whatever built them.
  QWidget* content = layout_ ? Content() : centralWidget();
  if (kept.size() != frame.size() && content && centralWidget() == content) {
    // Cut in one direction only, the window takes the scroll bar beside its controls where the
    // screen has room: else the bar would cover their edge and call for a second bar.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    QRect wanted = frame;
    if (kept.height() < frame.height() && kept.width() == frame.width()) wanted.setWidth(frame.width() + bar);
    if (kept.width() < frame.width() && kept.height() == frame.height()) wanted.setHeight(frame.height() + bar);
    if (wanted != frame) kept = platform::ScreenService::Current().KeptOnScreen(wanted);
    // Larger than the screen (a small one, or a large scale): the window takes the screen's size
    // and its controls scroll at their places and sizes. The menu bar stays in view above them.
    content->setMinimumSize(content->size().expandedTo(content->minimumSize()));
    // The keyboard stays with the window's fields: the scrolling area takes none (it would be
    // a stop of every Tab round that shows no focus, and the window would open on it), and the
    // field that had it before the controls moved into the area keeps it.
    const QPointer<QWidget> focused = focusWidget();
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("screenFit"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    takeCentralWidget();
    area->setWidget(content);
    setCentralWidget(area);
    if (focused && focused->window() == this) focused->setFocus();
    // A fixed size is released downwards only: the window never grows past its design, but by
    // the scroll bar. A window whose layout fixes its size to its content's gives that up too.
    if (layout() && layout()->sizeConstraint() == QLayout::SetFixedSize) layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    setMinimumSize(0, 0);
    setMaximumSize(maximumSize().expandedTo(kept.size() - (frame.size() - inner.size())));
  }
  setGeometry(kept.adjusted(inner.left() - frame.left(), inner.top() - frame.top(), inner.right() - frame.right(),
                            inner.bottom() - frame.bottom()));
}

void MyWindow::AdoptDesign() {
  QWidget* content = Content();
  const QSize size = content->size();
  layout_->AdoptDesign();
  const int menuHeight = frame_ == 0 ? menuBar()->sizeHint().height() : 0;
  resize(size.width(), size.height() + menuHeight);
}

void MyWindow::AddControl(QWidget* control, const QRect& contentRect, int locks) {
  QWidget* content = Content();
  if (!control->parentWidget()) control->setParent(content);
  layout_->Add(control, contentRect, locks);
}

QList<QWidget*> MyWindow::Controls() { return layout_ ? layout_->Controls() : QList<QWidget*>(); }

void MyWindow::SetDefaultButton(QPushButton* button) {
  if (defaultButton_) defaultButton_->setDefault(false);
  defaultButton_ = button;
  if (button) button->setDefault(true);
}

void MyWindow::SetCancelButton(QPushButton* button) { cancelButton_ = button; }

bool MyWindow::PressButton(QPushButton* button) {
  if (!button || !button->isVisible() || !button->isEnabled()) return false;
  button->click();
  return true;
}

void MyWindow::closeEvent(QCloseEvent* event) {
  if (!CanClose(quittingApplication)) {
    event->ignore();
    return;
  }
  SharedLibrary::WriteDebug(QStringLiteral("CLOSING: ") + Title());
  Close();
  for (QWidget* control : findChildren<QWidget*>()) {
    QEvent closing(ClosingEventType());
    QCoreApplication::sendEvent(control, &closing);
  }
  WindowList::Remove(this);
  event->accept();
  // The last window closed asks for the quit, whose closing backups hold the thread: the window
  // leaves the screen first rather than after them.
  if (WindowList::WindowCount() == 0) hide();
  WindowList::LastWindowClosed();
}

void MyWindow::changeEvent(QEvent* event) {
  // A window already closed is not put back in the list by a late word of its activation.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) {
    WindowList::Activated(this);
    // Shortcuts act without the menus showing: their enabled state follows the front window.
    MainMenu::Instance().EnableMenus();
  }
  QMainWindow::changeEvent(event);
}

bool MyWindow::Event_KeyDown(const QString& key) {
  const bool handled = KeyDown(key);
  if (handled || key.isEmpty()) return handled;
  const bool commandPeriod = platform::KeyboardState::Current().CommandKey() && key == QStringLiteral(".");
  if (key.at(0).unicode() == 13 || key.at(0).unicode() == 3) {
    PressButton(defaultButton_);
    return false;
  }
  if ((key.at(0).unicode() == 27 || commandPeriod) && PressButton(cancelButton_)) return false;
  if (DoKeyDownLogic) {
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
  if (event->key() == Qt::Key_Return) key = QChar(13);
  if (event->key() == Qt::Key_Enter) key = QChar(3);
  if (!Event_KeyDown(key)) QMainWindow::keyPressEvent(event);
}
