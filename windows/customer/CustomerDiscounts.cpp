// The Discounts page: a list of the customer's discounts and the controls that create,
// modify and delete one; the records change in memory only, flagged for the save.
#include "windows/customer/CustomerWindow.h"

#include "ui_CustomerWindow.h"

#include "controls/AmountField.h"
#include "app/NumberText.h"
#include "app/SharedLibrary.h"
#include "controls/HoverNotifier.h"
#include "records/Customer.h"
#include "records/Discount.h"

namespace {

// Keeps the customer's chain of discounts and the rows of a four-column list in step, matched by
// identifier. Selecting a row copies its cells into the entry controls, and nothing flows back
// until a button is pressed. Create builds a record from the controls and draws the row from that
// record; modify goes the other way, writing the cells first and letting SaveDiscount read them
// into the record. Delete takes the row away but leaves the record in the chain, flagged.
enum DiscountColumn { kName = 0, kPercent = 1, kFixed = 2, kDefault = 3 };

// lstDiscounts_Change compares the cell with this mark, while OtherDefault and SaveDiscount take
// any text in the column as a default.
const QString kDefaultMark = QStringLiteral("X");

// The row that carries an identifier, or -1.
int RowOf(const IDHolderListBox* list, int id) {
  for (int row = 0; row < list->RowCount(); ++row) {
    if (list->GetID(row).IntegerValue() == id) return row;
  }
  return -1;
}

// Whether a row other than `except` is marked as the default.
bool OtherDefault(const IDHolderListBox* list, int except) {
  for (int row = 0; row < list->RowCount(); ++row) {
    // Passing -1 as the exception leaves out no row, which suits a discount that has no row yet.
    // The cells are read and not the records, so a deleted discount, whose row is gone, no longer
    // holds the default.
    if (row != except && !list->Cell(row, kDefault).isEmpty()) return true;
  }
  return false;
}

}  // namespace

void CustomerWindow::WireDiscounts() {
  HoverNotifier::Watch(
      ui->txtDiscountName,
      [this] { SetHelp(QStringLiteral("Enter a unique discount name to make choosing in popup boxes easier")); },
      [this] { SetHelp(QString()); });
  HoverNotifier::Watch(
      ui->txtDiscountAmount,
      [this] {
        SetHelp(QStringLiteral("Enter amount of discount. The type, percentage or fixed amount, will determine its use"));
      },
      [this] { SetHelp(QString()); });
  lstDiscounts_Open();
  connect(ui->lstDiscounts, &MyListbox::Open, this, &CustomerWindow::lstDiscounts_Open);
  connect(ui->lstDiscounts, &MyListbox::Change, this, &CustomerWindow::lstDiscounts_Change);
  connect(ui->btnDiscountCreate, &QPushButton::clicked, this, &CustomerWindow::btnDiscountCreate_Action);
  connect(ui->btnDiscountModify, &QPushButton::clicked, this, &CustomerWindow::btnDiscountModify_Action);
  connect(ui->btnDiscountDelete, &QPushButton::clicked, this, &CustomerWindow::btnDiscountDelete_Action);
}

// Run while the window is built and again when the list first shows (see lstAddresses_Open).
void CustomerWindow::lstDiscounts_Open() {
  IDHolderListBox* list = ui->lstDiscounts;
  list->SetColumnCount(4);
  list->SetHasHeading(true);
  list->SetHeading(kName, QStringLiteral("Name"));
  list->SetHeading(kPercent, QStringLiteral("%"));
  list->SetHeading(kFixed, QStringLiteral("Fixed"));
  list->SetHeading(kDefault, QStringLiteral("Default"));
  list->SetColumnWidths(QStringLiteral("200,100,100,90"));
  // Dropped first because this method runs again when the list opens. The create button stays
  // unbound, as it needs no selected row.
  list->ClearEnablerBindings();
  list->AddEnablerBinding(ui->btnDiscountDelete);
  list->AddEnablerBinding(ui->btnDiscountModify);
}

