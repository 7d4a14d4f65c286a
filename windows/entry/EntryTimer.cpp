/*
 * Builds a small fixed-size window and shows it from its own constructor. CreateControls must run
 * before Layout, which places the controls made there, and Layout before the centring, which needs
 * the final size. The Cancel and Log buttons both lead to close().
 */
#include "windows/entry/EntryTimer.h"

#include "controls/ControlFont.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

namespace {

constexpr int kWidth = 380;
constexpr int kHeight = 128;

// Returns the control with its own type, so that creating, naming and assigning it fit into one
// expression.
template <class W>
W* Named(W* control, const QString& name, int pixelSize) {
  control->setObjectName(name);
  control->setFont(ControlFont(QStringLiteral("System"), pixelSize));
  return control;
}

}  // namespace

EntryTimer::EntryTimer(int entryId, QWidget* opener) : MyWindow(true, 0), EntryId_(entryId) {
  setWindowTitle(QStringLiteral("Entry Timer"));
  // A document window without close, minimise or zoom box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  CreateControls();
  Layout();
  QScreen* screen = opener ? opener->screen() : QGuiApplication::primaryScreen();
  if (screen) move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  show();
}

void EntryTimer::CreateControls() {
  QWidget* content = Content();
  // Created in this order; the tab order follows it.
  btnCancel_ = Named(new QPushButton(QStringLiteral("Cancel"), content), QStringLiteral("btnCancel"), 12);
  btnSend_ = Named(new QPushButton(QStringLiteral("Log"), content), QStringLiteral("btnSend"), 12);
  btnStart_ = Named(new QPushButton(QStringLiteral("Start"), content), QStringLiteral("btnStart"), 12);
  lblTimerValue_ = Named(new QLabel(QStringLiteral("00:00:00"), content), QStringLiteral("lblTimerValue"), 40);
  // font() and palette() give values to work on; the label changes only when the altered copies
  // are set again.
  QFont bold = lblTimerValue_->font();
  bold.setBold(true);
  lblTimerValue_->setFont(bold);
  lblTimerValue_->setAlignment(Qt::AlignCenter);
  QPalette palette = lblTimerValue_->palette();
  palette.setColor(QPalette::WindowText, QColor(128, 0, 0));
  lblTimerValue_->setPalette(palette);
  for (QPushButton* button : {btnCancel_, btnSend_, btnStart_}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }

  tmrEntryTimer_ = new QTimer(this);
  tmrEntryTimer_->setObjectName(QStringLiteral("tmrEntryTimer"));
  tmrEntryTimer_->setInterval(1000);

  connect(btnCancel_, &QPushButton::clicked, this, &EntryTimer::btnCancel_Action);
  connect(btnSend_, &QPushButton::clicked, this, &EntryTimer::btnSend_Action);
}

void EntryTimer::Layout() {
  AddControl(btnCancel_, QRect(20, 88, 100, 20));
  AddControl(btnSend_, QRect(260, 88, 100, 20));
  AddControl(btnStart_, QRect(140, 88, 100, 20));
  AddControl(lblTimerValue_, QRect(20, 14, 340, 57));
  Content()->setFixedSize(kWidth, kHeight);
  // Adds the menu bar's height so that it takes nothing from the content: with a bar of 22 pixels
  // the window is 150 high and the content keeps its 128.
  setFixedSize(kWidth, kHeight + menuBar()->sizeHint().height());
}

void EntryTimer::btnCancel_Action() { close(); }

void EntryTimer::btnSend_Action() { close(); }
