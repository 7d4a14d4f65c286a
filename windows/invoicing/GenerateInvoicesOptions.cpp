// The "Invoice Options" tab and the invoice page setup: every option is stored in the settings
// the moment its control changes, and SetOptions fills the controls from them.
#include "windows/invoicing/GenerateInvoices.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "platform/PrintServices.h"
#include "platform/PrinterSetup.h"

#include <QScopedValueRollback>

namespace {
const QString kAfterPrinting = QStringLiteral("gi after invoicing print");
}

void GenerateInvoices::StoreText(const char* setting, const QString& text) {
  if (SharedLibrary::Pref) SharedLibrary::Pref->UpdatePreference(QString::fromLatin1(setting), text);
}

void GenerateInvoices::StoreFlag(const char* setting, bool on) {
  if (!SharedLibrary::Pref) return;
  // A click is the user's choice made: saved at once. Typed texts are saved when the run starts
  // or the window closes, not at every key.
  SharedLibrary::Pref->UpdatePreference(QString::fromLatin1(setting), on);
  if (!fillingOptions_) SharedLibrary::Pref->SavePreferences();
}

void GenerateInvoices::ConnectOptionControls() {
  connect(ui.chkPrintEntriesDateRange, &MyCheckbox::Action, this, [this] {
    const bool on = ui.chkPrintEntriesDateRange->Value();
    StoreFlag("gi print entries in date range", on);
    // The calendar buttons stay enabled: a date picked meanwhile still lands in its field.
    for (QWidget* control : std::initializer_list<QWidget*>{ui.lblFrom, ui.lblTo, ui.txtFromDate, ui.txtToDate}) {
      control->setEnabled(on);
    }
  });
  connect(ui.chkCalcPrevBalance, &MyCheckbox::Action, this,
          [this] { StoreFlag("gi calculate previous balance", ui.chkCalcPrevBalance->Value()); });
  connect(ui.chkPrintZeroBalance, &MyCheckbox::Action, this,
          [this] { StoreFlag("gi print zero balance", ui.chkPrintZeroBalance->Value()); });
  connect(ui.chkPrintInvoiceMsg, &MyCheckbox::Action, this, [this] {
    StoreFlag("gi print invoice message", ui.chkPrintInvoiceMsg->Value());
    ui.txtInvoiceMessage->setEnabled(ui.chkPrintInvoiceMsg->Value());
  });
  connect(ui.chkPrintSender, &MyCheckbox::Action, this,
          [this] { StoreFlag("gi print sender on envelope", ui.chkPrintSender->Value()); });
  connect(ui.txtFromDate, &MyEditField::TextChange, this, [this] { StoreText("gi from date", ui.txtFromDate->text()); });
  connect(ui.txtToDate, &MyEditField::TextChange, this, [this] { StoreText("gi to date", ui.txtToDate->text()); });
  connect(ui.txtInvoiceMessage, &MyEditFieldMultiline::TextChange, this,
          [this] { StoreText("gi invoice message", ui.txtInvoiceMessage->Text()); });
  for (int index = 0; index <= 2; ++index) {
    connect(rdoAfterPrinting(index), &MyRadioButton::Action, this, [this, index] { rdoAfterPrinting_Action(index); });
  }
  connect(ui.btnFromDate, &CalendarButton::Setup, this, [this] { ui.btnFromDate->SetAssociatedTextField(ui.txtFromDate); });
  connect(ui.btnToDate, &CalendarButton::Setup, this, [this] { ui.btnToDate->SetAssociatedTextField(ui.txtToDate); });
  connect(ui.btnPageSetup, &QPushButton::clicked, this, &GenerateInvoices::btnPageSetup_Action);
  connect(ui.btnEnvelopePageSetup, &QPushButton::clicked, this, &GenerateInvoices::btnEnvelopePageSetup_Action);
  connect(ui.btnLabelPageSetup, &QPushButton::clicked, this, &GenerateInvoices::btnLabelPageSetup_Action);
}

