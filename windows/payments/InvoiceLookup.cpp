#include "windows/payments/InvoiceLookup.h"

#include "app/DateParse.h"
#include "app/DateText.h"
#include "app/Pictures.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "app/GlobalVariables.h"
#include "app/NumberText.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "platform/EventLoop.h"
#include "platform/SQLiteDatabase.h"
#include "records/Invoice.h"
#include "frame/Openers.h"
#include "windows/payments/HelpLine.h"
#include "windows/welcome/Placement.h"

#include <QPointer>

using SharedLibrary::EndOfLine;
using SharedLibrary::MyMsgBox;

namespace {

[[maybe_unused]] const bool registered = [] {
  WindowFactory::Register(QStringLiteral("menuInvoiceLookup"), [] { WindowFactory::Open<InvoiceLookup>(); });
  return true;
}();

const QString FindName = QStringLiteral("InvoiceLookup.btnFind.Action");

}  // namespace

InvoiceLookup::InvoiceLookup() {
  setWindowTitle(QStringLiteral("Find Invoice"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  ui.setupUi(Content());
  AdoptDesign();
  // The design size is also the smallest.
  Content()->setMinimumSize(700, 500);
  setMaximumSize(32000, 32000);
  SetDefaultButton(ui.btnFind);

  ui.lstResults->SetSingleSelection(true);
  ui.lstInvoiceInfo->SetColumnsResizable(true);
  ui.lstInvoiceInfo->SetSingleSelection(true);
  ui.lstInvoiceInfo->setFocusPolicy(Qt::NoFocus);
  EntryList& entries = *ui.lstEntries;
  entries.TextSize = 12;
  entries.SetColumnsResizable(true);
  entries.SetSingleSelection(false);
  entries.SetDefaultRowHeight(18);
  entries.UseCustomBackground = true;
  entries.BackgroundColor1 = QColor(0xFF, 0xFF, 0xFF);
  entries.BackgroundColor2 = QColor(0xF0, 0xF5, 0xFA);

  ui.toolClearSearch->ToolbarImage = *Pictures::xicon();
  ui.toolClearSearch->TextSize = 10;
  ui.toolClearSearch->TextAtBottom = true;

  connect(ui.lstResults, &MyListbox::Open, this, &InvoiceLookup::lstResults_Open);
  connect(ui.lstResults, &MyListbox::Change, this, &InvoiceLookup::lstResults_Change);
  connect(ui.btnInvoiceDate, &CalendarButton::Setup, this,
          [this] { ui.btnInvoiceDate->SetAssociatedTextField(ui.txtInvoicePrintDate); });
  connect(ui.btnFind, &QPushButton::clicked, this, &InvoiceLookup::btnFind_Action);
  connect(ui.btnRegenerate, &QPushButton::clicked, this, &InvoiceLookup::btnRegenerate_Action);
  connect(ui.btnDelete, &QPushButton::clicked, this, &InvoiceLookup::btnDelete_Action);
  connect(ui.toolClearSearch, &ToolbarIcon::Action, this, &InvoiceLookup::toolClearSearch_Action);
  connect(ui.btnCancel, &QPushButton::clicked, this, &QWidget::close);
  HelpLine::Bind(this, ui.lblHelp, HelpTexts());
  // Both act on the selected invoice: off until the list has one.
  ui.btnRegenerate->setEnabled(false);
  ui.btnDelete->setEnabled(false);
}

InvoiceLookup::~InvoiceLookup() = default;

const QList<QPair<const char*, QString>>& InvoiceLookup::HelpTexts() {
  static const QList<QPair<const char*, QString>> texts = {
      {"lstEntries", "The entries that were printed on the invoice"},
      {"txtInvoiceNumber", "The invoice number on which to search (can be partial)"},
      {"txtCustomerName", "The customer name on which to search (can be partial and is not case sensitive)"},
      {"txtInvoicePrintDate", "The print date on which to search"},
      {"txtCustomerID", "The customer number on which to search (can be partial)"},
      {"btnFind", "Push to run the search for the criteria entered above"},
      {"lstInvoiceInfo",
       "Information about the currently selected invoice. Some information may be missing if imported from Wexlor as "
       "it was unavailable in that version."},
      {"lstResults", "The invoices which matched the search criteria"},
      {"btnRegenerate", "Regenerates (prints or emails) a previously printed invoice"},
      {"btnDelete", "Delete the selected invoice permanently"},
      {"toolClearSearch", "Clears out all the currently entered search criteria"},
  };
  return texts;
}

bool InvoiceLookup::SetUp() {
  WelcomePlacement::CentreOnFrontScreen(this);
  return true;
}

void InvoiceLookup::Open() { ui.txtInvoiceNumber->setFocus(); }

void InvoiceLookup::Close() { closed_ = true; }

void InvoiceLookup::SetHelp(const QString& text) { ui.lblHelp->setText(text); }

void InvoiceLookup::lstResults_Open() {
  ui.lstResults->SetColumnCount(1);
  ui.lstResults->SetHasHeading(true);
  ui.lstResults->SetHeading(0, QStringLiteral("Invoices"));
  ui.lstResults->SetColumnWidths(QStringLiteral("100%"));
  // Regenerating needs the invoice generation window; without it the button stays off.
  if (WindowFactory::IsRegistered(Openers::RegenerateInvoice)) ui.lstResults->AddEnablerBinding(ui.btnRegenerate);
  ui.lstResults->AddEnablerBinding(ui.btnDelete);
}

void InvoiceLookup::btnFind_Action() {
  SharedLibrary::MethodEnter(FindName);
  const int run = ++searchRun_;
  ui.lstResults->DeleteAllRows();
  ui.lstInvoiceInfo->DeleteAllRows();
  ui.lstEntries->DeleteAllRecords();

  // The number in the locale's digits or in ASCII ones: invoices print it in ASCII.
  const QString number = NumberText::Readable(ui.txtInvoiceNumber->text());
  const QString printDate = ui.txtInvoicePrintDate->text();
  const QString name = ui.txtCustomerName->text().trimmed();
  const QString customerID = ui.txtCustomerID->text().trimmed();
  if (number.trimmed().isEmpty() && printDate.trimmed().isEmpty() && name.isEmpty() && customerID.isEmpty()) return;

  // The typed texts are bound, never pasted into the statement; "%" and "_" in them keep
  // their pattern meaning, as in the program's other searches.
  QString sql = QStringLiteral(
      "SELECT   invoice.invoice_id, invoice.print_date "
      "FROM     invoice, customer "
      "WHERE    invoice.customer_id = customer.customer_id ");
  Connection::Params params;
  if (!number.trimmed().isEmpty()) {
    // Part of the number as stored ("2") or as the invoice prints it ("00000002").
    sql += QStringLiteral("AND    (invoice.invoice_id like ? OR printf('%0") + QString::number(Invoice::kPrintedDigits) +
           QStringLiteral("d', invoice.invoice_id) like ?) ");
    params.emplace_back(QStringLiteral("%") + number + QStringLiteral("%"));
    params.emplace_back(QStringLiteral("%") + number + QStringLiteral("%"));
  }
  // The connection's LIKE ignores letter case and the forms a letter is written in (accents
  // composed or not, full-width, bidi marks), so a name is found as printed or pasted.
  if (!name.isEmpty()) {
    sql += QStringLiteral("AND    customer.customer_name like ? ");
    params.emplace_back(QStringLiteral("%") + name + QStringLiteral("%"));
  }
  if (!customerID.isEmpty()) {
    sql += QStringLiteral("AND    invoice.customer_id like ? ");
    params.emplace_back(QStringLiteral("%") + customerID + QStringLiteral("%"));
  }
  if (!printDate.trimmed().isEmpty()) {
    // The invoices printed that day: a run stores the moment it printed, so the day is the
    // first three fields of the stored date ("2026 12 19"). A text that is no date finds no
    // invoice; it is not read as today.
    sql += QStringLiteral("AND    substr(invoice.print_date, 1, 11) = ? ");
    const std::optional<platform::Date> day = SharedLibrary::TryParseDate(printDate);
    params.emplace_back(day ? SharedLibrary::DateToText(day).left(10) + QLatin1Char(' ') : printDate);
  }
  sql += QStringLiteral("ORDER BY invoice.print_date DESC, invoice.due_date DESC, invoice.invoice_id DESC ");
  // A failing statement lists nothing, without a message.
  std::unique_ptr<platform::RecordSet> rows;
  QPointer<InvoiceLookup> self(this);
  if (ConnectionController::OwnReadersSeeEverything()) {
    // A pattern over every invoice of a large business takes a second or two: it runs on a
    // read-only connection of its own beside the event loop, and the window answers meanwhile.
    const QString file = GlobalVariables::ConnController->DatabaseFile();
    bool connected = true;
    platform::RunBesideEventLoop([&] {
      platform::SQLiteDatabase db(file, true);
      connected = !file.isEmpty() && db.Connect();
      if (!connected) return;
      db.SetShortColumnNames(false);
      rows = db.SQLSelect(sql, params);
      if (db.Error()) rows.reset();
    });
    if (!self || closed_ || run != searchRun_) return;  // closed, or another search began meanwhile
    if (!connected) {
      MyMsgBox(QStringLiteral("Error connecting to database to display invoices"));
      return;
    }
  } else {
    // A pending transaction's changes are seen on the business's connection alone.
    Connection conn(FindName);
    if (!conn.Open()) {
      MyMsgBox(QStringLiteral("Error connecting to database to display invoices"));
      return;
    }
    conn.Query(sql, params);
    if (conn.HasResults()) rows = std::move(conn.results);
    conn.Close();
  }

  const auto goOn = [&] {
    platform::YieldToEventLoop();
    return self && !closed_ && run == searchRun_;
  };
  if (rows) {
    for (; !rows->AtEnd(); rows->MoveNext()) {
      ui.lstResults->AddRow(rows->Field(QStringLiteral("invoice.invoice_id")).StringValue());
      if (!goOn()) return;
    }
  }
  for (int row = 0; row < ui.lstResults->RowCount(); ++row) {
    const QString listed = ui.lstResults->Cell(row, 0);
    if (listed.compare(number, Qt::CaseInsensitive) == 0 ||
        Invoice::PrintedNumber(listed.toInt()) == number) {  // not typed: the number the list shows
      ui.lstResults->SetListIndex(row);
    }
    if (!goOn()) return;
  }
  if (ui.lstResults->RowCount() > 0 && ui.lstResults->ListIndex() < 0) ui.lstResults->SetListIndex(0);
  SharedLibrary::MethodLeave(FindName);
}

int InvoiceLookup::SelectedInvoice() const {
  const int row = ui.lstResults->ListIndex();
  return row < 0 ? 0 : ui.lstResults->Cell(row, 0).toInt();  // not typed: the number the list shows
}

void InvoiceLookup::lstResults_Change() {
  ui.lstInvoiceInfo->DeleteAllRows();
  ui.lstEntries->DeleteAllRecords();
  if (ui.lstResults->ListIndex() < 0) return;
  if (std::shared_ptr<Invoice> invoice = ui.lstInvoiceInfo->ShowDetails(SelectedInvoice())) {
    ui.lstEntries->LoadEntriesByInvoice(invoice->CustomerID, invoice->InvoiceID);
  }
}

void InvoiceLookup::btnRegenerate_Action() {
  if (ui.lstResults->ListIndex() < 0) return;
  WindowFactory::OpenNamed(Openers::RegenerateInvoice, SelectedInvoice());
}

void InvoiceLookup::btnDelete_Action() {
  if (ui.lstResults->ListIndex() < 0) return;
  if (!SharedLibrary::DeleteNoMatterWhat(*SharedLibrary::Pref) &&
      !MyMsgBox(QStringLiteral("Confirm") + EndOfLine + QStringLiteral("Delete this invoice?"), true)) {
    return;
  }
  Invoice invoice;
  if (!invoice.Delete(SelectedInvoice())) return;
  ui.btnFind->click();
  ui.txtInvoiceNumber->setFocus();
}

void InvoiceLookup::toolClearSearch_Action() {
  ui.txtInvoiceNumber->clear();
  ui.txtInvoicePrintDate->clear();
  ui.txtCustomerID->clear();
  ui.txtCustomerName->clear();
  ui.lstResults->DeleteAllRows();
  ui.lstInvoiceInfo->DeleteAllRows();
  ui.lstEntries->DeleteAllRecords();
}
