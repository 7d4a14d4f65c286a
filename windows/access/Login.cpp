/*
 * Runs the login window: it looks up the typed user, checks the password and either hands over to
 * App or shows a status and shakes. Instance creates or raises the window; the constructor builds
 * controls and timers, SetUp centres it, and Open resets the count and notes the left edge the
 * shake returns to. btnAction_Action decides the outcome, and accepted_ tells Close whether to end
 * the application. The refresh timer and the focus, mouse and activation handlers serve to repaint
 * the fields.
 */
#include "windows/access/Login.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "app/VersionRecords.h"
#include "controls/ControlFont.h"
#include "platform/ScreenService.h"
#include "records/User.h"
#include "windows/access/DialogMenuBar.h"
#include "frame/App.h"
#include "frame/WindowFactory.h"
#include "frame/WindowList.h"
#include "frame/Elision.h"

#include <QMouseEvent>

namespace {

constexpr int kShakeDistance = 12;
constexpr int kShakeTicks = 6;

// Turns null by itself when the window is destroyed, so Instance then makes a new one.
QPointer<Login> current;

// Called as an argument of the base constructor, so the debug line is written before MyWindow is
// built.
bool WriteConstructorLine() {
  SharedLibrary::WriteDebug(QStringLiteral("Calling Super.Constructor(false)"));
  return false;
}

void SetLabel(QLabel* label, int size, bool bold, const QColor& colour) {
  QFont font = ControlFont(QStringLiteral("System"), size);
  font.setBold(bold);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

[[maybe_unused]] const bool registered = [] {
  WindowFactory::Register(QStringLiteral("Login"), [] { Login::Instance(); });
  return true;
}();

}  // namespace

Login::Login() : MyWindow(WriteConstructorLine(), 2) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  ui.setupUi(Content());
  AdoptDesign();
  AttachMenuBar(*this);
  // The common font goes on first; SetLabel then overrides it for single labels.
  for (QWidget* control : Controls()) control->setFont(ControlFont(QStringLiteral("System"), 12));
  SetLabel(ui.lblUserName, 12, false, Qt::black);
  SetLabel(ui.lblPassword, 12, false, Qt::black);
  SetLabel(ui.lblLongVersion, 24, true, QColor(0x4C, 0x4C, 0x4C));
  SetLabel(ui.lblStatus, 12, false, QColor(0x99, 0x99, 0x99));
  SetLabel(ui.lblBusinessName, 14, true, QColor(0x99, 0x99, 0x99));
  ui.lblStatus->setVisible(false);
  ui.lblLongVersion->setText(VersionRecords::VersionText());
  SetDefaultButton(ui.btnAction);

  tmrShake_.setInterval(20);
  tmrRefresh_.setInterval(500);
  tmrRefresh_.start();
  connect(&tmrShake_, &QTimer::timeout, this, &Login::tmrShake_Action);
  connect(&tmrRefresh_, &QTimer::timeout, this, &Login::tmrRefresh_Action);
  connect(ui.btnAction, &QPushButton::clicked, this, &Login::btnAction_Action);
  connect(ui.btnQuit, &QPushButton::clicked, this, &Login::btnQuit_Action);
  for (MyEditField* field : {ui.txtUserName, ui.txtPassword}) {
    connect(field, &MyEditField::GotFocus, this, &Login::RefreshStuff);
    connect(field, &MyEditField::LostFocus, this, &Login::RefreshStuff);
  }
  for (QWidget* panel : {static_cast<QWidget*>(ui.ImageWell1), static_cast<QWidget*>(ui.lblUserName),
                         static_cast<QWidget*>(ui.lblPassword)}) {
    panel->installEventFilter(this);
  }
}

Login* Login::Instance() {
  if (current) {
    WindowList::BringToFront(current);
  } else {
    current = WindowFactory::Open<Login>();
  }
  return current;
}

bool Login::SetUp() {
  // Made before it is placed, so that its frame is known and showing does not move it again:
  // the shake counts from the place the window opened at.
  create();
  // On the screen of the window it was opened from (the Import window, Switch Business), else
  // on the main screen.
  const QRect area = FrontScreenArea();
  const QSize frame = frameGeometry().size();
  // Half the free space goes on each side: an area 1920 wide from 0 and a frame 500 wide give a
  // left of 710.
  move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
  return true;
}

