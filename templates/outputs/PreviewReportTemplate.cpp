#include "templates/outputs/PreviewReportTemplate.h"

#include "templates/outputs/OutputSurfaces.h"

bool PreviewReportTemplate::NewReport(std::unique_ptr<Record> rows) {
  PageSetup = OutputSurfaces::JobPageSetup(PageSetup, OutputSurfaces::ReportPageSetupKey, false);
  // The picture's origin is moved so the page lands where paper puts it.
  if (!AddPreviewPage()) return false;
  PrintFlg = true;
  PreviewFlg = true;
  // The preview shows the template's page; how paper will hold it is told before printing.
  NoteOnPaper(OutputSurfaces::FitSentence(attWidth + attLeftMargin + attRightMargin,
                                          attHeight + attTopMargin + attBottomMargin, *PageSetup, &PaperScale));
  return ReportTemplate::NewReport(std::move(rows));
}

void PreviewReportTemplate::EndJob() { EndPreviewPages(); }
