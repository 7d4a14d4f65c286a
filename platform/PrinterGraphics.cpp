#include "platform/PrinterGraphics.h"

namespace platform {

PrinterGraphics::PrinterGraphics(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
  const QRectF printable = printer_->pageLayout().paintRect(QPageLayout::Point);
  Begin(*printer_, printer_->resolution() / 72.0, printable.size());
}

PrinterGraphics::~PrinterGraphics() {
  if (painter_.isActive()) painter_.end();
}

bool PrinterGraphics::NextPage() { return painter_.isActive() && printer_->newPage(); }

void PrinterGraphics::Abort() {
  if (!painter_.isActive()) return;
  printer_->abort();
  painter_.end();
}

}  // namespace platform
