#include "windows/preferences/Preferences.h"

#include "controls/AmountField.h"

#include "ui_Preferences.h"

#include "app/BuiltInTemplates.h"
#include "app/FieldCipherText.h"
#include "app/FileHelpers.h"
#include "app/GlobalVariables.h"
#include "app/NumberText.h"
#include "app/Prefs.h"
#include "app/SettingBounds.h"
#include "app/SharedLibrary.h"
#include "db/SequenceController.h"
#include "platform/Variant.h"
#include "frame/App.h"
#include "frame/Openers.h"
#include "frame/WindowList.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QScreen>

namespace {

// Frame kind 1: a movable modal dialog.
constexpr int kMovableModal = 1;

// The menu command shows the open window; the viewer and the welcome window make a new one.
[[maybe_unused]] const bool registered = [] {
  WindowFactory::Register(Openers::Preferences,
                          std::function<MyWindow*()>([]() -> MyWindow* { return Preferences::Instance(); }));
  WindowFactory::Register<Preferences>(Openers::NewPreferences);
  return true;
}();

Prefs& Pref() { return *SharedLibrary::Pref; }

// The stored port is replaced only by a text that is exactly how its own number would be
// written ("587", "-5"); "0587", "587 ", "25.0" or "" leave the stored port as it was.

// The late fee is stored in the C form its readers take ("1.5"), shown and typed in the
// user's own ("1,5" in German); empty is no fee.
QString LateFeeShown(const QString& stored) {
  if (stored.trimmed().isEmpty()) return QString();
  bool ok = false;
  const double fee = NumberText::ReadC(stored.trimmed(), &ok);
  return ok ? NumberText::Write(fee) : stored;
}

}  // namespace

Preferences::Preferences() : MyWindow(true, kMovableModal), ui(std::make_unique<Ui::Preferences>()) {
  setWindowTitle(QStringLiteral("Preferences"));
  // No close or zoom box; the window can be minimised.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
  ui->setupUi(Content());
  AdoptDesign();
  setFixedSize(640, 480);
  ui->sepTemp->hide();
  ui->tabPreferences->setCurrentIndex(0);
  ui->lblHelp->clear();
  SetDefaultButton(ui->btnSave);

  // The lengths and rules a setting is also read back within when the business opens.
  const auto limit = [](MyEditField* field, const char* key) {
    field->SetLimitText(SettingBounds::Of(QString::fromUtf8(key)).length);
  };
  limit(ui->txtLateFee, "late fee");
  limit(ui->txtDueDays, "due days");
  limit(ui->txtCurrency, "currency");
  limit(ui->txtVATNumber, "vat number");
  limit(ui->txtCompanyRegNum, "company reg num");
  ui->txtInvoiceNumber->SetLimitText(9);
  ui->txtBusiness->SetLimitText(SettingBounds::kBusinessNameLength);
  // Read whole or refused: a leading number of "1e3" or "2.9" is not what was typed.
  const auto number = [](MyEditField* field, const QString& caption, const char* key) {
    const SettingBounds::Bound& bound = SettingBounds::Of(QString::fromUtf8(key));
    BindNumber(field, caption, *bound.rules, bound.required);
  };
  number(ui->txtLateFee, QStringLiteral("Late Fee"), "late fee");
  number(ui->txtDueDays, QStringLiteral("Due Time"), "due days");
  BindNumber(ui->txtInvoiceNumber, QStringLiteral("Invoice Number"), NumberText::WholeNumber(999999999));
  number(ui->txtPort, QStringLiteral("Port"), "email port number");
  ui->canAdditionalBackup->HasFolderOption = false;
  ui->canAdditionalBackup->saveMode = true;

  chkEmailAuth_Open();
  BindHelp();
  connect(ui->btnCancel, &QPushButton::clicked, this, &QWidget::close);
  connect(ui->btnSave, &QPushButton::clicked, this, &Preferences::btnSave_Action);
  connect(ui->btnRestorePrefs, &QPushButton::clicked, this, &Preferences::btnRestorePrefs_Action);
  connect(ui->btnRestoreTemplates, &QPushButton::clicked, this, &Preferences::btnRestoreTemplates_Action);
  connect(ui->btnSetInvoiceNbr, &QPushButton::clicked, this, &Preferences::btnSetInvoiceNbr_Action);

  // Centred on the screen of the window it was opened from.
  MyWindow* parent = WindowList::Front();
  QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen) move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

