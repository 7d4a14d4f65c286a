#pragma once
// The login of a business that has accounts: a user name and its password open the
// business's viewer; a wrong entry leaves a one-line status and shakes the window sideways.
// One login window exists at a time (Instance). Until it succeeds the application keeps every
// command away from the business (App::ShowLogin); closing it without a login quits.
#include "ui_Login.h"
#include "frame/MyWindow.h"

#include <QPointer>
#include <QTimer>

class Login : public MyWindow {
  Q_OBJECT
public:
  Login();
  // The open login window, or a new one (built, set up and shown).
  static Login* Instance();

  bool SetUp() override;

  QFrame* ImageWell1() { return ui.ImageWell1; }
  QLabel* lblUserName() { return ui.lblUserName; }
  MyEditField* txtUserName() { return ui.txtUserName; }
  QLabel* lblPassword() { return ui.lblPassword; }
  MyEditField* txtPassword() { return ui.txtPassword; }
  QPushButton* btnAction() { return ui.btnAction; }
  QPushButton* btnQuit() { return ui.btnQuit; }
  QLabel* lblLongVersion() { return ui.lblLongVersion; }
  QLabel* lblStatus() { return ui.lblStatus; }
  QLabel* lblBusinessName() { return ui.lblBusinessName; }
  QTimer& tmrShake() { return tmrShake_; }
  QTimer& tmrRefresh() { return tmrRefresh_; }

  void btnAction_Action();
  void btnQuit_Action();
  void tmrShake_Action();
  void tmrRefresh_Action();
  void RefreshStuff();
  void ShakeHeadNo();

  int Tries = 0;
  int OrigLeft = 0;
  int CallCount = 0;

protected:
  void Open() override;
  void Close() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void Fail(const QString& status);
  void SetLeft(int left);

  Ui::Login ui;
  QTimer tmrShake_;
  QTimer tmrRefresh_;
  bool accepted_ = false;
};
