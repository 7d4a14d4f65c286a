#pragma once
// The login accounts of the open business. Creating and deleting an account reach the
// database at once; a modification stays in the window and is saved when the window closes,
// however it closes. One window exists at a time (Instance).
#include "records/User.h"
#include "ui_Users.h"
#include "frame/MyWindow.h"

#include <memory>

class Users : public MyWindow {
  Q_OBJECT
public:
  Users();
  // The open window brought forward, or a new one that loads the accounts.
  static Users* Instance();

  bool SetUp() override;

  MyEditField* txtUserName() { return ui.txtUserName; }
  MyEditField* txtPassword() { return ui.txtPassword; }
  MyEditField* txtPasswordAgain() { return ui.txtPasswordAgain; }
  QLabel* lblLabels(int index);
  QPushButton* btnAction() { return ui.btnAction; }
  QPushButton* btnCreate() { return ui.btnCreate; }
  QPushButton* btnModify() { return ui.btnModify; }
  QPushButton* btnDelete() { return ui.btnDelete; }
  IDHolderListBox* lstUsers() { return ui.lstUsers; }

  void btnAction_Action();
  void btnCreate_Action();
  void btnModify_Action();
  void btnDelete_Action();
  // The list's column, and the two buttons that follow its selection.
  void lstUsers_Open();
  void lstUsers_Change();

  // Saves every modified account; a refused one is reported and the others still saved.
  void SaveChanged();

protected:
  void Load();
  void Close() override;

  std::unique_ptr<User> HeadPtr;

private:
  User* Find(int id) const;
  int SelectedID() const;
  // The three texts trimmed, after the checks that Create and Modify share; false when refused.
  bool ReadFields(QString& name, QString& password);
  void ClearFields();

  Ui::Users ui;
};
