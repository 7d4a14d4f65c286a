#pragma once
// The business chooser and manager: lists the business folders by the name stored in each
// one's database, and opens, creates, duplicates, renames and moves aside businesses. It is
// always made with a mode: "OPEN" (start-up; Cancel quits), "SETUP" (the Setup menu; nothing is
// opened from here) or "SWITCH" and any other text (after the open business was closed).
#include "ui_MultipleBusinesses.h"
#include "frame/MyWindow.h"

#include <QString>

class MultipleBusinesses : public MyWindow {
  Q_OBJECT
public:
  // There is deliberately no constructor without a mode.
  explicit MultipleBusinesses(const QString& mode);

  bool SetUp() override;

  MyListbox* lstBusinesses() { return ui.lstBusinesses; }
  QPushButton* btnNew() { return ui.btnNew; }
  QPushButton* btnDelete() { return ui.btnDelete; }
  QPushButton* btnAction() { return ui.btnAction; }
  QPushButton* btnDuplicate() { return ui.btnDuplicate; }
  QPushButton* btnCancel() { return ui.btnCancel; }
  QLabel* lblLabels(int index) { return index == 0 ? ui.lblLabels0 : ui.lblLabels1; }
  MyEditField* txtChange() { return ui.txtChange; }
  QPushButton* btnChange() { return ui.btnChange; }

  // Rebuilds the list from the businesses folder and selects its first row.
  void FillList();
  // The business folder a row stands for.
  QString RowFolder(int row) const;

  void lstBusinesses_DoubleClick();
  void lstBusinesses_Change();
  void btnNew_Action();
  void btnDelete_Action();
  void btnAction_Action();
  void btnDuplicate_Action();
  void btnCancel_Action();
  void btnChange_Action();

  // While no business is open (start-up, after a switch) the business's commands have nothing
  // to act on: the chooser takes them and does nothing, and keeps them disabled.
  bool MenuHandler(const QString& name, int index) override;

protected:
  void EnableMenuItems2() override;

  QString StatusFlag;

private:
  bool IsMode(const char* mode) const;
  static bool CommandWithoutBusiness(const QString& name);
  // The selected row's folder, or empty (after telling the user and refilling the list) when
  // that folder is gone.
  QString SelectedFolder();
  void AddRow(const QString& name, const QString& folder);
  // The name row of one business folder's database; false when no row may be listed.
  bool ReadBusinessName(const QString& folder, QString& name);
  // While a business is duplicated: the buttons refused (a key or click let through meanwhile
  // would start a second copy, or open or delete the business being copied).
  void Copying(bool copying);

  Ui::MultipleBusinesses ui;
  bool copying_ = false;
};
