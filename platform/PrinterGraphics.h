#pragma once
// The drawing surface of a print job: each page is drawn in points from the printable area's
// corner. Holders share it (the credit-card report prints on the invoice run's surface). The
// pages are drawn into a PDF of the job's own, and only Finish hands that over (into the file
// or to the print system) and tells what became of it; a job dropped before leaves nothing.
#include "platform/Graphics.h"
#include "platform/PrintDelivery.h"

#include <QPrinter>
#include <QTemporaryFile>
#include <memory>
#include <optional>

class QPdfWriter;

namespace platform {

class PrinterGraphics : public Graphics {
public:
  // Starts the job for the printer the print dialog set up; IsOpen tells whether it could.
  explicit PrinterGraphics(std::unique_ptr<QPrinter> printer);
  // Hands over a job nobody finished or dropped.
  ~PrinterGraphics() override;

  bool IsOpen() const { return painter_.isActive(); }
  // Ends the page and starts the next; false when the job cannot go on.
  bool NextPage();
  // A document that follows another starts on a new page, but only once it draws one: a
  // document none of whose pages the person chose leaves no blank page behind.
  void BreakBeforeNextDocument() { breakPending_ = true; }
  // The page a document's first chosen page is drawn on: a new one after an earlier document.
  bool StartDocumentPage();
  // A document none of whose pages was chosen: a job of nothing else sends nothing.
  void SkipDocument() { ++documentsSkipped_; }

  // What the person chose in the print dialog: the pages of each document (1-based, 0 for
  // all) and the copies this program draws itself (a printer that makes copies gets the
  // document once), collated or page by page.
  int FromPage() const;
  int ToPage() const;
  int CopiesToDraw() const;
  bool Collate() const { return printer_->collateCopies(); }
  // The part of each document the dialog chose when it is not every page ("pages 2 to 3",
  // "the odd pages"), in words; empty when every page prints.
  QString PartChosen() const;
  // The file or the printer the job goes to.
  QString Destination() const;

  // Ends the job and hands it over, waiting beside the event loop for the file or the print
  // system: what became of it. Once; a later call gives the same answer.
  JobAnswer Finish();
  // Drops the job: nothing more is drawn and nothing of it goes out. True when nothing was
  // sent (false only after Finish handed it over).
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
  JobAnswer Deliver(bool besideEventLoop);

  std::unique_ptr<QPrinter> printer_;
  // Where the job goes: the file chosen, else the print system's queue.
  QString file_;
  QString queue_;
  JobOptions options_;
  QString title_;
  // The job's PDF until it is handed over.
  QTemporaryFile spool_;
  std::unique_ptr<QPdfWriter> writer_;
  std::optional<JobAnswer> answer_;
  bool aborted_ = false;
  bool breakPending_ = false;
  // Whether the current sheet holds a page (the first one is empty until a document draws).
  bool sheetInUse_ = false;
  int documentsDrawn_ = 0;
  int documentsSkipped_ = 0;
  int pagesStarted_ = 0;
  // The transform from points to the printer's units, before any fit.
  QTransform toDevice_;
};

}  // namespace platform
