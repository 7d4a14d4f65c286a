#pragma once
// The Generate Invoices window: on its first tab the customers to bill (a filter fills the
// available list, the user moves customers into the list to bill and may switch their billing
// method for this run), on its second the options of the run, each stored in the settings the
// moment it changes, on its third the library of invoice templates. A status page below the
// tabs holds the page setup and preview buttons, and the progress of a run.
#include "mail/EmailMessage.h"
#include "platform/PrintDelivery.h"
#include "records/InvoiceRunJournal.h"
#include "ui_GenerateInvoices.h"

#include "frame/MyWindow.h"
#include "frame/Openers.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class Customer;
class EmailInvoiceTemplate;
class Entry;
class EntrySupport;
class Invoice;
class InvoiceTemplate;
class PaperInvoiceTemplate;
class PaperReportTemplate;
class PreviewInvoiceTemplate;
class Project;
class QMenu;
class TemplateFolderList;
class ViewerBase;
namespace platform {
class Graphics;
class PrinterSetup;
}  // namespace platform

class GenerateInvoices : public MyWindow {
  Q_OBJECT
public:
  // The window the viewer opens: the customer filter from "gi customer filter", the caption
  // "Generate", the remembered template and the options are applied by SetUp.
  explicit GenerateInvoices(Openers::Caller viewer);
  // Regenerate mode: the stored invoice with that number, printed or mailed again under its
  // own number; SetUp loads it (a window whose invoice is gone is never shown).
  explicit GenerateInvoices(int invoiceNumber);
  ~GenerateInvoices() override;

  bool SetUp() override;

  // The viewer that opened the window; none once that viewer has closed.
  QPointer<ViewerBase> CallingViewer;
  // The stored invoice being printed again; none for a normal run.
  std::shared_ptr<Invoice> RegenInvoice;
  // What the current run or preview built, in the order built.
  std::vector<std::shared_ptr<Invoice>> NewInvoices;
  std::vector<std::shared_ptr<Entry>> NewEntries;

  // The run's template per destination, each from its preparation to the end of its job.
  std::shared_ptr<PaperInvoiceTemplate> TemplatePaper;
  std::shared_ptr<EmailInvoiceTemplate> TemplateEmail;
  std::shared_ptr<PreviewInvoiceTemplate> TemplatePreview;

  // The run: the checks before a run or preview, with their own messages.
  bool PreformChecks();
  // Loads the selected template file for one destination, or shows why not.
  void PrepareTemplatePaper();
  void PrepareTemplateEmail();
  void PrepareTemplatePreview();
  // One step of the status page.
  void UpdateProgress(const QString& text);
  // Builds and renders the invoices of one destination ("PAPER", "EMAIL", or "PREVIEW" for
  // every row); false once the template refused an invoice.
  bool CreateInvoices(const QString& outputType, InvoiceTemplate* invoiceTemplate);
  // Records the invoice for storing, settles an auto-billed one by card, skips a zero total
  // when asked and renders the customer's copies; false when the template refused it. In a
  // run the rendering waits until the run's invoices are stored (see RenderInvoice).
  bool ProcessInvoice(const std::shared_ptr<Invoice>& invoice, InvoiceTemplate* invoiceTemplate);
  // The customer's copies of the invoice on the template: the number of copies rendered, 0
  // for a zero total left out, -1 when the template refused the invoice, kRenderCancelled when
  // Ctrl+"." ended its layout or drawing (the copy cut short does not go out).
  static constexpr int kRenderCancelled = -2;
  // ... and kRenderNoFont when this computer has no font to draw it with.
  static constexpr int kRenderNoFont = -3;
  int RenderInvoice(const std::shared_ptr<Invoice>& invoice, InvoiceTemplate* invoiceTemplate);
  // The destination of a billing method: "PAPER" (also the older stored "PRINT"), "EMAIL", or
  // empty for any other value, which the run does not bill.
  static QString Destination(const QString& billingMethod);

  // Printing after a run. The credit-card payment report lists the run's auto-billed invoices
  // with their card data, on the paper invoices' surface and page setup when given (the report
  // then continues that job on a new page), else as a job of its own; TemplateCreditReport
  // holds its renderer until the run ends and clears it. Envelopes and address labels go to
  // the customers of lstCustomersToPrint.
  std::shared_ptr<PaperReportTemplate> TemplateCreditReport;
  // True when the report was produced whole, or the run had no auto-billed invoice.
  virtual bool CreateInvoiceCreditReport(std::shared_ptr<platform::Graphics> graphics,
                                         std::shared_ptr<platform::PrinterSetup> pageSetup);
  void PrepareTemplateCreditReport();
  virtual void PrintEnvelopes();
  virtual void PrintLabels();

  // Rebuilds the template list from the disk and selects the template with that id (the
  // template editor calls it by name when it closes).
  Q_INVOKABLE void LoadInvoiceTemplates(const QString& templateID);
  // Fills the option controls from the settings.
  void SetOptions();
  // Removes every selected row of the list.
  void DeleteSelectedRows(MyListbox* list);

