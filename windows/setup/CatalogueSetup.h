#pragma once
// The one window behind the five catalogue setup windows (taxes, hourly rates, flat rates,
// products, sales representatives): a list of the catalogue's records on the left, the
// selected record's fields on the right. Creating and deleting write to the database at once;
// modifications and "make inactive" stay in the window's record list and are saved, record
// by record, when the window closes. Each catalogue describes its controls, texts and
// columns in a SetupDescriptor; CatalogueSetupOf<R> ties the window to the record class.
#include "frame/MyWindow.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class IDHolderListBox;
class MyCheckbox;
class MyEditField;
class MyRadioButton;
class QLabel;
class QPushButton;

// What a control does in the window; the descriptor gives its name, place and caption.
enum class SetupRole {
  Label, NameField, AmountField, SkuField, List, Close, Create, Modify, Delete,
  Active, HideInactive, ApplyDefault, TaxShipping, Percentage, FlatRate
};

struct SetupControl {
  SetupRole role;
  QString name;      // members of a control array carry their index: "lblLabels0"
  QRect rect;        // in the content area
  QString caption;
};

struct SetupDescriptor {
  QString title;
  QSize size;
  std::vector<SetupControl> controls;  // in creation and tab order
  QStringList headings;
  QList<int> alignments;  // ListModel::Alignment per column
  int offsetColumn = 1;   // the amount column, inset 10 pixels from the right
  QString widths;
  int skuColumn = -1;
  int amountColumn = 1;
  int defaultColumn = -1;
  int activeColumn = 2;
  bool selectNewRow = false;  // a created record's row is selected before the list is cleared
};

// A record as the window reads and writes it. With a rate kind, amount is the percentage and
// flat the flat amount; without one, amount is the only amount.
struct SetupValues {
  int id = 0;
  QString name;
  QString sku;
  double amount = 0;
  double flat = 0;
  QString defaultFlg;
  QString shippingFlg;
  QString activeFlg;
};

class CatalogueSetup : public MyWindow {
  Q_OBJECT
public:
  CatalogueSetup(SetupDescriptor descriptor, bool rateKind);

  // The controls, for the window's handlers and for tests.
  MyEditField* NameField() const { return nameField_; }
  MyEditField* AmountField() const { return amountField_; }
  MyEditField* SkuField() const { return skuField_; }
  IDHolderListBox* List() const { return list_; }
  QPushButton* CloseButton() const { return btnAction_; }
  QPushButton* CreateButton() const { return btnCreate_; }
  QPushButton* ModifyButton() const { return btnModify_; }
  QPushButton* DeleteButton() const { return btnDelete_; }
  MyCheckbox* ActiveBox() const { return chkActive_; }
  MyCheckbox* HideInactiveBox() const { return chkHideInactive_; }
  MyCheckbox* ApplyDefaultBox() const { return chkApplyDefault_; }
  MyCheckbox* ShippingBox() const { return chkShipping_; }
  MyRadioButton* RateType(int index) const { return index == 0 ? rdoPercentage_ : rdoFlatRate_; }

  // Writes every record marked changed; runs when the window closes.
  virtual void SaveChanged() = 0;

protected:
  void Open() override { Load(); }
  void Close() override { SaveChanged(); }

  // The record list, kept by the record-class part of the window.
  virtual void ReadAll() = 0;
  virtual void ForEachRecord(const std::function<void(const SetupValues&)>& visit) const = 0;
  virtual std::optional<SetupValues> Find(int id) const = 0;
  // Writes the values into the record with values.id and marks it changed; false when none has it.
  virtual bool Update(const SetupValues& values) = 0;
  virtual bool MarkChanged(int id) = 0;
  virtual int NextIdentifier() = 0;
  // Stores a new record and puts it first in the record list; false when it was not stored.
  virtual bool CreateRecord(const SetupValues& values) = 0;
  // Whether entries use the record; nothing when the check failed (already reported).
  virtual std::optional<bool> InUse(int id) = 0;
  virtual bool DeleteRecord(int id) = 0;
  // Drops the record from the record list; false when none has the identifier.
  virtual bool Unlink(int id) = 0;

private:
  void Build();
  void Load();
  void AddRow(const SetupValues& values);
  void WriteCells(int row, const SetupValues& values);
  QString AmountText(const SetupValues& values) const;
  int RowOf(int id) const;
  int SelectedId() const;
  // The fields as a new or modified record; nothing when the name or amount is missing.
  std::optional<SetupValues> ReadFields(const QString& refusal) const;

  void ListOpened();
  void HideInactiveClicked();
  void SelectionChanged();
  bool CreateFromFields();
  void DeleteSelected();
  void ModifySelected();

  SetupDescriptor descriptor_;
  bool rateKind_;
  MyEditField* nameField_ = nullptr;
  MyEditField* amountField_ = nullptr;
  MyEditField* skuField_ = nullptr;
  IDHolderListBox* list_ = nullptr;
  QPushButton* btnAction_ = nullptr;
  QPushButton* btnCreate_ = nullptr;
  QPushButton* btnModify_ = nullptr;
  QPushButton* btnDelete_ = nullptr;
  MyCheckbox* chkActive_ = nullptr;
  MyCheckbox* chkHideInactive_ = nullptr;
  MyCheckbox* chkApplyDefault_ = nullptr;
  MyCheckbox* chkShipping_ = nullptr;
  MyRadioButton* rdoPercentage_ = nullptr;
  MyRadioButton* rdoFlatRate_ = nullptr;
};
