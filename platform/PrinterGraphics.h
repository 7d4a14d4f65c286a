#pragma once
// The drawing surface of a print job: each page is drawn in points from the printable area's
// corner. Holders share it (the credit-card report prints on the invoice run's surface); the
// job is sent when the last holder lets go, unless it was aborted.
#include "platform/Graphics.h"

#include <QPrinter>
#include <memory>

namespace platform {

class PrinterGraphics : public Graphics {
public:
  // Starts the job on the printer; IsOpen tells whether the printer took it.
  explicit PrinterGraphics(std::unique_ptr<QPrinter> printer);
  // Sends the job.
  ~PrinterGraphics() override;

  bool IsOpen() const { return painter_.isActive(); }
  // Ends the page and starts the next; false when the printer refused.
  bool NextPage();
  // A document that follows another starts on a new page, but only once it draws one: a
  // document none of whose pages the person chose leaves no blank page behind.
  void BreakBeforeNextDocument() { breakPending_ = true; }
  // The page a document's first chosen page is drawn on: a new one after an earlier document.
  bool StartDocumentPage();

  // What the person chose in the print dialog: the pages of each document (1-based, 0 for
  // all) and the copies this program draws itself (a printer that makes copies gets the
  // document once), collated or page by page.
  int FromPage() const;
  int ToPage() const;
  int CopiesToDraw() const;
  bool Collate() const { return printer_->collateCopies(); }
  // Drops the job: nothing more is drawn. True when nothing is sent: a job printed into a file
  // leaves no file. Qt cannot withdraw a job from a system printer (CUPS) once begun: that
  // job is ended with what was drawn and the answer is false, so the caller can tell the user.
  bool Abort();
  QPrinter& Printer() { return *printer_; }

  // How a page larger than the paper is put on it, as a print program does: turned a quarter
  // when its orientation is the paper's other one, then shrunk to the printable area and
  // centred on it.
  struct Fit {
    bool turned = false;
    double scale = 1;
    bool Changed() const { return turned || scale < 1; }
  };
  // How a page of that size goes on a paper of that size with that printable area.
  static Fit FitOf(QSizeF page, QSizeF paper, QSizeF printable);
  // Fits a page of that size (in points, its corner at `corner` of the drawing origin, as the
  // caller places it) to this printer's paper, for the pages drawn from now on; a page that
  // fits the paper is drawn as it is.
  Fit FitPage(QSizeF page, QPointF corner);
  // The paper as oriented, in points.
  QSizeF PaperSize() const;

private:
  std::unique_ptr<QPrinter> printer_;
  bool aborted_ = false;
  bool breakPending_ = false;
  // The transform from points to the printer's units, before any fit.
  QTransform toDevice_;
};

}  // namespace platform
