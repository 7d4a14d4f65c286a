/*
 * Asks for the mail server's user name and password and hands them over through the settings
 * instead of a return value. ObtainCredentials in MailSettings.cpp runs the prompt modally and
 * then reads both settings; Cancel writes neither. The shared openPrompt lets Instance return the
 * prompt already open until Close clears it.
 */
#include "mail/GetEmailPassword.h"

#include "app/FieldCipherText.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "controls/MyEditField.h"

#include <QLabel>
#include <QPushButton>

namespace {
// A QPointer turns null by itself when the prompt is deleted, so Instance cannot return a dangling
// one.
QPointer<GetEmailPassword> openPrompt;

QString Setting(const QString& name) {
  return SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(name) : QString();
}
}  // namespace

GetEmailPassword::GetEmailPassword() : MyWindow(true, 2) {
  // Must come first: the connections and lblServer_Open use controls that are null until Layout
  // creates them.
  Layout();
  connect(btnCancel_, &QPushButton::clicked, this, &GetEmailPassword::btnCancel_Action);
  connect(btnOK_, &QPushButton::clicked, this, &GetEmailPassword::btnOK_Action);
  lblServer_Open();
  openPrompt = this;
}

GetEmailPassword* GetEmailPassword::Instance() {
  if (!openPrompt) openPrompt = new GetEmailPassword();
  return openPrompt;
}

QLabel* GetEmailPassword::lblLabels(int index) const {
  return index >= 0 && index < 4 ? lblLabels_[index] : nullptr;
}

void GetEmailPassword::Open() { txtUserName_Open(); }

void GetEmailPassword::Close() {
  // A closed prompt is not the open one any more, even before it is deleted.
  if (openPrompt == this) openPrompt = nullptr;
}

bool GetEmailPassword::KeyDown(const QString& key) {
  if (key == QStringLiteral("\r") || key == QString(QChar(3))) {
    btnOK_->click();
    return true;
  }
  return false;
}

// Appends to the text from Layout, so a second call would repeat the server name.
void GetEmailPassword::lblServer_Open() { lblServer_->setText(lblServer_->text() + Setting(QStringLiteral("email server"))); }

void GetEmailPassword::txtUserName_Open() {
  const QString name = Setting(QStringLiteral("email username"));
  if (!name.isEmpty()) {
    txtUserName_->setText(name);
    txtPassword_->setFocus();
  } else {
    txtUserName_->setFocus();
  }
}

void GetEmailPassword::btnCancel_Action() { close(); }

void GetEmailPassword::btnOK_Action() {
  if (SharedLibrary::Pref) {
    SharedLibrary::Pref->UpdatePreference(QStringLiteral("email username"), txtUserName_->text());
    SharedLibrary::Pref->UpdatePreference(QStringLiteral("email password"), SharedLibrary::Encrypt(txtPassword_->text()));
  }
  close();
}
