/*
 * Runs a setup window for named records that carry a price or a rate: a list, entry fields and
 * buttons to create, modify and delete. A descriptor supplies the controls, headings and column
 * numbers, so one class serves setups with or without a SKU, a default flag or a shipping flag.
 * Build makes the controls and connects them; Load then reads the records and fills the list.
 * Selecting a row copies its record into the fields, and ReadFields turns the fields back into a
 * record for creating or modifying. List cells are rewritten after the record itself, so the two
 * stay in step without a reload.
 */
#include "windows/setup/CatalogueSetup.h"

#include "controls/AmountField.h"
#include "app/NumberText.h"
#include "app/SharedLibrary.h"
#include "controls/IDHolderListBox.h"
#include "controls/MyCheckbox.h"
#include "controls/MyEditField.h"
#include "controls/MyRadioButton.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Flags are "Y" or "N"; any letter case counts.
bool Yes(const QString& flag) { return flag.compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0; }
// Writes the form that Yes reads back, so check boxes and stored flags convert both ways.
QString Flag(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

}  // namespace

// Builds the controls but lists no records; Load does that. The descriptor is moved into the
// member, so later code must read descriptor_ and not the parameter.
CatalogueSetup::CatalogueSetup(SetupDescriptor descriptor, bool rateKind)
    : descriptor_(std::move(descriptor)), rateKind_(rateKind) {
  Build();
}