// Returns a borrowed pointer, or null without a customer or a match. Discounts flagged Deleted are
// found as well.
Discount* CustomerWindow::FindDiscount(int discountID) const {
  for (Discount* d = Cust ? Cust->DiscountHeadPtr.get() : nullptr; d; d = d->NextPtr.get()) {
    if (d->DiscountID == discountID) return d;
  }
  return nullptr;
}

// Fills one of the percent and fixed cells and blanks the other, since lstDiscounts_Change and
// SaveDiscount tell the kind by whether the percent cell holds text. A percentage of 5 fills the
// percent cell alone; a percentage of 0 with a fixed amount of 20 fills the fixed cell alone.
void CustomerWindow::FillDiscountRow(int row, const Discount& discount) {
  IDHolderListBox* list = ui->lstDiscounts;
  list->SetCell(row, kName, discount.Description);
  // Any non-zero percentage is a percentage discount, a negative one too.
  if (discount.Percentage != 0) {
    list->SetCell(row, kPercent, NumberText::Write(discount.Percentage));
    list->SetCell(row, kFixed, QString());
  } else {
    list->SetCell(row, kPercent, QString());
    list->SetCell(row, kFixed, NumberText::Write(discount.FixedAmount));
  }
  list->SetCell(row, kDefault,
                discount.DefaultFlg.compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0 ? kDefaultMark : QString());
}

// Adds to whatever the list holds without clearing it, so a second call would show each discount
// twice. Cust must be set.
void CustomerWindow::PopulateDiscounts() {
  IDHolderListBox* list = ui->lstDiscounts;
  for (const Discount* d = Cust->DiscountHeadPtr.get(); d; d = d->NextPtr.get()) {
    list->Add(d->Description, d->DiscountID);
    FillDiscountRow(list->RowCount() - 1, *d);
  }
}

void CustomerWindow::lstDiscounts_Change() {
  IDHolderListBox* list = ui->lstDiscounts;
  const int row = list->ListIndex();
  // When the selection is lost, the entry controls keep their last values.
  if (row < 0) return;
  ui->txtDiscountName->setText(list->Cell(row, kName));
  // The first radio button stands for a percentage and the second for a fixed amount, the same
  // split that DiscountInput and the buttons' handlers use.
  if (!list->Cell(row, kPercent).isEmpty()) {
    ui->txtDiscountAmount->setText(list->Cell(row, kPercent));
    ui->rdoDiscountType_0->setChecked(true);
  } else {
    ui->txtDiscountAmount->setText(list->Cell(row, kFixed));
    ui->rdoDiscountType_1->setChecked(true);
  }
  ui->chkDefault->setChecked(list->Cell(row, kDefault).compare(kDefaultMark, Qt::CaseInsensitive) == 0);
}

// Returns true only with a name and a non-zero amount. Both outputs may already be set when it
// returns false, so callers must not use them then.
bool CustomerWindow::DiscountInput(QString& name, double& amount, const QString& refusal) {
  name = ui->txtDiscountName->text().trimmed();
  // A percentage is a number, a fixed amount is money: each by its own rules.
  BindNumber(ui->txtDiscountAmount, QStringLiteral("Discount Amount"),
             ui->rdoDiscountType_0->isChecked() ? NumberText::Percent() : NumberText::Money());
  // The number rules are bound again on each call, because the kind may have been switched since
  // the last one. Without a readable number the method ends here and the refusal text is not
  // shown.
  const std::optional<double> typed = TypedNumber(ui->txtDiscountAmount);
  if (!typed) return false;
  amount = *typed;
  // Zero cannot be allowed as a percentage, because a percentage of 0 is how a record says that it
  // is a fixed amount. This test itself lets negative amounts through.
  if (name.isEmpty() || amount == 0) {
    SharedLibrary::MyMsgBox(refusal);
    return false;
  }
  return true;
}

