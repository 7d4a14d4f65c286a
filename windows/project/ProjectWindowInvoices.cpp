// The invoices printed for the edited project: one row each, newest first, the selected one's
// details beside the list, and Regenerate for it.
#include "windows/project/ProjectWindow.h"

#include "ui_ProjectWindow.h"

#include "app/LocaleText.h"
#include "app/NumberText.h"
#include "platform/EventLoop.h"
#include "records/Invoice.h"
#include "records/Project.h"

#include <QPointer>

void ProjectWindow::LoadProjectInvoices() {
  if (!EditMode || !Proj) return;
  Invoice finder;
  const std::unique_ptr<Invoice> head = finder.GetAllByProjectId(Proj->ProjectID);
  QPointer<ProjectWindow> alive(this);
  for (const Invoice* invoice = head.get(); invoice; invoice = invoice->NextPtr.get()) {
    const int row = ui->lstResults->AddRow(QString::number(invoice->InvoiceID));
    if (invoice->PrintDate)
      ui->lstResults->SetCell(row, 1, SharedLibrary::ShortDateText(invoice->PrintDate->ToQDateTime().date()));
    platform::YieldToEventLoop();
    if (!alive) return;
  }
}

void ProjectWindow::lstResults_Open() {
  ui->lstResults->SetColumnCount(2);
  ui->lstResults->SetHasHeading(true);
  ui->lstResults->SetHeading(0, QStringLiteral("Invoice"));
  ui->lstResults->SetHeading(1, QStringLiteral("Print Date"));
  // Regenerating belongs to the invoice generation window; while none is registered the
  // button stays disabled.
  if (WindowFactory::IsRegistered(Openers::RegenerateInvoice))
    ui->lstResults->AddEnablerBinding(ui->btnRegenerate);
  else
    ui->btnRegenerate->setEnabled(false);
}

int ProjectWindow::SelectedInvoiceNumber() const {
  const int row = ui->lstResults->ListIndex();
  return row < 0 ? 0 : static_cast<int>(NumberText::ReadC(ui->lstResults->Cell(row, 0)));
}

void ProjectWindow::lstResults_Change() {
  ui->lstInvoiceInfo->DeleteAllRows();
  if (const int number = SelectedInvoiceNumber(); number != 0) ui->lstInvoiceInfo->ShowDetails(number);
}

void ProjectWindow::btnRegenerate_Action() {
  if (const int number = SelectedInvoiceNumber(); number != 0) WindowFactory::OpenNamed(Openers::RegenerateInvoice, number);
}
