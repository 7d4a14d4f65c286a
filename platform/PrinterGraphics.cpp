#include "platform/PrinterGraphics.h"

#include <QFile>
#include <algorithm>

#include <algorithm>

namespace platform {

PrinterGraphics::PrinterGraphics(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
  const QRectF printable = printer_->pageLayout().paintRect(QPageLayout::Point);
  Begin(*printer_, printer_->resolution() / 72.0, printable.size());
  toDevice_ = painter_.worldTransform();
}

QSizeF PrinterGraphics::PaperSize() const { return printer_->pageLayout().fullRect(QPageLayout::Point).size(); }

PrinterGraphics::Fit PrinterGraphics::FitOf(QSizeF page, QSizeF paper, QSizeF printable) {
  Fit fit;
  // Half a point of slack: sizes stored in whole points round the paper's own.
  constexpr double kSlack = 0.5;
  if (page.isEmpty() || paper.isEmpty()) return fit;
  if (page.width() <= paper.width() + kSlack && page.height() <= paper.height() + kSlack) return fit;
  fit.turned = page.width() != page.height() && (page.width() > page.height()) != (paper.width() > paper.height());
  const QSizeF upright = fit.turned ? page.transposed() : page;
  // A page that must be fitted goes within the printable area, which the printer reaches.
  const QSizeF room = printable.isEmpty() ? paper : printable;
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
    if (fit.turned) onPaper = QTransform(0, -1, 1, 0, 0, page.width());
    onPaper *= QTransform::fromScale(fit.scale, fit.scale);
    onPaper *= QTransform::fromTranslate(margin.x(), margin.y());
    place = QTransform::fromTranslate(-corner.x(), -corner.y()) * onPaper;
  }
  painter_.setWorldTransform(place * toDevice_);
  return fit;
}

PrinterGraphics::~PrinterGraphics() {
  if (painter_.isActive()) painter_.end();
}

bool PrinterGraphics::NextPage() {
  breakPending_ = false;
  return painter_.isActive() && printer_->newPage();
}

bool PrinterGraphics::StartDocumentPage() { return breakPending_ ? NextPage() : painter_.isActive(); }

int PrinterGraphics::FromPage() const {
  return printer_->printRange() == QPrinter::PageRange ? printer_->fromPage() : 0;
}

int PrinterGraphics::ToPage() const { return printer_->printRange() == QPrinter::PageRange ? printer_->toPage() : 0; }

int PrinterGraphics::CopiesToDraw() const {
  return printer_->supportsMultipleCopies() ? 1 : std::max(1, printer_->copyCount());
}

bool PrinterGraphics::Abort() {
  if (!painter_.isActive()) return aborted_;
  const QString file = printer_->outputFileName();
  aborted_ = printer_->abort();
  painter_.end();
  if (!aborted_ && !file.isEmpty()) aborted_ = QFile::remove(file) || !QFile::exists(file);
  return aborted_;
}

}  // namespace platform