Preferences* Preferences::Instance() {
  for (int i = 0; i < WindowList::WindowCount(); ++i) {
    if (auto* open = qobject_cast<Preferences*>(WindowList::Window(i))) {
      WindowList::BringToFront(open);
      return open;
    }
  }
  return WindowFactory::Open<Preferences>();
}

QLabel* Preferences::lblLabels(int index) { return findChild<QLabel*>(QStringLiteral("lblLabels_%1").arg(index)); }

void Preferences::chkEmailAuth_Open() {
  ui->chkEmailAuth->AddEnablerBinding(ui->txtEmailUsername);
  ui->chkEmailAuth->AddEnablerBinding(ui->txtEmailPassword);
  ui->chkEmailAuth->AddEnablerBinding(ui->chkEmailSavePassword);
  ui->chkEmailAuth->AddEnablerBinding(ui->lblEmailUsername);
  ui->chkEmailAuth->AddEnablerBinding(ui->lblEmailPassword);
}

bool Preferences::SetUp() { return SharedLibrary::Pref != nullptr; }

void Preferences::Open() {
  // A hidden tab page keeps the size it was made with until it is first shown; a picture of
  // the window taken before then would hand the layout that size as the page's own, and the
  // controls locked to a page's bottom edge would be moved by the difference.
  if (QWidget* shown = ui->tabPreferences->currentWidget()) {
    for (int i = 0; i < ui->tabPreferences->count(); ++i) ui->tabPreferences->widget(i)->setGeometry(shown->geometry());
  }
  // The column lists fill as they open, before the other controls.
  ColumnList_Open(ui->lstEntryColumns, QStringLiteral("entry column "), ui->btnEntryUp, ui->btnEntryDown);
  ColumnList_Open(ui->lstProjectColumns, QStringLiteral("project column "), ui->btnProjectUp, ui->btnProjectDown);

  SequenceController sequences;
  Prefs& pref = Pref();
  const auto text = [&pref](MyEditField* field, const char* key) { field->setText(pref.GetPreferenceString(key)); };
  const auto flag = [&pref](QCheckBox* box, const char* key) { box->setChecked(pref.GetPreferenceBoolean(key)); };

  text(ui->txtBusiness, "business name");
  ui->txtAddress->SetText(pref.GetPreferenceString(QStringLiteral("address")));
  text(ui->txtPhone, "phone");
  text(ui->txtFax, "fax");
  text(ui->txtWebPage, "web page");
  text(ui->txtEmail, "email");
  ui->txtLateFee->setText(LateFeeShown(pref.GetPreferenceString(QStringLiteral("late fee"))));
  text(ui->txtDueDays, "due days");
  text(ui->txtCurrency, "currency");
  text(ui->txtVATNumber, "vat number");
  text(ui->txtCompanyRegNum, "company reg num");

  ui->txtInvoiceNumber->setText(QString::number(sequences.GetCurrentValue(QStringLiteral("invoice"))));

  text(ui->txtEmailServer, "email server");
  text(ui->txtEmailUsername, "email username");
  text(ui->txtPort, "email port number");
  flag(ui->chkEmailSecure, "email use secure");
  flag(ui->chkEmailAuth, "use email auth");
  flag(ui->chkEmailSavePassword, "save password");
  if (pref.GetPreferenceBoolean(QStringLiteral("save password"))) {
    ui->txtEmailPassword->setText(SharedLibrary::Decrypt(pref.GetPreferenceString(QStringLiteral("email password"))));
  }

  flag(ui->chkSelfCopyEmail, "bcc emailed invoices");
  flag(ui->chkBackupBefore, "backup before");
  flag(ui->chkBackupAfter, "backup after");
  // Only a path the backup could be written to is shown: absolute, in an existing folder.
  const QString backup = pref.GetPreferenceString(QStringLiteral("additional backup"));
  if (!backup.isEmpty()) {
    const QFileInfo item(backup);
    if (item.isAbsolute() && QFileInfo(item.absolutePath()).isDir()) {
      ui->canAdditionalBackup->SetLink(item.fileName(), item.absoluteFilePath());
    }
  }

  flag(ui->chkConfirmDeletes, "confirm deletes");
  flag(ui->chkEnforcePDFFonts, "enforce standard PDF fonts");
}

