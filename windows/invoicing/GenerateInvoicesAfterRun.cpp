// The printing after a run: the credit-card payment report continues the paper job, then
// envelopes or labels for the customers of the run. They come with the after-run printing;
// until then a run prints neither.
#include "windows/invoicing/GenerateInvoices.h"

void GenerateInvoices::CreateInvoiceCreditReport(std::shared_ptr<platform::Graphics> graphics,
                                                 std::shared_ptr<platform::PrinterSetup> pageSetup) {
  Q_UNUSED(graphics);
  Q_UNUSED(pageSetup);
}

void GenerateInvoices::PrintEnvelopes() {}

void GenerateInvoices::PrintLabels() {}