void Login::Open() {
  Tries = 0;
  ui.txtUserName->setFocus();
  ui.lblBusinessName->setText(SharedLibrary::Pref ? Elision::Bounded(SharedLibrary::Pref->GetPreferenceString(
                                                        QStringLiteral("business name")))
                                                  : QString());
  RefreshStuff();
  OrigLeft = x();
}

void Login::Close() {
  tmrShake_.stop();
  tmrRefresh_.stop();
  // Closed without a login: the business stays shut and the application ends.
  if (!accepted_ && !ApplicationQuitting()) {
    // Quitting waits for the event loop, so that this close is over first; LoginPending is asked
    // at that later moment.
    QTimer::singleShot(0, App::Instance(), [] {
      if (App::Instance()->LoginPending()) App::Instance()->Quit();
    });
  }
}

void Login::btnAction_Action() {
  const QString name = ui.txtUserName->text();
  if (name.trimmed().isEmpty()) {
    Fail(QStringLiteral("Enter Username"));
    return;
  }
  // User Setup stores a name and a password without the blanks typed around them, accounts
  // from elsewhere may keep theirs: each is tried as typed, then trimmed, so that what let a
  // person in once lets them in again. The stored password is never deciphered.
  User user;
  // For "ann " the load is tried with the blank and then as "ann"; for "ann" the comparison skips
  // a second try that would be the same.
  if (!user.Load(name) && (name.trimmed() == name || !user.Load(name.trimmed()))) {
    Fail(QStringLiteral("User not found"));
    return;
  }
  const QString password = ui.txtPassword->text();
  if (!user.Validate(password) && (password.trimmed() == password || !user.Validate(password.trimmed()))) {
    Fail(QStringLiteral("Incorrect password"));
    return;
  }
  // Set before close, because Close would otherwise queue a quit.
  accepted_ = true;
  hide();
  App::Instance()->LoginAccepted();
  close();
}

void Login::btnQuit_Action() { App::Instance()->Quit(); }

void Login::Fail(const QString& status) {
  ShakeHeadNo();
  ui.lblStatus->setText(status);
  ui.lblStatus->setVisible(true);
  ++Tries;
}

// A failure during a shake starts the count over, yet OrigLeft is left alone, so repeated failures
// do not make the window drift.
void Login::ShakeHeadNo() {
  CallCount = 1;
  tmrShake_.start();
}

void Login::SetLeft(int left) { move(left, y()); }

// With OrigLeft 100 the ticks give 88, 112, 88, 112, 88, 112. CallCount starts at 1 and reaches 7
// on the sixth, above kShakeTicks, so the timer stops and the window returns to 100 in that same
// tick, about 120 ms after the start.
void Login::tmrShake_Action() {
  const int left = x();
  if (left == OrigLeft || left == OrigLeft + kShakeDistance) {
    SetLeft(OrigLeft - kShakeDistance);
  } else if (left == OrigLeft - kShakeDistance) {
    SetLeft(OrigLeft + kShakeDistance);
  }
  ++CallCount;
  if (CallCount > kShakeTicks) {
    tmrShake_.stop();
    SetLeft(OrigLeft);
  }
}

// Stopping here makes the repeating timer act once per start: one repaint half a second after
// opening or activation.
void Login::tmrRefresh_Action() {
  RefreshStuff();
  tmrRefresh_.stop();
}

void Login::RefreshStuff() {
  for (QWidget* w : {static_cast<QWidget*>(ui.ImageWell1), static_cast<QWidget*>(ui.lblPassword),
                     static_cast<QWidget*>(ui.txtPassword), static_cast<QWidget*>(ui.lblUserName),
                     static_cast<QWidget*>(ui.txtUserName)}) {
    w->update();
  }
}

// Only watches: the event goes on to the base, so the press is not swallowed here.
bool Login::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) RefreshStuff();
  return MyWindow::eventFilter(watched, event);
}

void Login::changeEvent(QEvent* event) {
  // start() begins the 500 ms anew, so quick switching between windows ends in one late repaint.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) tmrRefresh_.start();
  MyWindow::changeEvent(event);
}

void Login::mousePressEvent(QMouseEvent* event) {
  RefreshStuff();
  MyWindow::mousePressEvent(event);
}

void Login::mouseReleaseEvent(QMouseEvent* event) {
  RefreshStuff();
  MyWindow::mouseReleaseEvent(event);
}
