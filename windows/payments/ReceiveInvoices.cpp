#include "windows/payments/ReceiveInvoices.h"

#include "controls/AmountField.h"
#include "platform/EventLoop.h"
#include "app/DateParse.h"
#include "app/DateText.h"
#include "app/GlobalVariables.h"
#include "app/LocaleText.h"
#include "app/NumberText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "platform/Variant.h"
#include "platform/WholeNumber.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Invoice.h"
#include "records/PaymentEntry.h"
#include "records/Project.h"
#include "frame/App.h"
#include "frame/WindowFactory.h"
#include "windows/welcome/Placement.h"

using SharedLibrary::EndOfLine;
using SharedLibrary::MyMsgBox;

namespace {

const QString ThankYou = QStringLiteral("Payment Received - Thank You");

[[maybe_unused]] const bool registered = [] {
  WindowFactory::Register(QStringLiteral("menuReceiveInvoices"), [] { WindowFactory::Open<ReceiveInvoices>(); });
  return true;
}();

double LateFeePercentage() { return SharedLibrary::Pref->GetPreferenceDouble(QStringLiteral("late fee")); }

// Plain decimal text: no grouping, no fixed decimals, "." whatever the locale.
QString Plain(double value) { return NumberText::WriteC(value); }

}  // namespace