void CustomerWindow::btnDiscountCreate_Action() {
  QString name;
  double amount = 0;
  if (!DiscountInput(name, amount,
                     QStringLiteral("You must have a discount name and non-zero amount before creating a discount record"))) {
    return;
  }
  const int id = Discount::GetNextSequence();
  if (id == 0) return;  // no identifier could be issued (reported)
  auto discount = std::make_unique<Discount>();
  discount->Created = true;
  discount->DiscountID = id;
  discount->CustomerID = Cust->CustomerID;
  discount->Description = name;
  if (ui->rdoDiscountType_0->isChecked()) {
    discount->Percentage = amount;
  } else {
    discount->FixedAmount = amount;
  }
  // The first default wins: if another row is already marked, the new discount gets N even with
  // the box ticked, and no message says so.
  discount->DefaultFlg = ui->chkDefault->isChecked() && !OtherDefault(ui->lstDiscounts, -1) ? QStringLiteral("Y")
                                                                                            : QStringLiteral("N");
  // The reference outlives the moves below, because moving a unique_ptr hands over the pointer and
  // leaves the record where it is.
  const Discount& shown = *discount;
  // The old chain must be taken over before the head is replaced, or replacing the head would
  // destroy it.
  discount->NextPtr = std::move(Cust->DiscountHeadPtr);
  Cust->DiscountHeadPtr = std::move(discount);
  ui->lstDiscounts->Add(shown.Description, id);
  // Found by identifier, so it does not matter where in the list the row was put.
  const int row = RowOf(ui->lstDiscounts, id);
  if (row >= 0) FillDiscountRow(row, shown);
}

void CustomerWindow::btnDiscountModify_Action() {
  QString name;
  double amount = 0;
  if (!DiscountInput(name, amount,
                     QStringLiteral("You must have a discount name and non-zero amount before saving a discount record"))) {
    return;
  }
  IDHolderListBox* list = ui->lstDiscounts;
  // The selection is looked at after the input, so a bad entry is reported even when no row is
  // selected.
  const int row = list->ListIndex();
  if (row < 0) return;
  list->SetCell(row, kName, name);
  const bool percentage = ui->rdoDiscountType_0->isChecked();
  // Blanking the other cell is what switches the kind: when 10 percent becomes a fixed 25, the
  // percent cell is emptied and SaveDiscount then sets Percentage to 0.
  list->SetCell(row, kPercent, percentage ? NumberText::Write(amount) : QString());
  list->SetCell(row, kFixed, percentage ? QString() : NumberText::Write(amount));
  // The row itself is left out of the search, so a discount that is already the default can keep
  // its mark.
  list->SetCell(row, kDefault, ui->chkDefault->isChecked() && !OtherDefault(list, row) ? kDefaultMark : QString());
  // Comes last because SaveDiscount reads the cells and not the entry controls.
  SaveDiscount(list->GetID(row).IntegerValue());
}

// The identifier picks the record but the selected row supplies the values, so both must mean the
// same discount, as they do when btnDiscountModify_Action calls it.
void CustomerWindow::SaveDiscount(int discountID) {
  IDHolderListBox* list = ui->lstDiscounts;
  Discount* discount = FindDiscount(discountID);
  const int row = list->ListIndex();
  if (!discount || row < 0) {
    SharedLibrary::MyMsgBox(QStringLiteral("Current discount could not be saved"));
    return;
  }
  discount->Changed = true;
  discount->Description = list->Cell(row, kName);
  if (!list->Cell(row, kPercent).isEmpty()) {
    discount->Percentage = NumberText::Read(list->Cell(row, kPercent));  // not typed: a figure the list was given
    discount->FixedAmount = 0;
  } else {
    discount->FixedAmount = NumberText::Read(list->Cell(row, kFixed));  // not typed: a figure the list was given
    discount->Percentage = 0;
  }
  discount->DefaultFlg = list->Cell(row, kDefault).isEmpty() ? QStringLiteral("N") : QStringLiteral("Y");
}

void CustomerWindow::btnDiscountDelete_Action() {
  IDHolderListBox* list = ui->lstDiscounts;
  const int row = list->ListIndex();
  if (row < 0) return;
  const int id = list->GetID(row).IntegerValue();
  list->Remove(row);
  // The record stays in the chain so that the save can delete its stored row. One that was also
  // created in this window has no stored row, and WriteFlagged passes over it.
  if (Discount* discount = FindDiscount(id)) discount->Deleted = true;
}
