#include "platform/PrinterGraphics.h"

#include <QFile>
#include <algorithm>

namespace platform {

PrinterGraphics::PrinterGraphics(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
  const QRectF printable = printer_->pageLayout().paintRect(QPageLayout::Point);
  Begin(*printer_, printer_->resolution() / 72.0, printable.size());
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
