#include "templates/outputs/PreviewInvoiceTemplate.h"

#include "templates/outputs/OutputSurfaces.h"

bool PreviewInvoiceTemplate::NewInvoice(std::shared_ptr<Invoice> invoice) {
  PageSetup = OutputSurfaces::JobPageSetup(PageSetup, OutputSurfaces::InvoicePageSetupKey, false);
  // The picture's origin is moved so the page lands where paper puts it.
  if (!AddPreviewPage()) return false;
  PrintFlg = true;
  PreviewFlg = true;
  // The preview shows the template's page; how paper will hold it is told before printing.
  NoteOnPaper(OutputSurfaces::FitSentence(attWidth + attLeftMargin + attRightMargin,
                                          attHeight + attTopMargin + attBottomMargin, *PageSetup, &PaperScale));
  return InvoiceTemplate::NewInvoice(std::move(invoice));
}

void PreviewInvoiceTemplate::EndJob() { EndPreviewPages(); }
