// The choice pop-ups and the taxes list, filled once as the window opens. Rate and product
// item texts show their amounts; the live totals take the stored amounts kept beside them.
#include "windows/entry/EntryWindow.h"

#include "ui_EntryWindow.h"

#include "app/NumberText.h"
#include "app/SharedLibrary.h"
#include "controls/ListModel.h"
#include "records/Customer.h"
#include "records/Discount.h"
#include "records/Entry.h"
#include "records/FlatRate.h"
#include "records/HourRate.h"
#include "records/Product.h"
#include "records/SalesRep.h"
#include "records/Tax.h"

namespace {

bool IsYes(const QString& flag) { return flag.compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0; }

// Adds "None" and one item per listed record, then selects the entry's record, else "None".
// Selecting raises the pop-up's Change, as the user's choice would.
template <class R, class Text, class Id, class Listed>
void FillChoice(IDHolderPopup* popup, const R* head, int chosenID, bool editMode, Text text, Id id, Listed listed) {
  popup->Add(QStringLiteral("None"), 0);
  int number = 0;
  int selected = 0;
  for (const R* record = head; record; record = record->NextPtr.get()) {
    if (!listed(*record)) continue;
    popup->Add(text(*record), id(*record));
    ++number;
    if (editMode && selected == 0 && id(*record) == chosenID) selected = number;
  }
  popup->SetListIndex(selected);
}

// Rates read name, tab, ":", tab, amount: the totals take the amount after that separator.
QString RateText(const QString& name, double amount) {
  return name + QStringLiteral("\t:\t") + NumberText::Write(amount);
}

// A unit price as currency text without a symbol; a price of more decimals than cents keeps
// them, so that the item shows the price billed.
QString PriceText(double price) {
  if (SharedLibrary::RoundToCent(price) == price) return SharedLibrary::FormatAsCurrency(price, QString());
  int decimals = 3;
  while (decimals < 4 && NumberText::Read(NumberText::Grouped(price, decimals)) != price) ++decimals;
  return NumberText::Grouped(price, decimals);
}

QString TaxRateText(const Tax& tax) { return NumberText::RateText(tax.TaxPercentage, tax.TaxFlatRate); }

}  // namespace

void EntryWindow::PopulateLists() {
  if (!Ent) return;
  const auto active = [](const auto& record) { return IsYes(record.ActiveFlg); };

  // An entry without customer has no discounts to offer.
  const std::unique_ptr<Discount> discounts = Ent->Cust ? Discount::GetAll(Ent->Cust->CustomerID) : nullptr;
  FillChoice(
      ui->popDiscount, discounts.get(), Ent->DiscountID, EditMode, [](const Discount& d) { return d.Description; },
      [](const Discount& d) { return d.DiscountID; }, [](const Discount&) { return true; });

  Ent->TaxPtr = Tax::GetAll();
  for (const Tax* tax = Ent->TaxPtr.get(); tax; tax = tax->NextPtr.get()) {
    const bool applied = EditMode && Ent->TaxApplied(tax->TaxID);
    if (!IsYes(tax->ActiveFlg) && !applied) continue;
    ui->lstTaxes->Add(tax->TaxName, tax->TaxID);
    const int row = ui->lstTaxes->LastIndex();
    ui->lstTaxes->SetCell(row, 1, TaxRateText(*tax));
    // A stored entry shows its own taxes; a new one starts with the default taxes, applied
    // through the tick's cell action.
    if (EditMode ? applied : IsYes(tax->DefaultFlg)) ui->lstTaxes->SetCellCheck(row, 0, true);
  }

  // Each amount is kept by its record before the item is chosen: choosing raises the totals.
  const std::unique_ptr<FlatRate> flatRates = FlatRate::GetAll();
  for (const FlatRate* r = flatRates.get(); r; r = r->NextPtr.get()) flatRateAmounts_.insert(r->FlatRateID, r->FlatRateAmt);
  FillChoice(
      ui->popFlatRate, flatRates.get(), Ent->FlatRateID, EditMode,
      [](const FlatRate& r) { return RateText(r.FlatRateName, r.FlatRateAmt); },
      [](const FlatRate& r) { return r.FlatRateID; }, active);

  const std::unique_ptr<HourRate> hourRates = HourRate::GetAll();
  for (const HourRate* r = hourRates.get(); r; r = r->NextPtr.get()) hourRateAmounts_.insert(r->HourRateID, r->HourRateAmount);
  FillChoice(
      ui->popHourlyRate, hourRates.get(), Ent->HourRateID, EditMode,
      [](const HourRate& r) { return RateText(r.HourRateName, r.HourRateAmount); },
      [](const HourRate& r) { return r.HourRateID; }, active);

  // Products read SKU, tab, name, tab, price in currency text without a symbol (PriceText).
  const std::unique_ptr<Product> products = Product::GetAll();
  for (const Product* p = products.get(); p; p = p->NextPtr.get()) productPrices_.insert(p->ProductID, p->UnitPrice);
  FillChoice(
      ui->popProductList, products.get(), Ent->ProductID, EditMode,
      [](const Product& p) {
        return p.SKU + QStringLiteral("\t") + p.ProductName + QStringLiteral("\t") +
               PriceText(p.UnitPrice);
      },
      [](const Product& p) { return p.ProductID; }, active);

  const std::unique_ptr<SalesRep> salesReps = SalesRep::GetAll();
  FillChoice(
      ui->popSalesRep, salesReps.get(), Ent->SalesRepID, EditMode, [](const SalesRep& r) { return r.SalesRepName; },
      [](const SalesRep& r) { return r.SalesRepID; }, active);

  AddTimeLogRows();
  SumTimeLogInfo();
  ShowRecurrence();
}

void EntryWindow::lstTaxes_Open() {
  IDHolderListBox* list = ui->lstTaxes;
  list->SetColumnCount(2);
  list->SetHasHeading(true);
  list->SetHeading(0, QStringLiteral("Name"));
  list->SetHeading(1, QStringLiteral("Rate"));
  list->SetColumnType(0, ListModel::TypeCheckbox);
  list->SetColumnAlignmentOffset(1, 10);
  list->SetColumnAlignment(0, ListModel::AlignLeft);
  list->SetColumnAlignment(1, ListModel::AlignCenter);
  list->SetColumnWidths(QStringLiteral("60%,40%"));
  list->SetSingleSelection(true);
  list->SetColumnsResizable(false);
}

// The tick is the only record of the choice: the entry's applied taxes follow it at once.
void EntryWindow::lstTaxes_CellAction(int row, int column) {
  if (!Ent) return;
  const int taxID = ui->lstTaxes->GetID(row).IntegerValue();
  if (ui->lstTaxes->CellCheck(row, column))
    Ent->TaxSet(taxID);
  else
    Ent->TaxUnset(taxID);
}
