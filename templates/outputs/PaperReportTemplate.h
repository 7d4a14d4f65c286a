#pragma once
// Reports printed on paper: the page setup stored under "report page setup" (asked for once when
// none), the print dialog once per job, each later document on a new sheet. One object serves
// one print job.
#include "templates/ReportTemplate.h"

class PaperReportTemplate : public ReportTemplate {
public:
  // Releases the printer surface; the job prints once no one else holds it.
  void EndJob() override;
  using ReportTemplate::NewReport;
  bool NewReport(std::unique_ptr<Record> rows) override;
  // Ends the job without printing anything; true when nothing was sent (see
  // platform::PrinterGraphics::Abort).
  bool AbortJob();

  // Cleared by the first document that reaches the printer.
  bool BeginningOfJob = true;
};
