#pragma once
// Invoices drawn into preview pictures, one per page in page order over the whole job, each of
// the template's paper size (width and height plus margins) at 16 bits; GetPages hands them
// over, GetPageSetup the page setup they were laid out with.
#include "templates/InvoiceTemplate.h"

class Invoice;
class PreviewInvoiceTemplate : public InvoiceTemplate {
public:
  // Ends the painting of the last picture, so the pictures handed over are complete.
  void EndJob() override;
  bool NewInvoice(std::shared_ptr<Invoice> invoice) override;
};
