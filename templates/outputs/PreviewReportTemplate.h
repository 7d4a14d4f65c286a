#pragma once
// Reports drawn into preview pictures, one per page in page order over the whole job, each of
// the template's paper size (width and height plus margins) at 16 bits; GetPages hands them
// over, GetPageSetup the page setup they were laid out with.
#include "templates/ReportTemplate.h"

class PreviewReportTemplate : public ReportTemplate {
public:
  // Ends the painting of the last picture, so the pictures handed over are complete.
  void EndJob() override;
  using ReportTemplate::NewReport;
  bool NewReport(std::unique_ptr<Record> rows) override;
};
