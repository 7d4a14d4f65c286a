/*
 * Prints reports on one printer surface held for the whole job, readying setup, surface and fit
 * before the base class takes the rows.
 */
#include "templates/outputs/PaperReportTemplate.h"

#include "templates/outputs/OutputSurfaces.h"

void PaperReportTemplate::EndJob() { g.reset(); }

bool PaperReportTemplate::AbortJob() { return OutputSurfaces::AbortPaperJob(g); }

bool PaperReportTemplate::NewReport(std::unique_ptr<Record> rows) {
  PageSetup = OutputSurfaces::JobPageSetup(PageSetup, OutputSurfaces::ReportPageSetupKey, true);
  if (!OutputSurfaces::StartPaperDocument(g, *PageSetup, BeginningOfJob)) return false;
  // The height includes both margins: 720 with 18 above and 54 below asks for 792 points.
  NoteOnPaper(OutputSurfaces::FitToPaper(g, *PageSetup, attWidth + attLeftMargin + attRightMargin,
                                         attHeight + attTopMargin + attBottomMargin, &PaperScale));
  PrintFlg = true;
  return ReportTemplate::NewReport(std::move(rows));
}
