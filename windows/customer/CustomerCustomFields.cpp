// The custom fields of the General page: names and values typed straight into the list's
// cells; each end of a cell edit copies its row into the record, flagged for the save.
#include "windows/customer/CustomerWindow.h"

#include "ui_CustomerWindow.h"

#include "app/SharedLibrary.h"
#include "records/CustomField.h"
#include "records/Customer.h"

void CustomerWindow::WireCustomFields() {
  lstCustomFields_Open();
  connect(ui->lstCustomFields, &MyListbox::Open, this, &CustomerWindow::lstCustomFields_Open);
  connect(ui->lstCustomFields, &MyListbox::CellLostFocus, this, &CustomerWindow::lstCustomFields_CellLostFocus);
  // The list reports the end of an edit before the cell holds the edited text; the text's
  // arrival (a cell action) copies the row once more, so the record always ends with it.
  connect(ui->lstCustomFields, &MyListbox::CellAction, this, &CustomerWindow::lstCustomFields_CellLostFocus);
  connect(ui->btnCustomFieldPlus, &QPushButton::clicked, this, &CustomerWindow::btnCustomFieldPlus_Action);
  connect(ui->btnCustomFieldMinus, &QPushButton::clicked, this, &CustomerWindow::btnCustomFieldMinus_Action);
}

// Run while the window is built and again when the list first shows (see lstAddresses_Open).
void CustomerWindow::lstCustomFields_Open() {
  IDHolderListBox* list = ui->lstCustomFields;
  list->SetColumnCount(2);
  list->SetHasHeading(true);
  list->SetHeading(0, QStringLiteral("Field Name"));
  list->SetHeading(1, QStringLiteral("Value"));
  list->SetColumnType(0, ListModel::TypeTextField);
  list->SetColumnType(1, ListModel::TypeTextField);
  list->SetColumnWidths(QStringLiteral("50%,50%"));
  list->ClearEnablerBindings();
  list->AddEnablerBinding(ui->btnCustomFieldMinus);
}

CustomField* CustomerWindow::FindCustomField(int customFieldID) const {
  for (CustomField* f = Cust ? Cust->CustomFieldHeadPtr.get() : nullptr; f; f = f->NextPtr.get()) {
    if (f->CustomFieldID == customFieldID) return f;
  }
  return nullptr;
}

void CustomerWindow::PopulateCustomFields() {
  IDHolderListBox* list = ui->lstCustomFields;
  for (const CustomField* f = Cust->CustomFieldHeadPtr.get(); f; f = f->NextPtr.get()) {
    list->Add(f->FieldName, f->CustomFieldID);
    list->SetCell(list->RowCount() - 1, 1, f->FieldValue);
  }
}

void CustomerWindow::btnCustomFieldPlus_Action() {
  const int id = CustomField::GetNextSequence();
  if (id == 0) return;  // no identifier could be issued (reported)
  auto field = std::make_unique<CustomField>();
  field->Created = true;
  field->CustomFieldID = id;
  field->CustomerID = Cust->CustomerID;
  field->NextPtr = std::move(Cust->CustomFieldHeadPtr);
  Cust->CustomFieldHeadPtr = std::move(field);
  IDHolderListBox* list = ui->lstCustomFields;
  list->Add(QString(), id);
  list->EditCell(list->RowCount() - 1, 0);
}

void CustomerWindow::lstCustomFields_CellLostFocus(int row, int) {
  SaveCustomField(ui->lstCustomFields->GetID(row).IntegerValue());
}

void CustomerWindow::SaveCustomField(int customFieldID) {
  CustomField* field = FindCustomField(customFieldID);
  if (!field) {
    SharedLibrary::MyMsgBox(QStringLiteral("Current CustomField could not be saved"));
    return;
  }
  IDHolderListBox* list = ui->lstCustomFields;
  for (int row = 0; row < list->RowCount(); ++row) {
    if (list->GetID(row).IntegerValue() != customFieldID) continue;
    field->FieldName = list->Cell(row, 0);
    field->FieldValue = list->Cell(row, 1);
    field->Changed = true;
    return;
  }
}

void CustomerWindow::btnCustomFieldMinus_Action() {
  IDHolderListBox* list = ui->lstCustomFields;
  const int row = list->ListIndex();
  if (row < 0) return;
  const int id = list->GetID(row).IntegerValue();
  list->Remove(row);
  if (CustomField* field = FindCustomField(id)) field->Deleted = true;
}