  // Controls.
  QTabWidget* tabGenerateInvoices() { return ui.tabGenerateInvoices; }
  QPushButton* btnAction() { return ui.btnAction; }
  QPushButton* btnCancel() { return ui.btnCancel; }
  QStackedWidget* pageStatus() { return ui.pageStatus; }
  QPushButton* btnPageSetup() { return ui.btnPageSetup; }
  QPushButton* btnPreview() { return ui.btnPreview; }
  QLabel* lblStatus() { return ui.lblStatus; }
  QProgressBar* barStatus() { return ui.barStatus; }
  MyPopupMenu* popShowCustomers() { return ui.popShowCustomers; }
  MyListbox* lstCustomersAvailable() { return ui.lstCustomersAvailable; }
  MyListbox* lstCustomersToPrint() { return ui.lstCustomersToPrint; }
  QPushButton* btnMoveRight() { return ui.btnMoveRight; }
  QPushButton* btnMoveAllRight() { return ui.btnMoveAllRight; }
  QPushButton* btnResetAvailable() { return ui.btnResetAvailable; }
  QPushButton* btnMoveLeft() { return ui.btnMoveLeft; }
  QPushButton* btnMoveAllLeft() { return ui.btnMoveAllLeft; }
  QPushButton* ClearCustomersToPrint() { return ui.ClearCustomersToPrint; }
  MyCheckbox* chkPrintEntriesDateRange() { return ui.chkPrintEntriesDateRange; }
  QLabel* lblFrom() { return ui.lblFrom; }
  QLabel* lblTo() { return ui.lblTo; }
  DateEditField* txtFromDate() { return ui.txtFromDate; }
  DateEditField* txtToDate() { return ui.txtToDate; }
  CalendarButton* btnFromDate() { return ui.btnFromDate; }
  CalendarButton* btnToDate() { return ui.btnToDate; }
  MyCheckbox* chkCalcPrevBalance() { return ui.chkCalcPrevBalance; }
  MyCheckbox* chkPrintZeroBalance() { return ui.chkPrintZeroBalance; }
  MyCheckbox* chkPrintInvoiceMsg() { return ui.chkPrintInvoiceMsg; }
  MyEditFieldMultiline* txtInvoiceMessage() { return ui.txtInvoiceMessage; }
  MyCheckbox* chkPrintSender() { return ui.chkPrintSender; }
  QPushButton* btnEnvelopePageSetup() { return ui.btnEnvelopePageSetup; }
  QPushButton* btnLabelPageSetup() { return ui.btnLabelPageSetup; }
  IDHolderListBox* lstTemplates() { return ui.lstTemplates; }
  TemplateThumbnail* canTemplatePreview() { return ui.canTemplatePreview; }
  QPushButton* btnAddTemplate() { return ui.btnAddTemplate; }
  QPushButton* btnDeleteTemplate() { return ui.btnDeleteTemplate; }
  QPushButton* btnEditTemplate() { return ui.btnEditTemplate; }
  QPushButton* btnDupTemplate() { return ui.btnDupTemplate; }
  // The arrays: lblLabels 0 to 4 and 8 to 10, rdoAfterPrinting 0 to 2; none for other indexes.
  QLabel* lblLabels(int index);
  MyRadioButton* rdoAfterPrinting(int index);
  // The template library behind lstTemplates.
  TemplateFolderList& Templates() { return *templates_; }

