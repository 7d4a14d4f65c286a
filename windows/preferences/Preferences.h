#pragma once
// The business's settings on five tabs: contact details, billing terms and the last invoice
// number, e-mail sending, the columns of the viewer's lists, backups and other options. The
// window edits the settings store in memory; the store reaches the database at log-out and
// when the business closes. Layout in Preferences.ui; behaviour here and in the
// Preferences*.cpp files beside it.
#include "controls/FileLink.h"
#include "controls/MyCheckbox.h"
#include "controls/MyEditField.h"
#include "controls/MyEditFieldMultiline.h"
#include "controls/MyListbox.h"
#include "frame/MyWindow.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <memory>
#include <optional>

namespace Ui {
class Preferences;
}

class Preferences : public MyWindow {
  Q_OBJECT
public:
  Preferences();
  ~Preferences() override;

  // The open Preferences window brought to the front, or a new one (the Edit menu's command).
  static Preferences* Instance();

  // The column lists: one row per setting named prefix + heading, ticked unless hidden ("99").
  void LoadColumnHeadings(MyListbox* list, const QString& prefix);
  // Ticked rows get "01", "02", ... in list order, the others "99"; every row's key is written.
  void SaveColumnHeadings(MyListbox* list, const QString& prefix);
  // Whether an invoice numbered n or higher exists; nothing when the count failed (reported).
  std::optional<bool> InvoiceNumbersUsed(int n);

  // Accessors named like the controls.
  QTabWidget* tabPreferences();
  MyEditField* txtBusiness();
  MyEditFieldMultiline* txtAddress();
  MyEditField* txtPhone();
  MyEditField* txtFax();
  MyEditField* txtWebPage();
  MyEditField* txtEmail();
  MyEditField* txtLateFee();
  MyEditField* txtDueDays();
  MyEditField* txtCurrency();
  MyEditField* txtVATNumber();
  MyEditField* txtCompanyRegNum();
  MyEditField* txtEmailServer();
  MyCheckbox* chkEmailAuth();
  MyEditField* txtEmailUsername();
  MyEditField* txtEmailPassword();
  QCheckBox* chkEmailSavePassword();
  QCheckBox* chkBackupAfter();
  QCheckBox* chkBackupBefore();
  QCheckBox* chkConfirmDeletes();
  QPushButton* btnRestorePrefs();
  // The label array, by the element's index (1, 2, 3, 4, 5, 6, 9, ... 55).
  QLabel* lblLabels(int index);
  QLabel* lblEmailPassword();
  QLabel* lblEmailUsername();
  QCheckBox* chkEnforcePDFFonts();
  QPushButton* btnEntryUp();
  QPushButton* btnEntryDown();
  QPushButton* btnProjectUp();
  QPushButton* btnProjectDown();
  MyListbox* lstEntryColumns();
  MyListbox* lstProjectColumns();
  MyEditField* txtPort();
  MyCheckbox* chkEmailSecure();
  MyEditField* txtInvoiceNumber();
  QPushButton* btnSetInvoiceNbr();
  MyCheckbox* chkSelfCopyEmail();
  QPushButton* btnRestoreTemplates();
  FileLink* canAdditionalBackup();
  QPushButton* btnCancel();
  QPushButton* btnSave();
  QLabel* lblHelp();
  QFrame* sepTemp();

protected:
  // Without an open business there are no settings to edit: the window is not shown.
  bool SetUp() override;
  void Open() override;
  void SetHelp(const QString& text);

private:
  // The help line's text for each helped control, by control name.
  static const QList<QPair<const char*, QString>>& HelpTexts();
  void BindHelp();
  void chkEmailAuth_Open();
  void ColumnList_Open(MyListbox* list, const QString& prefix, QPushButton* up, QPushButton* down);
  static void MoveRow(MyListbox* list, int by);
  static void ColumnList_DoubleClick(MyListbox* list);
  void btnSave_Action();
  void btnRestorePrefs_Action();
  void btnRestoreTemplates_Action();
  void btnSetInvoiceNbr_Action();

  std::unique_ptr<Ui::Preferences> ui;
};
