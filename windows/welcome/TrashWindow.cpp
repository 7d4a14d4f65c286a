/*
 * Builds the window around a generated form, whose widgets exist only once setupUi has run, and
 * registers the class under Openers::Trash.
 */
#include "windows/welcome/TrashWindow.h"

#include "ui_TrashWindow.h"

#include "frame/Openers.h"

TrashWindow::TrashWindow() : MyWindow(true, 0), ui(std::make_unique<Ui::TrashWindow>()) {
  setWindowTitle(QStringLiteral("Tabrix Trash"));
  // CustomizeWindowHint turns off the default title-bar hints, so only those listed apply and
  // there is no maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  ui->setupUi(Content());
  AdoptDesign();
  // The design size is also the smallest.
  Content()->setMinimumSize(700, 500);
  CentreOnParentScreen();
  connect(ui->btnCancel, &QPushButton::clicked, this, &QWidget::close);
}

// Defaulted here, where Ui::TrashWindow is a complete type, which unique_ptr needs to delete it.
TrashWindow::~TrashWindow() = default;

QPushButton* TrashWindow::btnCancel() const { return ui->btnCancel; }
QLabel* TrashWindow::lblHelp() const { return ui->lblHelp; }

TABRIX_REGISTER_WINDOW(Openers::Trash, TrashWindow);

void TrashWindow::SetHelp(const QString& text) { ui->lblHelp->setText(text); }