  // Event handlers, named after their control and event.
  void btnCancel_Action();
  void btnAction_Action();
  void btnPreview_Action();
  void popShowCustomers_Change();
  void btnMoveRight_Action();
  void btnMoveAllRight_Action();
  void btnMoveLeft_Action();
  void btnMoveAllLeft_Action();
  void ClearCustomersToPrint_Action();
  void btnResetAvailable_Action();
  // The two items of the customer lists' context menu, appended to the menu.
  void ConstructContextualMenu(QMenu& menu);
  // A chosen context-menu item: the billing method of the selected rows of FocusListBox.
  bool ContextualMenuAction(const QString& itemText);
  MyListbox* FocusListBox() const { return focusListBox_; }
  void lstTemplates_Change();
  void btnAddTemplate_Action();
  void btnEditTemplate_Action();
  void btnDeleteTemplate_Action();
  void btnDupTemplate_Action();
  void rdoAfterPrinting_Action(int index);
  void btnPageSetup_Action();
  void btnEnvelopePageSetup_Action();
  void btnLabelPageSetup_Action();

protected:
  void Close() override;
  // Refused while a run or preview is under way.
  bool CanClose(bool quitting) override;
  // Draws the sample page of the selected template beside the list; the blank page until the
  // sample rendering exists.
  virtual void DrawTemplateSample();

private:
  bool SetUpRegenerate();
  void PrepareTemplate(const QString& destination);
  void StopPass();
  // Draws the numbers and stores every invoice of the run in one transaction, with the record of
  // what the run must still deliver of them (InvoiceRunJournal): all or none. False, with the
  // reason, when nothing was stored.
  bool StoreNewInvoices(QString* failure);
  void ReleaseRun();
  bool StoreInvoice(const std::shared_ptr<Invoice>& invoice, QString* failure);
  // The print dialog of the paper job, before anything is stored; false when cancelled.
  bool OpenPaperJob();
  // Renders what the run owes after storing, stopping at Ctrl+"."; each invoice that did not
  // go out is one to withdraw, with its reason unless a cancel kept it back.
  void DeliverInvoices(int* printed, std::vector<std::shared_ptr<Invoice>>* withdraw);
  // One run at a time on a business, and none while an earlier one is unsettled (that one is
  // settled first, and says so): false, after saying why, when the run may not start.
  bool TakeRunLock();
  InvoiceRunJournal::RunLock runLock_;
  // A mail's step as the sending reports it, committed to the run's record before the sending
  // goes on; false when it could not be (the sending stops).
  bool NoteMailStep(int invoiceID, EmailMessage::DeliveryStep step, const QString& reason);
  InvoiceRunJournal::State MailState(int invoiceID) const;
  std::map<int, InvoiceRunJournal::State> mailStates_;
  // A print job handed over as one step: its invoices "sending" in one commit, the job ended,
  // then all "delivered" on the file's or the print system's word, or "not sent" with its
  // reason. Refused, the job aborted, when the first commit failed: nothing went.
  platform::JobAnswer HandOver(const std::vector<int>& invoiceIDs, const std::function<platform::JobAnswer()>& end,
                               const std::function<void()>& abort);
  // Why a step of the delivery could not be recorded; empty while every one was.
  QString recordFailure_;
  // The invoice whose file the disk refused, where the run stopped making invoices (0: none),
  // and the summary's words for it.
  int stoppedAt_ = 0;
  QString stopNote_;
  // Why each stored invoice that did not go out is taken back, by invoice: every one that did not
  // go out is, whatever stopped it; one a cancel kept back needs no reason of its own.
  std::map<int, QString> takeBackReasons_;
  std::shared_ptr<Invoice> InvoiceNumbered(int invoiceID) const;
  // What the store records beside the invoices: each one the run must still deliver.
  std::vector<InvoiceRunJournal::Pending> DeliveriesToRecord() const;
  // The invoice as the run's record and the take-back know it.
  InvoiceRunJournal::Pending PendingOf(const std::shared_ptr<Invoice>& invoice) const;
  // The paper invoices rendered into the job: delivered once the job is handed over whole.
  std::vector<int> paperRendered_;
  // The card payment entry the run made for the invoice, if any.
  Entry* PaymentOf(const std::shared_ptr<Invoice>& invoice) const;
  // The run's end: what did not go out is taken back, the record forgotten and the summary kept
  // in one transaction, then the summary is shown until the user closes it.
  void SettleRun(int printed, int emailed, const QStringList& undrawn,
                 const std::vector<std::shared_ptr<Invoice>>& withdraw, const QStringList& partial,
                 const QStringList& mayHaveGoneOut);
  // Each stored project's status before the run made it INVOICED, by project.
  std::map<int, QString> projectStatusBefore_;
  // A rendering the run owes once its invoices are stored: the invoice and its destination's template.
  struct Delivery {
    std::shared_ptr<Invoice> invoice;
    InvoiceTemplate* output;
  };
  std::vector<Delivery> deliveries_;
  // The taxes, discounts, rates and products a run's invoices and entries hang on, read once for
  // the run and shared by its invoices.
  std::unique_ptr<EntrySupport> runRecords_;
  bool deferRendering_ = false;
  // Told after each copy of an invoice is drawn; false ends the building as a cancel does.
  std::function<bool()> invoiceDrawn_;
  // Customers of the run whose billing method is neither paper nor e-mail.
  QStringList notBilled_;
  std::shared_ptr<Invoice> BuildInvoice(const std::shared_ptr<Customer>& customer, std::unique_ptr<Entry> entries,
                                        const std::shared_ptr<Project>& project, bool drawNumber, double previous);
  bool running_ = false;
  // SetOptions fills the controls: their changes store in memory only.
  bool fillingOptions_ = false;
  int regenNumber_ = 0;

  void ConnectCustomerControls();
  void ConnectTemplateControls();
  void ConnectOptionControls();
  void MoveRows(MyListbox* source, MyListbox* target, bool all);
  // The same for a list that holds the texts of its rows.
  void MoveRowTexts(MyListbox* source, MyListbox* target, bool all);
  void ShowContextMenu(MyListbox* list, const QPoint& position);
  void ApplyAfterPrintingEnabling(int index);
  void StoreText(const char* setting, const QString& text);
  void StoreFlag(const char* setting, bool on);

  Ui::GenerateInvoices ui;
  TemplateFolderList* templates_ = nullptr;
  QPointer<MyListbox> focusListBox_;
  // Work of the opening for the window's thread while the filter reads its customers on a
  // thread of their own; taken by whichever comes first, so it runs once.
  std::function<void()> whileCustomersRead_;
  void RunWhileCustomersRead();
};
