#pragma once
// A page setup: the paper, its orientation, the margins and the printer. Its state travels as
// one text of our own (SetupString), which the settings store keeps, so the page setup chosen
// once is used for every later print.
#include <QPageLayout>
#include <QString>

class QPrinter;

namespace platform {

class PrinterSetup {
public:
  // The default printer's layout, or Letter portrait with 18-point margins without a printer.
  PrinterSetup();

  QString PrinterName;
  // Paper size, orientation and margins, in points.
  QPageLayout Layout;

  // The paper as oriented.
  double PageWidth() const;
  double PageHeight() const;
  // The printable area: the paper less the margins.
  double Width() const;
  double Height() const;
  // The paper's edges relative to the drawing origin, which is the printable area's corner.
  double PageLeft() const;
  double PageTop() const;

  // "tabrix-page-setup 1;printer=" + percent-encoded name + ";size=" + Qt page size key or
  // "custom:" W "x" H + ";orientation=portrait" or "landscape" + ";margins=" L "," T "," R ","
  // B, lengths in points with at most two decimals.
  QString SetupString() const;
  // Takes a text made by SetupString. A text that does not read back exactly so leaves the
  // defaults and answers false; callers treat it like an empty setting.
  bool SetSetupString(const QString& text);

  // The setup onto a printer, and back from it after a dialog.
  void ApplyTo(QPrinter& printer) const;
  void TakeFrom(const QPrinter& printer);
};

}  // namespace platform