ReceiveInvoices::ReceiveInvoices() {
  setWindowTitle(QStringLiteral("Receive Invoices"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  ui.setupUi(Content());
  BindNumber(ui.txtAmount, QStringLiteral("Amount"), NumberText::Money(), true);
  BindNumber(ui.txtInvoiceNumber, QStringLiteral("Invoice Number"), NumberText::WholeNumber(999999999));
  AdoptDesign();
  setFixedSize(size());
  SetDefaultButton(ui.btnFind);

  ui.txtDescription->SetLimitText(8000);
  ui.lstInvoiceInfo->SetColumnsResizable(true);
  ui.lstInvoiceInfo->SetSingleSelection(true);
  ui.lstInvoiceInfo->setFocusPolicy(Qt::NoFocus);
  ui.txtDate->setText(SharedLibrary::ShortDateText(platform::Date::Now().ToQDateTime().date()));
  // Find is enabled while the number field holds text; the design starts it enabled.
  ui.txtInvoiceNumber->AddEnablerBinding(ui.btnFind);
  connect(ui.txtInvoiceNumber, &MyEditField::TextChange, this, &ReceiveInvoices::txtInvoiceNumber_TextChange);
  connect(ui.btnDate, &CalendarButton::Setup, this, [this] { ui.btnDate->SetAssociatedTextField(ui.txtDate); });
  connect(ui.btnFind, &QPushButton::clicked, this, &ReceiveInvoices::btnFind_Action);
  connect(ui.btnRecord, &QPushButton::clicked, this, &ReceiveInvoices::btnRecord_Action);
  connect(ui.btnClose, &QPushButton::clicked, this, &QWidget::close);
}

ReceiveInvoices::~ReceiveInvoices() = default;

bool ReceiveInvoices::SetUp() {
  WelcomePlacement::CentreOnFrontScreen(this);
  const bool lateFees = LateFeePercentage() > 0;
  ui.chkConfirmLateFees->setVisible(lateFees);
  ui.chkConfirmLateFees->setChecked(lateFees &&
                                    SharedLibrary::Pref->GetPreferenceBoolean(QStringLiteral("confirm late fees")));
  // Connected after the opening state is set: only the user's changes are stored.
  connect(ui.chkConfirmLateFees, &QCheckBox::toggled, this, &ReceiveInvoices::chkConfirmLateFees_Action);
  return true;
}

void ReceiveInvoices::Open() { ui.txtInvoiceNumber->setFocus(); }

void ReceiveInvoices::chkConfirmLateFees_Action(bool checked) {
  SharedLibrary::Pref->UpdatePreference(QStringLiteral("confirm late fees"), checked);
  SharedLibrary::Pref->SavePreferences();
}

void ReceiveInvoices::txtInvoiceNumber_TextChange() {
  ui.lstInvoiceInfo->DeleteAllRows();
  ui.txtAmount->clear();
  ui.txtDescription->setText(ThankYou);
  SetDefaultButton(ui.btnFind);
  // The invoice shown is gone from the window, so a payment must not go to it unseen.
  Inv.reset();
}

void ReceiveInvoices::btnFind_Action() {
  Inv.reset();
  ui.lstInvoiceInfo->DeleteAllRows();
  // The number as printed, leading zeros too; text that is no whole number is refused by the
  // field, never read as its leading digits.
  const std::optional<double> number = TypedNumber(ui.txtInvoiceNumber);
  if (!number) return;
  Inv = ui.lstInvoiceInfo->ShowDetails(static_cast<int>(*number));
  if (Inv) {
    ui.txtAmount->setFocus();
    ui.txtAmount->selectAll();
    SetDefaultButton(ui.btnRecord);
  } else {
    ui.txtInvoiceNumber->setFocus();
    ui.txtInvoiceNumber->selectAll();
  }
}

QString ReceiveInvoices::LateFeeDescription(double fee, const QString& currency, double invoiceTotal, int invoiceID) {
  return QStringLiteral("Past Due (") + Plain(fee) + QStringLiteral("% of ") +
         SharedLibrary::FormatAsCurrency(invoiceTotal, currency) +
         QStringLiteral(" from invoice #") + QString::number(invoiceID) + QStringLiteral(")");
}

void ReceiveInvoices::btnRecord_Action() {
  if (!Inv) {
    MyMsgBox(QStringLiteral("You must first find a valid invoice before receiving payment for it"));
    ui.txtInvoiceNumber->setFocus();
    return;
  }
  const std::optional<platform::Date> date = SharedLibrary::TryParseDate(ui.txtDate->text());
  if (!date) {
    MyMsgBox(QStringLiteral("Date entered is invalid, please enter a valid date"));
    ui.txtDate->setFocus();
    return;
  }
  // An amount that is no amount is refused before anything is asked or stored.
  const std::optional<double> amount = TypedNumber(ui.txtAmount);
  if (!amount) return;
  const double fee = LateFeePercentage();
  // Stored date texts compare in time order; no due date writes "", which every date exceeds.
  const bool pastDue = SharedLibrary::DateToText(date) > SharedLibrary::DateToText(Inv->DueDate);
  bool lateFee = false;
  if (pastDue && fee > 0) {
    // Asked before anything is written: no question while a transaction is pending.
    lateFee = !ui.chkConfirmLateFees->isChecked() ||
              MyMsgBox(QStringLiteral("This invoice is past due") + EndOfLine + QStringLiteral("Would you like to apply a ") +
                           Plain(fee) + QStringLiteral("% late fee?"),
                       false);
    // A quit that came while the question waited answered it "No" for nobody: the payment is
    // not stored without the fee the user may have wanted; it ends as if cancelled.
    if (platform::StopRequested()) return;
  }

  // Late fee, payment and its link are one transaction: a payment that cannot be stored or
  // linked leaves nothing behind, so trying again adds no second late fee.
  bool stored = false;
  bool lateFeeFailed = false;
  {
    Connection conn(QStringLiteral("ReceiveInvoices.btnRecord.Action"));
    if (conn.Open() && conn.Begin()) {
      if (lateFee) lateFeeFailed = !CreateLateFee(*date);
      Ent = std::make_shared<Entry>();
      SetupPaymentReceivedData(*Ent, *date, *amount, ui.txtDescription->text());
      Ent->Cust = Inv->Cust;
      if (Inv->ProjectID > 0) Ent->Proj = Inv->Proj;
      stored = Ent->Create() && Inv->AddInvoiceEntryAssocation(Ent->EntryID, GlobalVariables::ConnController);
      if (stored) {
        conn.Commit();
        stored = !conn.Error();
      } else {
        conn.RollBack();
      }
    }
    conn.Close();
  }
  // Shown after the transaction has ended.
  if (lateFeeFailed) MyMsgBox(QStringLiteral("Late Fee Creation Failed"));
  if (!stored) {
    MyMsgBox(QStringLiteral("Create Failed"));
    Ent.reset();
    return;
  }

  const QString customerID = Ent->Cust ? Ent->Cust->CustomerID : QString();
  ui.txtInvoiceNumber->setFocus();
  ui.txtInvoiceNumber->selectAll();
  ui.lstInvoiceInfo->DeleteAllRows();
  ui.txtInvoiceNumber->clear();
  Inv.reset();
  ui.txtAmount->clear();
  ui.txtDescription->setText(ThankYou);
  SetDefaultButton(ui.btnFind);
  Ent.reset();
  if (App* app = App::Instance()) app->RefreshViewers(customerID);
}

bool ReceiveInvoices::CreateLateFee(const platform::Date& paymentDate) {
  auto entry = std::make_shared<Entry>();
  const double fee = LateFeePercentage();
  entry->Cust = Inv->Cust;
  if (Inv->ProjectID > 0) entry->Proj = Inv->Proj;
  entry->EntryID = entry->GetNextSequence();
  entry->PaymentRcvdFlg = QStringLiteral("N");
  entry->PaymentRcvdAmt = 0;
  entry->FinalTotal = SharedLibrary::RoundToCent(Inv->TotalFinal * (fee / 100));
  // Invoices add up the entries' totals before tax and discount: with 0 here the fee would
  // raise the balance but never be billed.
  entry->EntryTotal = entry->FinalTotal;
  entry->EntryDate = paymentDate;
  entry->Description = LateFeeDescription(fee, SharedLibrary::Pref->GetPreferenceString(QStringLiteral("currency")),
                                          Inv->TotalFinal, Inv->InvoiceID);
  entry->CreatedBy.clear();
  entry->PaidFlg = QStringLiteral("N");

  // Its own part of the transaction: a failed fee is undone alone and the payment goes on.
  Connection part(QStringLiteral("ReceiveInvoices.CreateLateFee"));
  if (!part.Open() || !part.Begin()) return false;
  const bool stored = entry->Create();
  if (stored) {
    part.Commit();
  } else {
    part.RollBack();
  }
  part.Close();
  return stored;
}

bool ReceiveInvoices::HandlesMenu(const QString& name) const { return name == QStringLiteral("FileCloseWindow"); }

bool ReceiveInvoices::MenuHandler(const QString& name, int index) {
  Q_UNUSED(index);
  if (name != QStringLiteral("FileCloseWindow")) return false;
  close();
  return true;
}
