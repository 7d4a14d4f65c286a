/*
 * Prints invoices on one printer surface held for the whole job, readying setup, surface and fit
 * before the base class starts the invoice.
 */
#include "templates/outputs/PaperInvoiceTemplate.h"

#include "templates/outputs/OutputSurfaces.h"

void PaperInvoiceTemplate::EndJob() { g.reset(); }

bool PaperInvoiceTemplate::AbortJob() { return OutputSurfaces::AbortPaperJob(g); }

bool PaperInvoiceTemplate::NewInvoice(std::shared_ptr<Invoice> invoice) {
  PageSetup = OutputSurfaces::JobPageSetup(PageSetup, OutputSurfaces::InvoicePageSetupKey, true);
  if (!OutputSurfaces::StartPaperDocument(g, *PageSetup, BeginningOfJob)) return false;
  // Margins count as page: 576 wide with 18 on both sides asks for 612 points.
  NoteOnPaper(OutputSurfaces::FitToPaper(g, *PageSetup, attWidth + attLeftMargin + attRightMargin,
                                         attHeight + attTopMargin + attBottomMargin, &PaperScale));
  PrintFlg = true;
  return InvoiceTemplate::NewInvoice(std::move(invoice));
}