void GenerateInvoices::SetOptions() {
  if (!SharedLibrary::Pref) return;
  const Prefs& prefs = *SharedLibrary::Pref;
  // The controls show what is stored: nothing to save. A save here was a write on the window's
  // thread as it opened, whose sync waited behind a copy of a large business being written.
  const QScopedValueRollback filling(fillingOptions_, true);
  // Each assignment raises its control's change, which applies the enabling rules as a user's
  // change would. A control already showing the value raises nothing, so the rule is applied
  // here as well.
  ui.chkPrintEntriesDateRange->SetValue(prefs.GetPreferenceBoolean(QStringLiteral("gi print entries in date range")));
  ui.txtFromDate->setText(prefs.GetPreferenceString(QStringLiteral("gi from date")));
  ui.txtToDate->setText(prefs.GetPreferenceString(QStringLiteral("gi to date")));
  ui.chkCalcPrevBalance->SetValue(prefs.GetPreferenceBoolean(QStringLiteral("gi calculate previous balance")));
  ui.chkPrintZeroBalance->SetValue(prefs.GetPreferenceBoolean(QStringLiteral("gi print zero balance")));
  ui.chkPrintInvoiceMsg->SetValue(prefs.GetPreferenceBoolean(QStringLiteral("gi print invoice message")));
  ui.chkPrintSender->SetValue(prefs.GetPreferenceBoolean(QStringLiteral("gi print sender on envelope")));
  ui.txtInvoiceMessage->SetText(prefs.GetPreferenceString(QStringLiteral("gi invoice message")));
  const QString after = prefs.GetPreferenceString(kAfterPrinting).toLower();
  const int chosen = after == QStringLiteral("envelopes") ? 0 : after == QStringLiteral("labels") ? 1 : 2;
  rdoAfterPrinting(chosen)->SetValue(true);

  const bool range = ui.chkPrintEntriesDateRange->Value();
  for (QWidget* control : std::initializer_list<QWidget*>{ui.lblFrom, ui.lblTo, ui.txtFromDate, ui.txtToDate}) {
    control->setEnabled(range);
  }
  ui.txtInvoiceMessage->setEnabled(ui.chkPrintInvoiceMsg->Value());
  ApplyAfterPrintingEnabling(chosen);
}

void GenerateInvoices::ApplyAfterPrintingEnabling(int index) {
  ui.chkPrintSender->setEnabled(index == 0);
  ui.btnEnvelopePageSetup->setEnabled(index == 0);
  ui.btnLabelPageSetup->setEnabled(index == 1);
}

void GenerateInvoices::rdoAfterPrinting_Action(int index) {
  StoreText("gi after invoicing print", rdoAfterPrinting(index)->text());
  if (SharedLibrary::Pref && !fillingOptions_) SharedLibrary::Pref->SavePreferences();
  ApplyAfterPrintingEnabling(index);
}

void GenerateInvoices::btnPageSetup_Action() {
  platform::PrinterSetup setup;
  const QString stored = SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(QStringLiteral("invoice page setup"))
                                             : QString();
  // A text that does not read back leaves the default settings, as an empty one does.
  if (!stored.isEmpty()) setup.SetSetupString(stored);
  if (platform::PageSetupService::Current().ShowPageSetup(setup)) {
    StoreText("invoice page setup", setup.SetupString());
    if (SharedLibrary::Pref) SharedLibrary::Pref->SavePreferences();
  }
}

// The envelope and label page setups are chosen ahead of the run: the dialog starts from the
// stored setup and only a confirmed dialog replaces it.
static void ChangeStoredPageSetup(const QString& setting) {
  platform::PrinterSetup setup;
  const QString stored = SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(setting) : QString();
  if (!stored.isEmpty()) setup.SetSetupString(stored);
  if (platform::PageSetupService::Current().ShowPageSetup(setup) && SharedLibrary::Pref) {
    SharedLibrary::Pref->UpdatePreference(setting, setup.SetupString());
    SharedLibrary::Pref->SavePreferences();
  }
}

void GenerateInvoices::btnEnvelopePageSetup_Action() { ChangeStoredPageSetup(QStringLiteral("envelope page setup")); }
void GenerateInvoices::btnLabelPageSetup_Action() { ChangeStoredPageSetup(QStringLiteral("label page setup")); }
