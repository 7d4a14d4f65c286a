#pragma once
// "Enter Password": the small modal prompt for the mail server's user name and password.
// It reports nothing back: OK stores "email username" and the enciphered "email password"
// in the settings, which the caller reads once the window has closed.
#include "frame/MyWindow.h"

#include <QPointer>

class MyEditField;
class QLabel;
class QPushButton;

class GetEmailPassword : public MyWindow {
  Q_OBJECT
public:
  GetEmailPassword();

  // The open prompt, or a new one.
  static GetEmailPassword* Instance();

  QLabel* lblServer() const { return lblServer_; }
  MyEditField* txtUserName() const { return txtUserName_; }
  MyEditField* txtPassword() const { return txtPassword_; }
  QPushButton* btnCancel() const { return btnCancel_; }
  QPushButton* btnOK() const { return btnOK_; }
  // Indexes 0 ("Name:"), 1 (the heading) and 3 ("Password:").
  QLabel* lblLabels(int index) const;

protected:
  void Open() override;
  void Close() override;
  bool KeyDown(const QString& key) override;

private:
  // Builds the controls at their places (GetEmailPasswordLayout.cpp).
  void Layout();

  void lblServer_Open();
  void txtUserName_Open();
  void btnCancel_Action();
  void btnOK_Action();

  QLabel* lblServer_ = nullptr;
  MyEditField* txtUserName_ = nullptr;
  MyEditField* txtPassword_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  QPushButton* btnOK_ = nullptr;
  QLabel* lblLabels_[4] = {};
};
