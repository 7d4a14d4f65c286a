#pragma once
// What the paper and preview outputs do alike at the start of a document: find the job's page
// setup, and on paper open the printer once per job and start each later document on a new sheet.
#include "platform/Graphics.h"
#include "platform/PrinterSetup.h"

#include <QString>
#include <memory>

namespace OutputSurfaces {

// The setting that keeps each kind's page setup.
inline const QString InvoicePageSetupKey = QStringLiteral("invoice page setup");
inline const QString ReportPageSetupKey = QStringLiteral("report page setup");

// The job's page setup: the current one when set; otherwise the one stored under the key. When
// nothing readable is stored, paper (askUser) shows the page setup dialog and stores what the
// user confirms; a cancel, and a preview, go on with the default page setup.
std::shared_ptr<platform::PrinterSetup> JobPageSetup(std::shared_ptr<platform::PrinterSetup> current,
                                                     const QString& key, bool askUser);

// Opens the printer through the print dialog when there is no surface yet (false, with nothing
// changed, when the user cancels), then moves every document after the first to a new sheet.
bool StartPaperDocument(std::shared_ptr<platform::Graphics>& surface, platform::PrinterSetup& setup,
                        bool& beginningOfJob);

// Fits the template's page (width by height points, its corner where the setup's page-left and
// page-top offsets put it) to the paper of the printer surface, for the document begun; the
// sentence that tells the person how it was printed, or "" when the page fits as it is. scale,
// when given, takes the size the page is printed at (1 when it is not shrunk).
QString FitToPaper(const std::shared_ptr<platform::Graphics>& surface, const platform::PrinterSetup& setup, int width,
                   int height, double* scale = nullptr);

// The same sentence (and scale) for a page of that size on the setup's paper, told before
// printing (the preview).
QString FitSentence(int width, int height, const platform::PrinterSetup& setup, double* scale = nullptr);

// Drops the paper job's surface so that nothing of it prints; true when nothing was sent.
bool AbortPaperJob(std::shared_ptr<platform::Graphics>& surface);

}  // namespace OutputSurfaces
