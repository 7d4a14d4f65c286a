// The live totals. Each tick compares what the amount controls give with what the part
// labels show: the labels are the memory of the last values, so a tick that finds nothing
// new rewrites nothing and leaves the entry's totals alone.
#include "windows/entry/EntryWindow.h"

#include "ui_EntryWindow.h"

#include "app/GlobalVariables.h"
#include "app/NumberText.h"
#include "app/TypedNumber.h"
#include "controls/AmountField.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "records/Discount.h"
#include "records/Entry.h"

#include <QApplication>
#include <QPalette>

namespace {

bool IsNone(const QString& text) { return text.compare(QStringLiteral("None"), Qt::CaseInsensitive) == 0; }

double Cents(double amount) { return SharedLibrary::RoundToCent(amount); }

// The stored amount of the record the pop-up's item stands for (a rate, a unit price).
double StoredAmount(const IDHolderPopup* popup, const QHash<int, double>& amounts) {
  return amounts.value(popup->GetID(popup->ListIndex()), 0);
}

// A chosen record past "None".
bool Chosen(const IDHolderPopup* popup) { return popup->ListIndex() >= 1 && !IsNone(popup->Text()); }

void SetTextColour(QLabel* label, const QColor& colour) {
  if (label->palette().color(QPalette::WindowText) == colour) return;
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

// Rewrites a label only when its text differs; true when it did.
bool ShowChanged(QLabel* label, const QString& text) {
  if (label->text() == text) return false;
  label->setText(text);
  return true;
}

}  // namespace

QString EntryWindow::CurrencySymbol() const {
  return SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(QStringLiteral("currency")) : QString();
}

void EntryWindow::LabelTotals_Open() {
  const QString zero = SharedLibrary::FormatAsCurrency(0, CurrencySymbol());
  for (QLabel* label : {ui->lblTotalEntryAmount, ui->lblTotalDiscount, ui->lblTotalTax, ui->lblTotalShipping,
                        ui->lblTotalFinal})
    label->setText(zero);
}

void EntryWindow::tmrEntry_Action() {
  // A tick waits for set-up, another tick, the save and any handler that shows a message or
  // yields, and for every modal box: Qt runs timers inside their event loops.
  if (!setUpDone_ || busy_ > 0 || !Ent || QApplication::activeModalWidget()) return;
  Busy busy(*this);
  ComputeTotals(false);
}

void EntryWindow::ComputeTotals(bool force) {
  const QString symbol = CurrencySymbol();
  const auto money = [&symbol](double amount) { return SharedLibrary::FormatAsCurrency(amount, symbol); };
  bool changed = force;

  // The manual flat rate counts only while no preset flat rate is chosen.
  const bool manual = IsNone(ui->popFlatRate->Text());
  const QColor caption = manual ? QColor(0, 0, 0) : QColor(127, 127, 127);
  SetTextColour(ui->lblFlatRateText, caption);
  SetTextColour(ui->lblFlatRateAmt, caption);
  ui->txtFlatRate->setEnabled(manual);
  ui->txtFlatRateAmt->setEnabled(manual);

  double hourly = 0;
  if (Chosen(ui->popHourlyRate)) {
    hourly = Cents((LiveNumber(ui->txtHours) + LiveNumber(ui->txtMinutes) / 60) *
                   StoredAmount(ui->popHourlyRate, hourRateAmounts_));
  }
  changed |= ShowChanged(ui->lblTotalHourlyRate, money(hourly));

  double flat = 0;
  if (Chosen(ui->popFlatRate))
    flat = Cents(StoredAmount(ui->popFlatRate, flatRateAmounts_));
  else if (ui->popFlatRate->ListIndex() == 0 || manual)
    flat = Cents(LiveNumber(ui->txtFlatRateAmt));
  changed |= ShowChanged(ui->lblTotalFlatRate, money(flat));

  double product = 0;
  if (Chosen(ui->popProductList)) {
    // A typed figure as the live totals show it, by its field's rules: what they refuse counts
    // as 0 here (never "1,5" as 15), and the save refuses it with a message.
    const double quantity = ui->txtQuantity->text().isEmpty() ? 1 : LiveNumber(ui->txtQuantity);
    product = Cents(quantity * StoredAmount(ui->popProductList, productPrices_));
  }
  changed |= ShowChanged(ui->lblTotalProduct, money(product));

  // Both flags are read and cleared on every tick.
  if (ui->popDiscount->Changed) {
    ui->popDiscount->Changed = false;
    changed = true;
  }
  const double shipping = Cents(LiveNumber(ui->txtShippingCharge));
  if (ui->lblTotalShipping->text() != money(shipping)) changed = true;
  if (ui->lstTaxes->Changed) {
    ui->lstTaxes->Changed = false;
    changed = true;
  }
  if (!changed) return;

  const double entryAmount = Cents((hourly + flat) + product);
  const double discount = Ent->CalculateDiscount(entryAmount);
  const double tax = Ent->CalculateTax(entryAmount, discount, shipping);
  const double finalTotal = Cents(((entryAmount + discount) + tax) + shipping);
  ui->lblTotalEntryAmount->setText(money(entryAmount));
  ui->lblTotalDiscount->setText(money(discount));
  ui->lblTotalShipping->setText(money(shipping));
  ui->lblTotalTax->setText(money(tax));
  ui->lblTotalFinal->setText(money(finalTotal));
  Ent->EntryTotal = entryAmount;
  Ent->DiscountTotal = discount;
  Ent->TaxTotal = tax;
  Ent->ShippingCharge = shipping;
  Ent->FinalTotal = finalTotal;
}

void EntryWindow::popDiscount_Change() {
  if (!Ent) return;
  Busy busy(*this);
  if (ui->popDiscount->Text().toLower() == QStringLiteral("none")) {
    Ent->DiscountPtr = nullptr;
    return;
  }
  const int index = ui->popDiscount->ListIndex();
  if (index < 0) return;
  Ent->DiscountPtr = nullptr;
  auto discount = std::make_shared<Discount>();
  Ent->DiscountPtr = discount;
  // A discount that cannot be loaded leaves the entry without one (the load said why).
  if (!discount->Load(ui->popDiscount->GetID(index), GlobalVariables::ConnController)) Ent->DiscountPtr = nullptr;
}

// Selects the first product whose SKU is the whole typed text, letter case ignored.
void EntryWindow::txtSKU_TextChange() {
  const QString sku = ui->txtSKU->text();
  IDHolderPopup* products = ui->popProductList;
  for (int i = 0; i < products->ListCount(); ++i) {
    if (products->List(i).section(u'\t', 0, 0).compare(sku, Qt::CaseInsensitive) == 0) {
      products->SetListIndex(i);
      return;
    }
  }
}
