/*
 * Lets the user choose a page setup or a printer and turns the choice into a drawing surface.
 * Callers reach the service in use through Current, and Install swaps it in a slot shared by the
 * whole program. The dialog services load the setup into a QPrinter, run the dialog and copy the
 * choices back only when it is accepted. Both print services end in SurfaceOf, which checks a
 * print file before it opens the surface; a null surface means there is no job to draw.
 */
#include "platform/PrintServices.h"

#include "platform/FrontScreen.h"

#include "platform/EventLoop.h"

#include "platform/MessageService.h"
#include "platform/PrintGuard.h"
#include "platform/ServiceSlot.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace platform {

namespace {
ServiceSlot<PageSetupService, DialogPageSetupService> pageSetupSlot;
ServiceSlot<PrintService, DialogPrintService> printSlot;

// The surface of a printer the user chose; a printer that does not take the job, and a print
// file that would overwrite the books, are reported and give none, like a cancelled dialog.
std::shared_ptr<PrinterGraphics> SurfaceOf(std::unique_ptr<QPrinter> printer) {
  // Taken now because the printer is moved into the surface below, and the failure message still
  // needs its name.
  const QString name = printer->outputFileName().isEmpty() ? printer->printerName() : printer->outputFileName();
  if (!printer->outputFileName().isEmpty()) {
    // Refused before any page is drawn. PrinterGraphics asks again just before it writes, as the
    // guarded files may be others by then.
    if (const QString why = WhyNotPrintInto(printer->outputFileName()); !why.isEmpty()) {
      MessageService::Current().ShowMessage(QStringLiteral("Nothing was printed: the print file was refused.\n") + why +
                                            QStringLiteral(" Choose another file."));
      return nullptr;
    }
  }
  auto surface = std::make_shared<PrinterGraphics>(std::move(printer));
  // The constructor reports no error, so IsOpen is the only sign of one. A surface that did not
  // open sends nothing when it is released here: its destructor finds no active painter.
  if (surface->IsOpen()) return surface;
  MessageService::Current().ShowMessage(QStringLiteral("Could not start printing on \"%1\".").arg(name));
  return nullptr;
}
}  // namespace

PageSetupService& PageSetupService::Current() { return pageSetupSlot.Current(); }

std::shared_ptr<PageSetupService> PageSetupService::Install(std::shared_ptr<PageSetupService> service) {
  return pageSetupSlot.Install(std::move(service));
}

PrintService& PrintService::Current() { return printSlot.Current(); }

std::shared_ptr<PrintService> PrintService::Install(std::shared_ptr<PrintService> service) {
  return printSlot.Install(std::move(service));
}

bool DialogPageSetupService::ShowPageSetup(PrinterSetup& setup) {
  // Asked to quit, no dialog opens: it would wait for an answer and keep the quit waiting.
  if (StopRequested()) return false;
  QPrinter printer(QPrinter::HighResolution);
  setup.ApplyTo(printer);
  QPageSetupDialog dialog(&printer, nullptr);
  PlaceInFront(dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Reached only on acceptance, so a cancelled dialog leaves the caller's setup as it was.
  setup.TakeFrom(printer);
  return true;
}

std::shared_ptr<PrinterGraphics> DialogPrintService::OpenPrinter(PrinterSetup& setup) {
  if (StopRequested()) return nullptr;
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  setup.ApplyTo(*printer);
  QPrintDialog dialog(printer.get(), nullptr);
  PlaceInFront(dialog);
  if (Exec(dialog) != QDialog::Accepted) return nullptr;
  // Done before the surface is opened: the setup keeps the new choices even when SurfaceOf then
  // gives none.
  setup.TakeFrom(*printer);
  return SurfaceOf(std::move(printer));
}

int DialogPrintService::Exec(QPrintDialog& dialog) { return dialog.exec(); }

bool ScriptedPageSetupService::ShowPageSetup(PrinterSetup& setup) {
  // Counted before the answer, so a cancelled showing counts too.
  ++Shown;
  if (!Confirm) return false;
  if (!ChosenSetup.isEmpty()) setup.SetSetupString(ChosenSetup);
  return true;
}

std::shared_ptr<PrinterGraphics> PdfFilePrintService::OpenPrinter(PrinterSetup& setup) {
  ++Opened;
  if (Cancel) return nullptr;
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(Path);
  setup.ApplyTo(*printer);
  // The surface reads these page numbers only when the range is PageRange; otherwise its FromPage
  // and ToPage give 0, meaning all pages.
  if (FromPage > 0 || ToPage > 0) {
    printer->setPrintRange(QPrinter::PageRange);
    printer->setFromTo(FromPage, ToPage);
  }
  printer->setCopyCount(Copies);
  printer->setCollateCopies(Collate);
  return SurfaceOf(std::move(printer));
}

}  // namespace platform
