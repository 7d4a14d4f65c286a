/*
 * Carries a document from stored page setup to printer surface and hands back, in words, how its
 * page was made to fit. The caller owns the surface, the setup and the first-document flag and
 * passes them in again for each document, so nothing is remembered here between calls.
 * JobPageSetup has to run first, since opening the printer and fitting the page both read its
 * result; FitToPaper then needs the surface that StartPaperDocument opened.
 */
#include "templates/outputs/OutputSurfaces.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/PrintServices.h"
#include "platform/PrinterGraphics.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace OutputSurfaces {

std::shared_ptr<platform::PrinterSetup> JobPageSetup(std::shared_ptr<platform::PrinterSetup> current,
                                                     const QString& key, bool askUser) {
  if (current) return current;
  auto setup = std::make_shared<platform::PrinterSetup>();
  const QString stored = SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(key) : QString();
  // A text we cannot read counts as no setting: the user is asked again rather than printing
  // on a layout nobody chose.
  if (!stored.isEmpty() && setup->SetSetupString(stored)) return setup;
  // The dialog edits the setup in place, so without a preference store the confirmed choice still
  // serves this job; it is just not kept.
  if (askUser && platform::PageSetupService::Current().ShowPageSetup(*setup) && SharedLibrary::Pref) {
    SharedLibrary::Pref->UpdatePreference(key, setup->SetupString());
    // A confirmed page setup is saved at once, not at the business's close.
    SharedLibrary::Pref->SavePreferences();
  }
  return setup;
}

bool StartPaperDocument(std::shared_ptr<platform::Graphics>& surface, platform::PrinterSetup& setup,
                        bool& beginningOfJob) {
  if (!surface) {
    std::shared_ptr<platform::PrinterGraphics> printer = platform::PrintService::Current().OpenPrinter(setup);
    if (!printer) return false;
    surface = std::move(printer);
  }
  if (beginningOfJob) {
    // Cleared only once a printer is open, so a cancelled print dialog leaves the next attempt
    // still counting as the job's first document.
    beginningOfJob = false;
  } else if (auto printer = std::dynamic_pointer_cast<platform::PrinterGraphics>(surface)) {
    printer->BreakBeforeNextDocument();
  }
  return true;
}

namespace {

QString Sentence(const platform::PrinterGraphics::Fit& fit, int width, int height, QSizeF paper) {
  if (!fit.Changed()) return {};
  const QLocale locale;
  QString how;
  if (fit.turned) how = QStringLiteral("turned a quarter");
  if (fit.scale < 1) {
    // A scale of 0.996 reads "at 99%", and the lower bound keeps 0.004 from reading "at 0%".
    if (!how.isEmpty()) how += QStringLiteral(" and ");
    // Rounded down, so "100%" is never said of a page that was shrunk.
    how += QStringLiteral("at %1% of its size").arg(std::max(1, int(std::floor(fit.scale * 100))));
  }
  return QStringLiteral("The template's page (%1 by %2 points) is larger than the paper (%3 by %4 points): it is "
                        "printed %5 to fit.")
      .arg(locale.toString(width), locale.toString(height), locale.toString(qRound(paper.width())),
           locale.toString(qRound(paper.height())), how);
}

}  // namespace

QString FitToPaper(const std::shared_ptr<platform::Graphics>& surface, const platform::PrinterSetup& setup, int width,
                   int height, double* scale) {
  // Set before the surface is looked at, so a caller whose surface is no printer still gets a
  // usable 1.
  if (scale) *scale = 1;
  auto printer = std::dynamic_pointer_cast<platform::PrinterGraphics>(surface);
  if (!printer) return {};
  const platform::PrinterGraphics::Fit fit =
      printer->FitPage(QSizeF(width, height), QPointF(setup.PageLeft(), setup.PageTop()));
  if (scale) *scale = std::min(1.0, fit.scale);
  return Sentence(fit, width, height, printer->PaperSize());
}

QString FitSentence(int width, int height, const platform::PrinterSetup& setup, double* scale) {
  const QSizeF paper(setup.PageWidth(), setup.PageHeight());
  const platform::PrinterGraphics::Fit fit =
      platform::PrinterGraphics::FitOf(QSizeF(width, height), paper, QSizeF(setup.Width(), setup.Height()));
  if (scale) *scale = std::min(1.0, fit.scale);
  return Sentence(fit, width, height, paper);
}

bool AbortPaperJob(std::shared_ptr<platform::Graphics>& surface) {
  // With no surface, or one that is no printer, nothing can have been sent, so the answer stays
  // true.
  bool nothingSent = true;
  if (auto printer = std::dynamic_pointer_cast<platform::PrinterGraphics>(surface)) nothingSent = printer->Abort();
  surface.reset();
  return nothingSent;
}

}  // namespace OutputSurfaces