void Preferences::btnSave_Action() {
  // Refused before anything is written, each with its field named and shown.
  const std::optional<double> dueDays = TypedNumber(ui->txtDueDays);
  if (!dueDays) return;
  const std::optional<double> port = TypedNumber(ui->txtPort);
  if (!port) return;
  // The invoices' late-fee sentence and the fee charged read it: the percentage typed, in the
  // user's locale, or refused before anything is written.
  const std::optional<double> lateFee = TypedNumber(ui->txtLateFee);
  if (!lateFee) return;
  Prefs& pref = Pref();
  const auto text = [&pref](MyEditField* field, const char* key) { pref.UpdatePreference(key, field->text()); };
  const auto flag = [&pref](QCheckBox* box, const char* key) { pref.UpdatePreference(key, box->isChecked()); };

  text(ui->txtBusiness, "business name");
  pref.UpdatePreference(QStringLiteral("address"), ui->txtAddress->Text());
  text(ui->txtPhone, "phone");
  text(ui->txtFax, "fax");
  text(ui->txtWebPage, "web page");
  text(ui->txtEmail, "email");
  pref.UpdatePreference(QStringLiteral("late fee"),
                        ui->txtLateFee->text().trimmed().isEmpty() ? QString() : NumberText::WriteC(*lateFee));
  // An empty field stays empty; a number is stored as it is written.
  pref.UpdatePreference(QStringLiteral("due days"), ui->txtDueDays->text().trimmed().isEmpty()
                                                        ? QString()
                                                        : QString::number(*dueDays, 'f', 0));
  text(ui->txtCurrency, "currency");
  text(ui->txtVATNumber, "vat number");
  text(ui->txtCompanyRegNum, "company reg num");
  text(ui->txtEmailServer, "email server");
  text(ui->txtEmailUsername, "email username");

  // Stored as its number is written ("0587" as "587"): the mail settings read it back so.
  pref.UpdatePreference(QStringLiteral("email port number"), QString::number(*port, 'f', 0));
  flag(ui->chkEmailSecure, "email use secure");
  pref.UpdatePreference(QStringLiteral("email password"), ui->chkEmailSavePassword->isChecked()
                                                              ? SharedLibrary::Encrypt(ui->txtEmailPassword->text())
                                                              : QString());

  flag(ui->chkEmailAuth, "use email auth");
  flag(ui->chkEmailSavePassword, "save password");
  flag(ui->chkSelfCopyEmail, "bcc emailed invoices");
  flag(ui->chkBackupBefore, "backup before");
  flag(ui->chkBackupAfter, "backup after");
  pref.UpdatePreference(QStringLiteral("additional backup"), ui->canAdditionalBackup->LinkValue);
  flag(ui->chkConfirmDeletes, "confirm deletes");
  flag(ui->chkEnforcePDFFonts, "enforce standard PDF fonts");

  SaveColumnHeadings(ui->lstEntryColumns, QStringLiteral("entry column "));
  SaveColumnHeadings(ui->lstProjectColumns, QStringLiteral("project column "));

  pref.UpdatePreference(QStringLiteral("first time open"), false);
  // Saved means in the business file now, not at the business's close: a program that ends
  // any other way keeps what was saved. When the file refuses, the message says so and the
  // window stays for another try.
  if (!pref.SavePreferences()) return;
  if (App* app = App::Instance()) app->RefreshViewers(QString());
  close();
}

void Preferences::btnRestorePrefs_Action() {
  if (!SharedLibrary::MyMsgBox(
          QStringLiteral("Are you sure you want to erase all your preferences and restore to default values?") +
              SharedLibrary::EndOfLine + QStringLiteral("This cannot be undone"),
          true)) {
    return;
  }
  Pref().SetDefaultPreferences();
  close();
}

