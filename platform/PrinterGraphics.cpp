/*
 * Draws a print job into a temporary PDF and hands that over once, to a file or a print queue. The
 * constructor settles the destination and starts the painter; documents then begin with
 * StartDocumentPage, go on with NextPage, and may have their pages fitted to the paper. Finish, or
 * the destructor when nobody finished or aborted, goes through Deliver, which closes the PDF,
 * checks it and sends it. The stored answer marks the job as over, so later calls neither send it
 * again nor change its outcome.
 */
#include "platform/PrinterGraphics.h"

#include "platform/EventLoop.h"
#include "platform/PrintGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QPdfWriter>
#include <QPrintEngine>
#include <algorithm>

namespace platform {

namespace {

// Where Qt's print dialog keeps the print system's own options of the job (pages per sheet,
// the page set, the pages a print system picks itself), as name and value after each other.
constexpr auto kPrintSystemOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// An empty list when there is no print engine; callers then find no options.
QStringList PrintSystemOptions(const QPrinter& printer) {
  return printer.printEngine() ? printer.printEngine()->property(kPrintSystemOptions).toStringList() : QStringList();
}

QString OptionValue(const QStringList& options, const char* name) {
  // Steps over name and value pairs; the bound leaves out a last name that has no value.
  for (int i = 0; i + 1 < options.size(); i += 2) {
    if (options[i] == QLatin1String(name)) return options[i + 1];
  }
  return {};
}

// The job's options as the print system reads them: the paper, the copies it makes, the sides,
// the orientation, then what the dialog chose of its own.
JobOptions JobOptionsOf(const QPrinter& printer) {
  JobOptions options;
  const QPageLayout layout = printer.pageLayout();
  options.emplace_back("media", layout.pageSize().key().toUtf8());
  // Only for a printer that makes the copies itself. For others CopiesToDraw has the pages drawn
  // repeatedly, and asking for both would turn 3 copies into 9.
  if (printer.supportsMultipleCopies() && printer.copyCount() > 1) {
    options.emplace_back("copies", QByteArray::number(printer.copyCount()));
    if (printer.collateCopies()) options.emplace_back("Collate", "True");
  }
  const bool portrait = layout.orientation() == QPageLayout::Portrait;
  switch (printer.duplex()) {
    case QPrinter::DuplexNone: options.emplace_back("sides", "one-sided"); break;
    case QPrinter::DuplexAuto:
      options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
      break;
    case QPrinter::DuplexLongSide: options.emplace_back("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: options.emplace_back("sides", "two-sided-short-edge"); break;
  }
  if (!portrait) options.emplace_back("landscape", "");
  // The pages are drawn in colour; the printer makes them grey.
  if (printer.colorMode() == QPrinter::GrayScale) options.emplace_back("print-color-mode", "monochrome");
  const QStringList own = PrintSystemOptions(printer);
  // Added last on purpose of order: SendToQueue keeps the last value of a repeated name, so the
  // dialog's own options override those set above.
  for (int i = 0; i + 1 < own.size(); i += 2) options.emplace_back(own[i].toUtf8(), own[i + 1].toUtf8());
  return options;
}

}  // namespace

PrinterGraphics::PrinterGraphics(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
  if (printer_->outputFormat() == QPrinter::PdfFormat || !printer_->outputFileName().isEmpty()) {
    file_ = printer_->outputFileName();
  } else {
    queue_ = printer_->printerName();
    options_ = JobOptionsOf(*printer_);
  }
  title_ = printer_->docName().isEmpty() ? QCoreApplication::applicationName() : printer_->docName();
  // With no destination the painter is not started, so IsOpen stays false and Deliver answers that
  // printing could not start.
  if (file_.isEmpty() && queue_.isEmpty()) return;
  spool_.setFileTemplate(QDir::tempPath() + QStringLiteral("/tabrix-print-XXXXXX.pdf"));
  if (!spool_.open()) return;
  writer_ = std::make_unique<QPdfWriter>(&spool_);
  // Layout and resolution must be set before Begin starts the first page, or that page would not
  // have them.
  writer_->setPageLayout(printer_->pageLayout());
  writer_->setResolution(printer_->resolution());
  writer_->setTitle(title_);
  writer_->setCreator(printer_->creator());
  const QRectF printable = printer_->pageLayout().paintRect(QPageLayout::Point);
  // Points are 1/72 inch, so at 1200 dots per inch one point is about 16.67 device units.
  Begin(*writer_, writer_->resolution() / 72.0, printable.size());
  // Kept from before any fit, so that FitPage starts from it each time and fits do not pile up.
  toDevice_ = painter_.worldTransform();
}

QSizeF PrinterGraphics::PaperSize() const { return printer_->pageLayout().fullRect(QPageLayout::Point).size(); }

PrinterGraphics::Fit PrinterGraphics::FitOf(QSizeF page, QSizeF paper, QSizeF printable) {
  Fit fit;
  // Half a point of slack: sizes stored in whole points round the paper's own.
  constexpr double kSlack = 0.5;
  if (page.isEmpty() || paper.isEmpty()) return fit;
  if (page.width() <= paper.width() + kSlack && page.height() <= paper.height() + kSlack) return fit;
  // A square page is not turned, as that would gain nothing. A page 842 by 595 on paper 595 by 842
  // is wide where the paper is tall, so it is.
  fit.turned = page.width() != page.height() && (page.width() > page.height()) != (paper.width() > paper.height());
  const QSizeF upright = fit.turned ? page.transposed() : page;
  // A page that must be fitted goes within the printable area, which the printer reaches.
  const QSizeF room = printable.isEmpty() ? paper : printable;
  // That page, upright 595 by 842, in a printable area of 559 by 806 gets the smaller of 0.940 and
  // 0.957, so both sides fit. The 1.0 keeps a page from being enlarged.
  fit.scale = std::min({1.0, room.width() / upright.width(), room.height() / upright.height()});
  return fit;
}

PrinterGraphics::Fit PrinterGraphics::FitPage(QSizeF page, QPointF corner) {
  if (!painter_.isActive()) return {};
  const QRectF printable = printer_->pageLayout().paintRect(QPageLayout::Point);
  const Fit fit = FitOf(page, PaperSize(), printable.size());
  QTransform place;
  if (fit.Changed()) {
    const QSizeF upright = fit.turned ? page.transposed() : page;
    // From the page's corner: turned a quarter, then shrunk and centred on the printable area.
    const QPointF margin((printable.width() - upright.width() * fit.scale) / 2,
                         (printable.height() - upright.height() * fit.scale) / 2);
    QTransform onPaper;
    // Maps (x, y) to (y, width - x), a quarter turn counterclockwise. The added width keeps the
    // result on the paper: for a page 842 wide, its corner (0, 0) goes to (0, 842) and (842, 0) to
    // (0, 0).
    if (fit.turned) onPaper = QTransform(0, -1, 1, 0, 0, page.width());
    onPaper *= QTransform::fromScale(fit.scale, fit.scale);
    onPaper *= QTransform::fromTranslate(margin.x(), margin.y());
    // Qt applies the left factor first: the page's corner is moved to the origin before the turn
    // and the shrinking, which both work from there.
    place = QTransform::fromTranslate(-corner.x(), -corner.y()) * onPaper;
  }
  // For a page that fits, place is the identity, so this also takes back the fit of an earlier
  // page.
  painter_.setWorldTransform(place * toDevice_);
  return fit;
}

PrinterGraphics::~PrinterGraphics() {
  // Handed over in place: a destructor lets no other handler run.
  if (!answer_ && !aborted_) Deliver(false);
  if (painter_.isActive()) painter_.end();
}

bool PrinterGraphics::NextPage() {
  // A page started here also serves as the pending break; left set, it would add a blank page
  // before the next document.
  breakPending_ = false;
  // The painter is tested first because writer_ is null when the job did not open or is over.
  if (!painter_.isActive() || !writer_->newPage()) return false;
  ++pagesStarted_;
  sheetInUse_ = true;
  return true;
}

bool PrinterGraphics::StartDocumentPage() {
  if (!painter_.isActive()) return false;
  if (breakPending_) {
    breakPending_ = false;
    // The first document draws on the sheet that is already there; one after a break gets a new
    // sheet only if something was drawn. A skipped document does not come here, so its break waits
    // for the next one that draws.
    if (sheetInUse_ && !NextPage()) return false;
  }
  sheetInUse_ = true;
  ++documentsDrawn_;
  return true;
}

int PrinterGraphics::FromPage() const {
  return printer_->printRange() == QPrinter::PageRange ? printer_->fromPage() : 0;
}

int PrinterGraphics::ToPage() const { return printer_->printRange() == QPrinter::PageRange ? printer_->toPage() : 0; }

int PrinterGraphics::CopiesToDraw() const {
  // The counterpart of the "copies" option: 1 when the printer multiplies the document itself,
  // otherwise the full count, and at least 1.
  return printer_->supportsMultipleCopies() ? 1 : std::max(1, printer_->copyCount());
}

QString PrinterGraphics::PartChosen() const {
  QStringList parts;
  const int from = FromPage(), to = ToPage();
  if (from > 0 || to > 0) {
    parts << (from == to ? QStringLiteral("page %1").arg(from) : QStringLiteral("pages %1 to %2").arg(from).arg(to));
  }
  const QStringList own = PrintSystemOptions(*printer_);
  QString set = OptionValue(own, "page-set").toLower();
  // The dialog counts the page set from the first page of a range; said as the person chose it.
  if (from > 0 && from % 2 == 0) set = set == QLatin1String("odd") ? QStringLiteral("even") : set == QLatin1String("even") ? QStringLiteral("odd") : set;
  // For pages 2 to 5 with the set "odd", the first and third of the range are pages 2 and 4, so
  // the text reads "pages 2 to 5 and the even pages".
  if (set == QLatin1String("odd") || set == QLatin1String("even")) parts << QStringLiteral("the %1 pages").arg(set);
  if (const QString ranges = OptionValue(own, "page-ranges"); !ranges.isEmpty()) parts << QStringLiteral("pages ") + ranges;
  return parts.join(QStringLiteral(" and "));
}

QString PrinterGraphics::Destination() const { return file_.isEmpty() ? queue_ : file_; }

JobAnswer PrinterGraphics::Finish() { return Deliver(true); }

JobAnswer PrinterGraphics::Deliver(bool besideEventLoop) {
  if (answer_) return *answer_;
  JobAnswer answer;
  const bool begun = painter_.isActive();
  // The painter ends before its writer is destroyed, and both before the spool is checked: only
  // then has the PDF been written to its end.
  if (begun) painter_.end();
  writer_.reset();
  if (aborted_ || !begun) {
    answer.reason = QStringLiteral("printing on \"%1\" could not start").arg(Destination());
  } else if (documentsSkipped_ > 0 && documentsDrawn_ == 0 && pagesStarted_ == 0) {
    answer = {JobAnswer::Outcome::NothingToPrint, QStringLiteral("no page of it was chosen in the print dialog")};
  } else if (!spool_.flush() || spool_.error() != QFileDevice::NoError || spool_.size() != spool_.pos()) {
    // Pages the disk did not take are pages missing from the job.
    answer.reason = QStringLiteral("the pages could not be made in \"%1\" (%2)")
                        .arg(QDir::toNativeSeparators(QDir::tempPath()),
                             spool_.error() != QFileDevice::NoError ? spool_.errorString()
                                                                    : QStringLiteral("the disk did not take all of them"));
  } else if (const QString why = file_.isEmpty() ? QString() : WhyNotPrintInto(file_); !why.isEmpty()) {
    answer.reason = why;
  } else {
    const auto deliver = [&] {
      answer = file_.isEmpty() ? SendToQueue(spool_, queue_, title_, options_) : WriteIntoFile(spool_, file_);
    };
    if (besideEventLoop) {
      RunBesideEventLoop(deliver);
    } else {
      deliver();
    }
  }
  spool_.remove();
  // Remembered whatever the outcome, so a refused job is not tried again by a second Finish or by
  // the destructor.
  answer_ = answer;
  return answer;
}

bool PrinterGraphics::Abort() {
  // After delivery nothing can be called back: true for a refused or empty job, false when it was
  // handed over or its fate is unknown.
  if (answer_) return answer_->outcome == JobAnswer::Outcome::Refused || answer_->outcome == JobAnswer::Outcome::NothingToPrint;
  aborted_ = true;
  if (painter_.isActive()) painter_.end();
  writer_.reset();
  spool_.remove();
  // Makes a later Finish return this refusal and keeps the destructor from delivering.
  answer_ = JobAnswer{JobAnswer::Outcome::Refused, QStringLiteral("the job was dropped")};
  return true;
}

}  // namespace platform
