#pragma once
// The page-setup and print dialogs, replaceable so that tests can script the user's answer and
// print into a PDF file of their own.
#include "platform/PrinterGraphics.h"
#include "platform/PrinterSetup.h"

#include <QString>
#include <memory>

class QPrintDialog;

namespace platform {

class PageSetupService {
public:
  virtual ~PageSetupService() = default;
  // Shows the page setup dialog for the setup; true, with the setup changed, on confirm.
  virtual bool ShowPageSetup(PrinterSetup& setup) = 0;

  static PageSetupService& Current();
  // Installs a service; an empty pointer restores the default one. Returns the previous service.
  static std::shared_ptr<PageSetupService> Install(std::shared_ptr<PageSetupService> service);
};

// The default: Qt's page setup dialog, without a parent window.
class DialogPageSetupService : public PageSetupService {
public:
  bool ShowPageSetup(PrinterSetup& setup) override;
};

class PrintService {
public:
  virtual ~PrintService() = default;
  // Shows the print dialog for a job on the setup; the surface of the chosen printer, with the
  // setup changed to what the user chose, or none when the user cancelled.
  virtual std::shared_ptr<PrinterGraphics> OpenPrinter(PrinterSetup& setup) = 0;

  static PrintService& Current();
  static std::shared_ptr<PrintService> Install(std::shared_ptr<PrintService> service);
};

// The default: Qt's print dialog, without a parent window.
class DialogPrintService : public PrintService {
public:
  std::shared_ptr<PrinterGraphics> OpenPrinter(PrinterSetup& setup) override;

protected:
  // Runs the dialog; its result. Tests answer the real dialog here, as a person would.
  virtual int Exec(QPrintDialog& dialog);
};

// For tests: answers the page setup dialog with a fixed choice.
class ScriptedPageSetupService : public PageSetupService {
public:
  bool ShowPageSetup(PrinterSetup& setup) override;
  bool Confirm = true;
  QString ChosenSetup;  // a SetupString applied on confirm; "" keeps the setup
  int Shown = 0;
};

// For tests: every job prints, without a dialog, into the PDF file named here; Cancel makes the
// "dialog" answer none.
class PdfFilePrintService : public PrintService {
public:
  explicit PdfFilePrintService(QString path) : Path(std::move(path)) {}
  std::shared_ptr<PrinterGraphics> OpenPrinter(PrinterSetup& setup) override;
  QString Path;
  bool Cancel = false;
  int Opened = 0;
  // The dialog's choices: a page range (0 to 0 for all pages), copies and their collation.
  int FromPage = 0;
  int ToPage = 0;
  int Copies = 1;
  bool Collate = true;
};

}  // namespace platform