// Turns each control the descriptor lists into a widget and keeps a pointer to it by role. The SKU
// field, the apply-default box and the shipping box may be absent and are tested before use
// elsewhere. The list, name, amount and active controls are used without a test, as are both radio
// buttons when rateKind_ is set, so a descriptor must supply them.
void CatalogueSetup::Build() {
  setWindowTitle(descriptor_.title);
  // A fixed-size document window: it can be minimised, but neither resized nor zoomed.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  QWidget* content = Content();
  content->resize(descriptor_.size);

  // Collects the focusable controls in descriptor order, which therefore decides the Tab order.
  // Labels take no focus and drop out.
  QList<QWidget*> tabOrder;
  for (const SetupControl& spec : descriptor_.controls) {
    QWidget* control = nullptr;
    int textSize = 12;
    switch (spec.role) {
      case SetupRole::Label:
        control = new QLabel(spec.caption, content);
        textSize = 10;
        break;
      case SetupRole::NameField:
      case SetupRole::AmountField:
      case SetupRole::SkuField: {
        auto* field = new MyEditField(content);
        (spec.role == SetupRole::NameField ? nameField_ : spec.role == SetupRole::AmountField ? amountField_ : skuField_) =
            field;
        control = field;
        break;
      }
      case SetupRole::List:
        list_ = new IDHolderListBox(content);
        list_->SetColumnCount(int(descriptor_.headings.size()));
        list_->SetHasHeading(true);
        list_->SetSingleSelection(true);
        list_->SetColumnsResizable(true);
        list_->TextSize = 12;
        control = list_;
        break;
      case SetupRole::Close:
      case SetupRole::Create:
      case SetupRole::Modify:
      case SetupRole::Delete: {
        auto* button = new QPushButton(spec.caption, content);
        button->setAutoDefault(false);
        (spec.role == SetupRole::Close    ? btnAction_
         : spec.role == SetupRole::Create ? btnCreate_
         : spec.role == SetupRole::Modify ? btnModify_
                                          : btnDelete_) = button;
        control = button;
        break;
      }
      case SetupRole::Active:
      case SetupRole::HideInactive:
      case SetupRole::ApplyDefault:
      case SetupRole::TaxShipping: {
        auto* box = new MyCheckbox(spec.caption, content);
        // Active and HideInactive start ticked, the other two unticked: a new record is active
        // unless the user says otherwise, and the first listing leaves inactive records out.
        box->SetValue(spec.role == SetupRole::Active || spec.role == SetupRole::HideInactive);
        (spec.role == SetupRole::Active         ? chkActive_
         : spec.role == SetupRole::HideInactive ? chkHideInactive_
         : spec.role == SetupRole::ApplyDefault ? chkApplyDefault_
                                                : chkShipping_) = box;
        control = box;
        break;
      }
      case SetupRole::Percentage:
      case SetupRole::FlatRate: {
        auto* radio = new MyRadioButton(spec.caption, content);
        // Percentage starts chosen, so a rate setup first binds its amount field as a percentage
        // below.
        radio->SetValue(spec.role == SetupRole::Percentage);
        (spec.role == SetupRole::Percentage ? rdoPercentage_ : rdoFlatRate_) = radio;
        control = radio;
        textSize = 10;
        break;
      }
    }
    control->setObjectName(spec.name);
    control->setGeometry(spec.rect);
    control->setProperty("textSize", textSize);
    if (control->focusPolicy() != Qt::NoFocus) tabOrder << control;
  }
  AdoptDesign();
  // Freezes the size the window has at this point, so anything that changes the size has to come
  // before it.
  setFixedSize(size());
  CentreOnParentScreen();
  // Money, or a percentage while that kind is chosen: bound again as the field is read.
  if (amountField_) {
    // The amount's heading is the third when a SKU column stands between name and amount, else the
    // second. value() yields an empty string if the descriptor has fewer headings.
    BindNumber(amountField_, descriptor_.headings.value(skuField_ ? 2 : 1),
               rateKind_ && rdoPercentage_ && rdoPercentage_->Value() ? NumberText::Percent() : NumberText::Price());
  }
  // Chains neighbouring pairs, first to second, then second to third; with fewer than two controls
  // the loop does nothing.
  for (qsizetype i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
  SetDefaultButton(btnAction_);

  // Bound only now, so that the initial values above run no handler.
  connect(list_, &MyListbox::Open, this, &CatalogueSetup::ListOpened);
  connect(list_, &MyListbox::Change, this, &CatalogueSetup::SelectionChanged);
  connect(chkHideInactive_, &MyCheckbox::Action, this, &CatalogueSetup::HideInactiveClicked);
  connect(btnAction_, &QPushButton::clicked, this, &QWidget::close);
  connect(btnCreate_, &QPushButton::clicked, this, [this] { CreateFromFields(); });
  connect(btnDelete_, &QPushButton::clicked, this, &CatalogueSetup::DeleteSelected);
  connect(btnModify_, &QPushButton::clicked, this, &CatalogueSetup::ModifySelected);
}

// ---- listing ----------------------------------------------------------------------------

void CatalogueSetup::ListOpened() {
  const SetupDescriptor& d = descriptor_;
  list_->SetColumnCount(int(d.headings.size()));
  list_->SetHasHeading(true);
  for (int column = 0; column < d.headings.size(); ++column) list_->SetHeading(column, d.headings[column]);
  list_->SetColumnAlignmentOffset(d.offsetColumn, -10);
  for (int column = 0; column < d.alignments.size(); ++column) list_->SetColumnAlignment(column, d.alignments[column]);
  list_->SetColumnWidths(d.widths);
  // Both buttons act on the selected row, so they are tied to the list.
  list_->AddEnablerBinding(btnModify_);
  list_->AddEnablerBinding(btnDelete_);
}

// The records are read before the list is filled, because filling walks them through
// ForEachRecord.
void CatalogueSetup::Load() {
  ReadAll();
  HideInactiveClicked();
}

// Refills the list from nothing, both for Load and for a click on the box. With the box ticked, a
// record flagged "N" is skipped, as is one whose flag is anything but "Y" or "y"; unticked, every
// record is listed.
void CatalogueSetup::HideInactiveClicked() {
  list_->DeleteAllRecords();
  ForEachRecord([this](const SetupValues& values) {
    if (Yes(values.activeFlg) || !chkHideInactive_->Value()) AddRow(values);
  });
}

void CatalogueSetup::AddRow(const SetupValues& values) {
  // A refused row (its identifier already listed) must not take another record's cells.
  const bool listed = list_->isInList(values.id);
  // The test above has to come before this call: afterwards the identifier would be listed whether
  // or not the row was new.
  list_->Add(values.name, values.id);
  if (!listed) WriteCells(list_->LastIndex(), values);
}

// Fills the cells other than the name, which the callers put in column 0. A negative SKU or
// default column means this setup has none.
void CatalogueSetup::WriteCells(int row, const SetupValues& values) {
  const SetupDescriptor& d = descriptor_;
  if (d.skuColumn >= 0) list_->SetCell(row, d.skuColumn, values.sku);
  list_->SetCell(row, d.amountColumn, AmountText(values));
  if (d.defaultColumn >= 0) list_->SetCell(row, d.defaultColumn, Yes(values.defaultFlg) ? QStringLiteral("X") : QString());
  list_->SetCell(row, d.activeColumn, values.activeFlg);
}

// A rate passes both numbers on, since either the percentage or the flat amount may be the one
// that counts.
QString CatalogueSetup::AmountText(const SetupValues& values) const {
  if (!rateKind_) return NumberText::Write(values.amount);
  return NumberText::RateText(values.amount, values.flat);
}

// Gives -1 when the identifier is not listed, as for a record hidden because it is inactive.
int CatalogueSetup::RowOf(int id) const {
  for (int row = 0; row < list_->RowCount(); ++row)
    if (list_->GetID(row).IntegerValue() == id) return row;
  return -1;
}

int CatalogueSetup::SelectedId() const { return list_->GetID(list_->ListIndex()).IntegerValue(); }

// Runs on every Change of the list, including selections made by code. With nothing selected it
// empties the text fields and unticks Active, but leaves the radio buttons and the other boxes as
// they were.
void CatalogueSetup::SelectionChanged() {
  if (list_->SelCount() < 1) {
    nameField_->clear();
    amountField_->clear();
    if (skuField_) skuField_->clear();
    chkActive_->SetValue(false);
    return;
  }
  const std::optional<SetupValues> found = Find(SelectedId());
  if (!found) {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not locate record to display"));
    return;
  }
  nameField_->setText(found->name);
  if (rateKind_) {
    // The stored amount alone decides the kind, and with it which of the two numbers is shown and
    // which radio button is set.
    const bool percentage = NumberText::IsPercentageRate(found->amount);
    amountField_->setText(NumberText::Write(percentage ? found->amount : found->flat));
    (percentage ? rdoPercentage_ : rdoFlatRate_)->SetValue(true);
  } else {
    amountField_->setText(NumberText::Write(found->amount));
  }
  if (skuField_) skuField_->setText(found->sku);
  if (chkApplyDefault_) chkApplyDefault_->SetValue(Yes(found->defaultFlg));
  if (chkShipping_) chkShipping_->SetValue(Yes(found->shippingFlg));
  chkActive_->SetValue(Yes(found->activeFlg));
}

// ---- creating, deleting, modifying ------------------------------------------------------

std::optional<SetupValues> CatalogueSetup::ReadFields(const QString& refusal) const {
  SetupValues values;
  values.name = nameField_->text().trimmed();
  // Text that is no amount is refused with its own message; an empty or zero amount with the
  // missing amount.
  double amount = 0;
  // Without a name the amount is not read at all, so the user gets one message and not two.
  if (!values.name.isEmpty()) {
    // A rate of the percentage kind is a number, any other rate or price is a price.
    const QString heading = descriptor_.headings.value(skuField_ ? 2 : 1);
    // Bound again because the chosen radio button may have changed since Build or the last read.
    BindNumber(amountField_, heading,
               rateKind_ && rdoPercentage_->Value() ? NumberText::Percent() : NumberText::Price());
    const std::optional<double> typed = TypedNumber(amountField_);
    if (!typed) return std::nullopt;
    amount = *typed;
  }
  if (values.name.isEmpty() || amount == 0) {
    SharedLibrary::MyMsgBox(refusal);
    return std::nullopt;
  }
  const bool flat = rateKind_ && !rdoPercentage_->Value();
  // Only one of the two numbers is filled: 7.5 typed as a percentage gives amount 7.5 and flat 0,
  // typed as a flat rate amount 0 and flat 7.5.
  values.amount = flat ? 0 : amount;
  values.flat = flat ? amount : 0;
  if (skuField_) values.sku = skuField_->text();
  if (chkApplyDefault_) values.defaultFlg = Flag(chkApplyDefault_->Value());
  if (chkShipping_) values.shippingFlg = Flag(chkShipping_->Value());
  values.activeFlg = Flag(chkActive_->Value());
  return values;
}

// True only once the record is created and its row added; ModifySelected relies on this before it
// retires the old record.
bool CatalogueSetup::CreateFromFields() {
  std::optional<SetupValues> values =
      ReadFields(QStringLiteral("You must have a name and non-zero rate before creating a new record"));
  if (!values) return false;
  values->id = NextIdentifier();
  if (values->id == 0) return false;  // no identifier could be issued; already reported
  if (!CreateRecord(*values)) return false;
  AddRow(*values);
  // Selecting the new row and then none runs the Change handler twice, and its "nothing
  // selected" step unticks Active: the next record typed would be created inactive and vanish
  // from the list and from new entries. Create leaves the check boxes as they were.
  const bool active = chkActive_->Value();
  if (descriptor_.selectNewRow) list_->SetListIndex(list_->LastIndex());
  list_->SelectNone();
  chkActive_->SetValue(active);
  // Cleared here as well, because SelectNone may change nothing when no row was selected, and then
  // no handler empties the fields.
  nameField_->clear();
  amountField_->clear();
  if (skuField_) skuField_->clear();
  nameField_->setFocus();
  return true;
}

void CatalogueSetup::DeleteSelected() {
  const int row = list_->ListIndex();
  const int id = list_->GetID(row).IntegerValue();
  // Three answers: true for used, false for unused, and no value when the check itself failed.
  const std::optional<bool> used = InUse(id);
  if (!used) return;  // the check failed: neither delete nor ask
  if (*used) {
    if (!SharedLibrary::MyMsgBox(
            QStringLiteral("This record is being used by one or more entries, make inactive instead?"), true))
      return;
    std::optional<SetupValues> found = Find(id);
    if (!found) {
      SharedLibrary::MyMsgBox(QStringLiteral("Could not locate record to delete"));
      return;
    }
    found->activeFlg = QStringLiteral("N");
    // A used record is kept and only its flag changes. Its row stays in the list, even with
    // HideInactive ticked, until the list is next filled.
    Update(*found);
    list_->SetCell(row, descriptor_.activeColumn, found->activeFlg);
    return;
  }
  // Unlink runs only after the record is deleted, and the row goes only when both succeed.
  if (!DeleteRecord(id) || !Unlink(id)) return;
  list_->Remove(row);
  const int count = list_->RowCount();
  // Selects the row that moved up into the gap, or the new last one. Removing row 1 of 4 selects
  // row 1 again; removing row 3 of 4 leaves 3 rows and selects row 2; removing the sole row gives
  // -1, no selection.
  list_->SetListIndex(row < count ? row : count - 1);
}

void CatalogueSetup::ModifySelected() {
  std::optional<SetupValues> values =
      ReadFields(QStringLiteral("You must have a name and non-zero rate before modifying a record"));
  if (!values) return;
  const int row = list_->ListIndex();
  const int id = list_->GetID(row).IntegerValue();
  // The stored copy, not the typed values: if the record is retired below, it keeps its old name
  // and amount and only its flag changes.
  std::optional<SetupValues> old = Find(id);
  if (!old) {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not locate record to modify"));
    return;
  }
  MarkChanged(id);
  // A record already inactive skips the use check and is changed in place.
  if (Yes(old->activeFlg)) {
    const std::optional<bool> used = InUse(id);
    if (!used) return;  // the check failed: change nothing
    if (*used) {
      if (!SharedLibrary::MyMsgBox(
              QStringLiteral("This record is begin used by one or more entries, mark inactive and create new instead?"),
              true))
        return;
      // The replacement first: the old record goes inactive only once it has one. Create
      // clears the selection, so the old row is found by its identifier.
      if (!CreateFromFields()) return;
      old->activeFlg = QStringLiteral("N");
      Update(*old);
      if (const int oldRow = RowOf(id); oldRow >= 0) list_->SetCell(oldRow, descriptor_.activeColumn, old->activeFlg);
      return;
    }
  }
  // ReadFields sets no identifier, so the record's own is put in before Update.
  values->id = id;
  Update(*values);
  list_->SetCell(row, 0, values->name);
  WriteCells(row, *values);
}