void Preferences::btnRestoreTemplates_Action() {
  if (!SharedLibrary::MyMsgBox(QStringLiteral("Are you sure you want to erase all your report and invoice templates and "
                                              "restore to default values?") +
                                   SharedLibrary::EndOfLine + QStringLiteral("This cannot be undone"),
                               true)) {
    return;
  }
  const QString templates = SharedLibrary::Child(GlobalVariables::TabrixDataFolder, QStringLiteral("Templates"));
  const QFileInfo item(templates);
  if (templates.isEmpty() || !item.isDir() || item.isSymLink()) return;
  // The built-ins are written only into an empty place: a deletion that stopped part-way is
  // reported rather than leaving a half-emptied folder in silence.
  if (!SharedLibrary::DeleteFolder(templates)) {
    SharedLibrary::MyMsgBox(QStringLiteral("The templates could not be restored") + SharedLibrary::EndOfLine + templates);
    return;
  }
  BuiltInTemplates::InstallTemplates();
}

Preferences::~Preferences() = default;

QTabWidget* Preferences::tabPreferences() { return ui->tabPreferences; }
MyEditField* Preferences::txtBusiness() { return ui->txtBusiness; }
MyEditFieldMultiline* Preferences::txtAddress() { return ui->txtAddress; }
MyEditField* Preferences::txtPhone() { return ui->txtPhone; }
MyEditField* Preferences::txtFax() { return ui->txtFax; }
MyEditField* Preferences::txtWebPage() { return ui->txtWebPage; }
MyEditField* Preferences::txtEmail() { return ui->txtEmail; }
MyEditField* Preferences::txtLateFee() { return ui->txtLateFee; }
MyEditField* Preferences::txtDueDays() { return ui->txtDueDays; }
MyEditField* Preferences::txtCurrency() { return ui->txtCurrency; }
MyEditField* Preferences::txtVATNumber() { return ui->txtVATNumber; }
MyEditField* Preferences::txtCompanyRegNum() { return ui->txtCompanyRegNum; }
MyEditField* Preferences::txtEmailServer() { return ui->txtEmailServer; }
MyCheckbox* Preferences::chkEmailAuth() { return ui->chkEmailAuth; }
MyEditField* Preferences::txtEmailUsername() { return ui->txtEmailUsername; }
MyEditField* Preferences::txtEmailPassword() { return ui->txtEmailPassword; }
QCheckBox* Preferences::chkEmailSavePassword() { return ui->chkEmailSavePassword; }
QCheckBox* Preferences::chkBackupAfter() { return ui->chkBackupAfter; }
QCheckBox* Preferences::chkBackupBefore() { return ui->chkBackupBefore; }
QCheckBox* Preferences::chkConfirmDeletes() { return ui->chkConfirmDeletes; }
QPushButton* Preferences::btnRestorePrefs() { return ui->btnRestorePrefs; }
QLabel* Preferences::lblEmailPassword() { return ui->lblEmailPassword; }
QLabel* Preferences::lblEmailUsername() { return ui->lblEmailUsername; }
QCheckBox* Preferences::chkEnforcePDFFonts() { return ui->chkEnforcePDFFonts; }
QPushButton* Preferences::btnEntryUp() { return ui->btnEntryUp; }
QPushButton* Preferences::btnEntryDown() { return ui->btnEntryDown; }
QPushButton* Preferences::btnProjectUp() { return ui->btnProjectUp; }
QPushButton* Preferences::btnProjectDown() { return ui->btnProjectDown; }
MyListbox* Preferences::lstEntryColumns() { return ui->lstEntryColumns; }
MyListbox* Preferences::lstProjectColumns() { return ui->lstProjectColumns; }
MyEditField* Preferences::txtPort() { return ui->txtPort; }
MyCheckbox* Preferences::chkEmailSecure() { return ui->chkEmailSecure; }
MyEditField* Preferences::txtInvoiceNumber() { return ui->txtInvoiceNumber; }
QPushButton* Preferences::btnSetInvoiceNbr() { return ui->btnSetInvoiceNbr; }
MyCheckbox* Preferences::chkSelfCopyEmail() { return ui->chkSelfCopyEmail; }
QPushButton* Preferences::btnRestoreTemplates() { return ui->btnRestoreTemplates; }
FileLink* Preferences::canAdditionalBackup() { return ui->canAdditionalBackup; }
QPushButton* Preferences::btnCancel() { return ui->btnCancel; }
QPushButton* Preferences::btnSave() { return ui->btnSave; }
QLabel* Preferences::lblHelp() { return ui->lblHelp; }
QFrame* Preferences::sepTemp() { return ui->sepTemp; }
