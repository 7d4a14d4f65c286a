/*
 * Greets the user of a new business and leads either to the preferences or straight on. One window
 * at a time is recorded in a file-level pointer, set by the constructor and cleared by Close, and
 * Instance reuses it. The two buttons differ in what they do to the stored setting before both
 * close the window.
 */
#include "windows/welcome/FirstTimeWelcome.h"

#include "ui_FirstTimeWelcome.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "frame/Openers.h"
#include "windows/welcome/Placement.h"

#include <QPointer>

namespace {
QPointer<FirstTimeWelcome> openWindow;
}  // namespace

FirstTimeWelcome::FirstTimeWelcome() : MyWindow(true, 0), ui(std::make_unique<Ui::FirstTimeWelcome>()) {
  setWindowTitle(QStringLiteral("First Time Welcome"));
  // A document window without close box, resizing, minimise or maximise controls.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  ui->setupUi(Content());
  // Set after setupUi, which creates the label and would otherwise overwrite this text with the
  // designed one.
  ui->lblLabels1->setText(WelcomeText());
  AdoptDesign();
  setFixedSize(size());
  SetDefaultButton(ui->btnContinue);
  setTabOrder(ui->btnContinue, ui->btnSkip);
  // Continue leads to the preferences; without a Preferences window it offers nothing.
  ui->btnContinue->setEnabled(WindowFactory::IsRegistered(Openers::NewPreferences));
  connect(ui->btnContinue, &QPushButton::clicked, this, &FirstTimeWelcome::btnContinue_Action);
  connect(ui->btnSkip, &QPushButton::clicked, this, &FirstTimeWelcome::btnSkip_Action);
  WelcomePlacement::CentreOnFrontScreen(this);
  openWindow = this;
}

FirstTimeWelcome::~FirstTimeWelcome() = default;

QLabel* FirstTimeWelcome::lblLabels() const { return ui->lblLabels; }
QLabel* FirstTimeWelcome::lblLabels1() const { return ui->lblLabels1; }
QPushButton* FirstTimeWelcome::btnContinue() const { return ui->btnContinue; }
QWidget* FirstTimeWelcome::canIcon() const { return ui->canIcon; }
QPushButton* FirstTimeWelcome::btnSkip() const { return ui->btnSkip; }

// The constructor does the recording, so a window built here is already the one the next call
// returns.
FirstTimeWelcome* FirstTimeWelcome::Instance() { return openWindow ? openWindow.data() : new FirstTimeWelcome; }

QString FirstTimeWelcome::WelcomeText() {
  return QStringLiteral(
      "This appears to be the first time you are opening Tabrix, or have created a new business.  To help you "
      "along with setup, for this first time only, the preferences will be displayed so you can configure your "
      "settings.\n\nThank you,\nOrlam Software");
}

void FirstTimeWelcome::Close() {
  // A late close of an older window must not clear the record of its successor.
  if (openWindow == this) openWindow = nullptr;
}

void FirstTimeWelcome::btnContinue_Action() {
  // "first time open" stays on: only saving the preferences turns it off.
  WindowFactory::OpenNamed(Openers::NewPreferences);
  // Runs whatever OpenNamed did, since its result is not looked at.
  close();
}

void FirstTimeWelcome::btnSkip_Action() {
  // With no settings store loaded nothing is written, and Skip merely closes the window.
  if (SharedLibrary::Pref) SharedLibrary::Pref->UpdatePreference(QStringLiteral("first time open"), false);
  close();
}
