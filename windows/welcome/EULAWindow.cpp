/*
 * Shows the licence text with its two buttons and lets the rest of the program share one window.
 * The constructor records the new window in a file-level pointer, Instance returns the recorded
 * window or builds another, and Close clears the record so that the next request starts afresh.
 * Decline takes a separate path that ends the application.
 */
#include "windows/welcome/EULAWindow.h"

#include "ui_EULAWindow.h"

#include "frame/App.h"
#include "windows/welcome/Placement.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

namespace {
// A QPointer becomes null by itself when its window is destroyed, so Instance cannot return a
// deleted one.
QPointer<EULAWindow> openWindow;
}  // namespace

EULAWindow::EULAWindow() : MyWindow(true, 1), ui(std::make_unique<Ui::EULAWindow>()) {
  setWindowTitle(QStringLiteral("License Agreement"));
  setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
  setWindowFlag(Qt::WindowCloseButtonHint, true);
  ui->setupUi(Content());
  AdoptDesign();
  // Freezes the size the window has at this point, so the design must be in place first.
  setFixedSize(size());
  SetDefaultButton(ui->btnAccept);
  // Each call puts its second widget right after its first, so the pairs must be given in this
  // order to chain Accept, Decline, text.
  setTabOrder(ui->btnAccept, ui->btnDecline);
  setTabOrder(ui->btnDecline, ui->txtEULA);
  // The insertion point before the first character, nothing selected, the first line shown.
  ui->txtEULA->SetText(AgreementText());
  ui->txtEULA->SetSelection(0, 0);
  connect(ui->btnAccept, &QPushButton::clicked, this, &QWidget::close);
  connect(ui->btnDecline, &QPushButton::clicked, this, &EULAWindow::btnDecline_Action);
  WelcomePlacement::CentreOnFrontScreen(this);
  // Recorded while still hidden, so two calls to Instance before the window is shown return the
  // same object.
  openWindow = this;
}

EULAWindow::~EULAWindow() = default;

QPushButton* EULAWindow::btnAccept() const { return ui->btnAccept; }
QPushButton* EULAWindow::btnDecline() const { return ui->btnDecline; }
MyEditFieldMultiline* EULAWindow::txtEULA() const { return ui->txtEULA; }

EULAWindow* EULAWindow::Instance() { return openWindow ? openWindow.data() : new EULAWindow; }

// A closed window is no longer the open one, even before it is deleted.
void EULAWindow::Close() {
  // The test protects a newer window: if this one closes again after a successor was built, the
  // successor stays recorded.
  if (openWindow == this) openWindow = nullptr;
}

void EULAWindow::btnDecline_Action() {
  // The normal shut-down: every window closes and the business is closed as on any quit; the
  // exit code is 0.
  if (App* app = App::Instance()) {
    app->Quit();
  } else {
    // Without an App object there is no shut-down to run, so only the event loop is told to end.
    QCoreApplication::exit(0);
  }
}

QString EULAWindow::AgreementText() {
  const QStringList paragraphs = {
      QStringLiteral("End User License Agreement and Disclaimer"),
      QStringLiteral("By installing, copying or otherwise using Tabrix you agree to be bound by the terms of this "
                     "agreement. If you do not agree to these terms, do not install or use the software."),
      QStringLiteral("LIMITED WARRANTY\n"
                     "Orlam Software warrants that Tabrix will perform its functions: recording the work done for "
                     "your customers through projects and entries, and generating invoices and reports from it. "
                     "Should you find an error that can be reproduced and report it to Orlam Software in writing, "
                     "Orlam Software will make reasonable efforts to correct it."),
      QStringLiteral("Apart from the limited warranty above, the software is provided \"as is\", and Orlam Software "
                     "disclaims every other warranty, express or implied, including warranties of merchantability "
                     "and fitness for a particular purpose."),
      QStringLiteral("DISCLAIMER OF DAMAGES\n"
                     "In no event shall Orlam Software be liable for any damages whatsoever, direct, indirect, "
                     "incidental, special or consequential, including loss of profits, interruption of business or "
                     "loss of information, arising out of the use of or the inability to use the software."),
      QStringLiteral("You are responsible for keeping backups of your data. Orlam Software is not responsible for "
                     "any data that is lost or damaged, whatever the cause."),
      QStringLiteral("You may use the software for lawful purposes only."),
      QStringLiteral("In any case, the entire liability of Orlam Software under this agreement shall not exceed the "
                     "price you paid for the software."),
  };
  // The eight elements are joined by seven empty lines, with none at the end. A heading such as
  // "LIMITED WARRANTY" shares an element with its body, so just a line break separates the two.
  return paragraphs.join(QStringLiteral("\n\n"));
}
