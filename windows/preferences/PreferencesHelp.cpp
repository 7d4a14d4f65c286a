// The help line under the tabs: pointing at a field or check box shows what it is for;
// leaving it empties the line. No control carries a tooltip.
#include "windows/preferences/Preferences.h"

#include "ui_Preferences.h"

#include "controls/HoverNotifier.h"

// Pairs a control's object name with its help line. The names are plain strings that the compiler
// cannot check against the form, so renaming a control there means changing its row here too.
const QList<QPair<const char*, QString>>& Preferences::HelpTexts() {
  // Built once, on the first call, and kept until the program ends, so the reference handed out
  // stays valid.
  static const QList<QPair<const char*, QString>> texts = {
      {"txtBusiness", "Enter your business name here"},
      {"txtAddress", "Enter your street address here"},
      {"txtPhone", "Enter your phone number here"},
      {"txtFax", "Enter your fax number here"},
      {"txtWebPage", "Enter your web page address here if desired"},
      {"txtEmail", "Enter your email address here. Required for Emailing functionality"},
      {"txtLateFee", "Enter the late fee percentage you wish to charge on past due invoices"},
      {"txtDueDays", "Enter the days until a late fee will be charged"},
      {"txtCurrency", "Enter your preferred symbol for currency"},
      {"txtVATNumber", "Enter your VAT Number here if you have one and need it on the invoice"},
      {"txtCompanyRegNum", "Enter your Company Registration Number here if it is required on your invoices"},
      {"txtInvoiceNumber", "Enter the number of the last invoice issued; the next invoice gets the number after it"},
      {"chkSelfCopyEmail", "Check this box to receive a copy of all emailed invoices"},
      {"txtEmailServer", "Enter the server name you use to send mail (SMTP)"},
      {"txtPort", "Enter the port number of your outgoing email server"},
      {"chkEmailSecure", "Check this box to use email secure (SSL) communication to the server"},
      {"chkEmailAuth", "Check this box to use email authentication to the server"},
      {"txtEmailUsername", "Enter your username here for email server authentication"},
      {"txtEmailPassword", "Enter your password here for email server authentication"},
      {"chkEmailSavePassword", "Check here if you wish your password to be stored in your preferences (less secure)"},
      {"chkBackupBefore", "Check this box to automatically perform a backup when you launch"},
      {"chkBackupAfter", "Check this box to automatically perform a backup when you quit"},
      {"canAdditionalBackup", "Use this to select an file or folder on your system with this project"},
      {"chkConfirmDeletes", "Check this box to pop up a warning before deleting an item"},
      {"chkEnforcePDFFonts", "Check this box to enforce the use of standard PDF fonts"},
  };
  return texts;
}

// Has to run after the form's controls exist, since they are looked up by name among this window's
// descendants.
void Preferences::BindHelp() {
  for (const auto& [name, text] : HelpTexts()) {
    auto* control = findChild<QWidget*>(QString::fromLatin1(name));
    // A name that matches no widget is passed over silently: that control gets no help line, and
    // the other rows are still bound.
    if (!control) continue;
    // The text is copied into the first callback, which runs long after this loop has ended. For
    // txtFax, entering shows "Enter your fax number here" and leaving passes an empty string. Both
    // callbacks hold a bare pointer to this window, so they must not run once it is gone.
    HoverNotifier::Watch(control, [this, text = text] { SetHelp(text); }, [this] { SetHelp(QString()); });
  }
}

// Replaces the whole line, so an empty text clears it.
void Preferences::SetHelp(const QString& text) { ui->lblHelp->setText(text); }
