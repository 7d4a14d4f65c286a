#include "windows/access/MultipleBusinesses.h"

#include "app/WholeCharacters.h"
#include "app/DataFolders.h"
#include "app/FileHelpers.h"
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "app/UnfinishedFolders.h"
#include "controls/ControlFont.h"
#include "db/Connection.h"
#include "db/ConnectionController.h"
#include "db/DatabaseCopy.h"
#include "platform/EventLoop.h"
#include "platform/FileLock.h"
#include "records/HolderNote.h"
#include "records/InvoiceRunJournal.h"
#include "platform/MessageService.h"
#include "platform/RandomSource.h"
#include "platform/ScreenService.h"
#include "windows/access/DialogMenuBar.h"
#include "frame/App.h"
#include "frame/MainMenu.h"
#include "frame/WindowFactory.h"
#include "frame/Elision.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <cstring>

using SharedLibrary::EndOfLine;
using SharedLibrary::MyMsgBox;

namespace {

const QString kBusinessName = QStringLiteral("business name");
const QString kDefaultName = QStringLiteral("Your Business Name");
const QString kUnknown = QStringLiteral("UNKNOWN BUSINESS");
const QString kNameQuery = QStringLiteral("SELECT preference_value FROM preference WHERE preference_name = ?");

// The name row a new or nameless business gets.
platform::DatabaseRecord DefaultNameRow() {
  platform::DatabaseRecord row;
  row.Column(QStringLiteral("preference_name"), kBusinessName);
  row.Column(QStringLiteral("preference_value"), kDefaultName);
  return row;
}

// The one database file a business folder is listed by: the first that exists, even when
// it proves unusable.
QString ListedDatabase(const QString& folder) {
  const QString database = DataFolders::BusinessDatabase(folder);
  for (const QString& file : {database, database + DataFolders::BeforeSuffix, database + DataFolders::AfterSuffix}) {
    if (QFileInfo::exists(file)) return file;
  }
  return {};
}

// Linux names are case-sensitive, so two folders are one only when their real paths match.
bool SameFolder(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Keeps other copies out of a business while the chooser changes it; false after saying why
// when another copy has it open.
bool HoldForChange(const QString& folder, InvoiceRunJournal::ChangeHold& hold) {
  QString refused;
  if (InvoiceRunJournal::HoldForChange(DataFolders::BusinessDatabase(folder), hold, &refused) ==
      InvoiceRunJournal::Hold::Held) {
    return true;
  }
  MyMsgBox(refused);
  return false;
}

void OpenChooser(const QString& mode) { WindowFactory::Open<MultipleBusinesses>(mode); }

[[maybe_unused]] const bool registered = [] {
  WindowFactory::Register(QStringLiteral("MultipleBusinesses:OPEN"), [] { OpenChooser(QStringLiteral("OPEN")); });
  WindowFactory::Register(QStringLiteral("MultipleBusinesses:SWITCH"), [] { OpenChooser(QStringLiteral("SWITCH")); });
  WindowFactory::Register(QStringLiteral("SetupBusinesses"), [] { OpenChooser(QStringLiteral("SETUP")); });
  return true;
}();

}  // namespace

MultipleBusinesses::MultipleBusinesses(const QString& mode) : MyWindow(false, 1), StatusFlag(mode) {
  setWindowTitle(QStringLiteral("Multiple Businesses"));
  // A movable modal dialog: title and minimise box, no close box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
  ui.setupUi(Content());
  AdoptDesign();
  AttachMenuBar(*this);
  for (QWidget* control : Controls()) control->setFont(ControlFont(QStringLiteral("System"), 12));

  MyListbox& list = *ui.lstBusinesses;
  // Column 1, never shown, holds each row's folder.
  list.SetColumnCount(2);
  list.setColumnHidden(1, true);
  list.SetColumnWidths(QStringLiteral("100%,0"));
  list.SetHasHeading(false);
  list.SetSingleSelection(true);
  list.TextSize = 12;
  list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // These four act on the selected business and are enabled exactly while one is selected.
  for (QWidget* bound : {ui.btnDelete, ui.btnDuplicate, ui.btnChange, ui.btnAction}) {
    list.AddEnablerBinding(bound);
    bound->setEnabled(false);
  }
  SetDefaultButton(ui.btnAction);

  if (IsMode("OPEN")) {
    ui.btnCancel->setText(QStringLiteral("Quit"));
    ui.btnAction->setText(QStringLiteral("Continue"));
  } else if (IsMode("SETUP")) {
    ui.btnCancel->setText(QStringLiteral("Close"));
    ui.btnCancel->move(ui.btnCancel->x(), ui.btnAction->y());
    ui.btnAction->setVisible(false);
    ui.btnAction->setText(QStringLiteral("Nothing"));
  } else {
    ui.btnCancel->setText(QStringLiteral("Close"));
    ui.btnAction->setText(QStringLiteral("Switch"));
  }

  connect(&list, &MyListbox::Change, this, &MultipleBusinesses::lstBusinesses_Change);
  connect(&list, &MyListbox::DoubleClick, this, &MultipleBusinesses::lstBusinesses_DoubleClick);
  connect(ui.btnNew, &QPushButton::clicked, this, &MultipleBusinesses::btnNew_Action);
  connect(ui.btnDelete, &QPushButton::clicked, this, &MultipleBusinesses::btnDelete_Action);
  connect(ui.btnAction, &QPushButton::clicked, this, &MultipleBusinesses::btnAction_Action);
  connect(ui.btnDuplicate, &QPushButton::clicked, this, &MultipleBusinesses::btnDuplicate_Action);
  connect(ui.btnCancel, &QPushButton::clicked, this, &MultipleBusinesses::btnCancel_Action);
  connect(ui.btnChange, &QPushButton::clicked, this, &MultipleBusinesses::btnChange_Action);
}

bool MultipleBusinesses::SetUp() {
  // On the screen of the window it was opened from (the Import window, Switch Business), else
  // on the main screen.
  const QRect area = FrontScreenArea();
  const QSize frame = frameGeometry().size();
  move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
  FillList();
  return true;
}

bool MultipleBusinesses::IsMode(const char* mode) const {
  return StatusFlag.compare(QLatin1String(mode), Qt::CaseInsensitive) == 0;
}

bool MultipleBusinesses::CommandWithoutBusiness(const QString& name) {
  static const QStringList allowed = {"FileQuit", "AppleAbout", "EditUndo", "EditCut", "EditCopy", "EditPaste",
                                      "EditClear", "EditSelectAll", "AWindow"};
  return allowed.contains(name);
}

bool MultipleBusinesses::MenuHandler(const QString& name, int) {
  return GlobalVariables::BusinessDatabase.isEmpty() && !CommandWithoutBusiness(name);
}

void MultipleBusinesses::EnableMenuItems2() {
  if (!GlobalVariables::BusinessDatabase.isEmpty()) return;
  for (const MainMenu::Menu& menu : MainMenu::Instance().Menus()) {
    for (const MainMenu::Item* item : menu.items) {
      if (!CommandWithoutBusiness(item->name)) item->action->setEnabled(false);
    }
  }
}

QString MultipleBusinesses::RowFolder(int row) const {
  return row < 0 ? QString() : ui.lstBusinesses->Cell(row, 1);
}

void MultipleBusinesses::AddRow(const QString& name, const QString& folder) {
  // The list measures its rows: a name of megabytes is cut before it is one.
  const int row = ui.lstBusinesses->AddRow(Elision::Bounded(name));
  ui.lstBusinesses->SetCell(row, 1, folder);
}

bool MultipleBusinesses::ReadBusinessName(const QString& folder, QString& name) {
  name = kUnknown;
  const QString file = ListedDatabase(folder);
  if (file.isEmpty()) return true;
  // Taken only to name a nameless business, and let go after the connection has closed.
  InvoiceRunJournal::ChangeHold hold;
  auto controller = std::make_shared<ConnectionController>(file);
  if (!SharedLibrary::DatabaseCorrupt(file, controller)) {
    Connection conn(QStringLiteral("MultipleBusinesses.FillList"), controller);
    conn.Open();
    conn.Query(kNameQuery, {kBusinessName});
    QString refused;
    if (conn.HasResults()) {
      name = conn.results->Field(QStringLiteral("preference_value")).StringValue();
    } else if (conn.Error()) {
      // The name could not be read (a disk that refused a read): listed as unknown, and nothing
      // is written into a business because its name was not read.
      const QString message = conn.GetErrorMessage();
      conn.Close();
      controller->Close();
      MyMsgBox(QStringLiteral("The name of this business could not be read:") + EndOfLine + file + EndOfLine + message);
      return true;
    } else if (InvoiceRunJournal::HoldForChange(file, hold, &refused, true) != InvoiceRunJournal::Hold::Held) {
      // Open in another copy: listed by the default name, nothing written into it from here.
      name = kDefaultName;
    } else {
      // A nameless business gets the default name in the very file that was read.
      conn.Insert(QStringLiteral("preference"), DefaultNameRow());
      if (conn.Error()) {
        const QString message = conn.GetErrorMessage();
        conn.RollBack();
        conn.Close();
        controller->Close();
        MyMsgBox(message);
        return false;
      }
      name = kDefaultName;
    }
    conn.Close();
  }
  controller->Close();
  return true;
}

void MultipleBusinesses::FillList() {
  MyListbox& list = *ui.lstBusinesses;
  list.DeleteAllRows();
  for (const QString& folder : DataFolders::BusinessFolders(GlobalVariables::BusinessesFolder)) {
    if (!QFileInfo(folder).isReadable()) continue;
    // The open business is listed by its name as it stands in its settings (Preferences may
    // have renamed it since its file was last written).
    if (SharedLibrary::Pref && !GlobalVariables::BusinessDatabase.isEmpty() &&
        SameFolder(GlobalVariables::BusinessFolder, folder)) {
      AddRow(SharedLibrary::Pref->GetPreferenceString(kBusinessName), folder);
      continue;
    }
    QString name;
    if (ReadBusinessName(folder, name)) AddRow(name, folder);
  }
  if (list.RowCount() > 0) {
    list.SetListIndex(0);
  } else {
    lstBusinesses_Change();
  }
}

void MultipleBusinesses::lstBusinesses_Change() {
  const int row = ui.lstBusinesses->ListIndex();
  ui.txtChange->setText(row < 0 ? QString() : ui.lstBusinesses->Cell(row, 0));
}

void MultipleBusinesses::lstBusinesses_DoubleClick() {
  // In "SETUP" the action is hidden: a business is already open and must stay the only one.
  if (ui.lstBusinesses->ListIndex() < 0 || IsMode("SETUP")) return;
  ui.btnAction->click();
}

QString MultipleBusinesses::SelectedFolder() {
  const QString folder = RowFolder(ui.lstBusinesses->ListIndex());
  if (folder.isEmpty()) return {};
  if (QFileInfo(folder).isDir()) return folder;
  platform::MessageService::Current().ShowMessage(QStringLiteral("Database File could not be accessed"));
  FillList();
  return {};
}

void MultipleBusinesses::btnNew_Action() {
  const QString businesses = GlobalVariables::BusinessesFolder;
  const QString name = QStringLiteral("New Business ") + QString::number(platform::RandomSource::Current().Bounded(10000) + 1);
  const QString wanted = SharedLibrary::Child(businesses, name);
  if (wanted.isEmpty() || SharedLibrary::ItemExists(wanted)) {
    MyMsgBox(QStringLiteral("Error making new business, please try again"));
    return;
  }
  const QString folder = SharedLibrary::CreateDirectory(businesses, name);
  const QString failed = QStringLiteral("Could not create new business since the database file could not be created");
  if (folder.isEmpty()) {
    MyMsgBox(failed);
    return;
  }
  const QString file = DataFolders::BusinessDatabase(folder);
  auto controller = std::make_shared<ConnectionController>(file);
  if (!controller->CreateDatabase()) {
    controller->Close();
    MyMsgBox(failed);
    return;
  }
  if (QFileInfo::exists(file)) {
    Connection conn(QStringLiteral("MultipleBusinesses.btnNew.Action"), controller);
    conn.Open();
    conn.Insert(QStringLiteral("preference"), DefaultNameRow());
    if (conn.Error()) {
      const QString message = conn.GetErrorMessage();
      conn.RollBack();
      conn.Close();
      controller->Close();
      MyMsgBox(message);
      return;
    }
    conn.Close();
  }
  controller->Close();
  FillList();
}

void MultipleBusinesses::btnDelete_Action() {
  MyListbox& list = *ui.lstBusinesses;
  const int row = list.ListIndex();
  if (row < 0) return;
  if (list.RowCount() == 1) {
    MyMsgBox(QStringLiteral("You cannot delete the only business, make a new blank one first, then delete this one"));
    return;
  }
  const QString name = list.Cell(row, 0);
  const QString folder = SelectedFolder();
  if (folder.isEmpty()) return;
  if (!GlobalVariables::BusinessFolder.isEmpty() && SameFolder(GlobalVariables::BusinessFolder, folder)) {
    MyMsgBox(QStringLiteral("You cannot delete the current business, switch to another and then delete"));
    return;
  }
  // Held until it has moved: no copy opens it meanwhile.
  InvoiceRunJournal::ChangeHold hold;
  if (!HoldForChange(folder, hold)) return;
  if (!MyMsgBox(QStringLiteral("Are you sure you want to delete '") + name + QStringLiteral("'?"), true)) return;

  const QString data = GlobalVariables::TabrixDataFolder;
  QString deleted = DataFolders::DeletedBusinessesFolder(data);
  if (!QFileInfo(deleted).isDir()) {
    const QString made = SharedLibrary::CreateDirectory(data, DataFolders::DeletedBusinessesName);
    if (!made.isEmpty()) deleted = made;
  }
  // Without a free name nothing moves (the helper has said why).
  const QString target = SharedLibrary::GetValidFolderItem(deleted, QFileInfo(folder).fileName());
  if (target.isEmpty()) return;
  if (!QDir().rename(folder, target)) {
    MyMsgBox(QStringLiteral("Business could not be moved to:") + EndOfLine + target);
    return;
  }
  // Its note went with it, and is removed there once the move is done.
  hold.note.Moved(HolderNote::Of(DataFolders::BusinessDatabase(target)));
  MyMsgBox(QStringLiteral("Business was moved to:") + EndOfLine + target + EndOfLine +
           QStringLiteral("To remove permanently, delete the folder manually"));
  FillList();
}

void MultipleBusinesses::btnAction_Action() {
  if (ui.lstBusinesses->ListIndex() < 0 || IsMode("SETUP")) return;
  const QString folder = SelectedFolder();
  if (folder.isEmpty()) return;
  GlobalVariables::BusinessFolder = folder;
  // Refused because another copy has it: the person chooses again here.
  if (App::Instance()->OpeningChecks() == App::Opening::ChooseAnother) {
    FillList();
    return;
  }
  close();
}

void MultipleBusinesses::Copying(bool copying) {
  copying_ = copying;
  for (QPushButton* button : {ui.btnNew, ui.btnDelete, ui.btnAction, ui.btnDuplicate, ui.btnCancel, ui.btnChange}) {
    button->setEnabled(!copying);
  }
}

void MultipleBusinesses::btnDuplicate_Action() {
  if (copying_ || ui.lstBusinesses->ListIndex() < 0) return;
  QPointer<MultipleBusinesses> self(this);
  Copying(true);
  const auto copyEnded = qScopeGuard([self] {
    if (self) self->Copying(false);
  });
  const QString source = SelectedFolder();
  if (source.isEmpty()) return;
  // Held while it is copied: no copy opens and writes it meanwhile.
  InvoiceRunJournal::ChangeHold hold;
  if (!HoldForChange(source, hold)) return;
  const QString businesses = GlobalVariables::BusinessesFolder;
  const QString copyName = SharedLibrary::LeftWhole(QFileInfo(source).fileName(), 20) + QStringLiteral(" Copy");
  const QString copy = SharedLibrary::GetValidFolderItem(businesses, copyName);
  // Made under a hidden name the chooser does not list and moved into place whole at the end: a
  // duplicate that never ends (a crash, kill -9) leaves no half business, and the next start
  // removes what it left.
  const QString staging =
      copy.isEmpty() ? QString()
                     : SharedLibrary::Child(businesses, UnfinishedFolders::StagingName(QStringLiteral("duplicating"),
                                                                                        QFileInfo(copy).fileName()));
  if (staging.isEmpty() || !QDir().mkdir(staging)) {
    MyMsgBox(QStringLiteral("Duplication Failed"));
    return;
  }
  const auto fail = [&](const QString& failure) {
    QDir(staging).removeRecursively();
    MyMsgBox(QStringLiteral("Duplication Failed") + EndOfLine + failure);
  };
  const QString database = DataFolders::BusinessDatabase(source);
  const QString copied = DataFolders::BusinessDatabase(staging);
  // Said by the name the copy is to have, not the hidden one it is made under.
  const QString shownCopy = DataFolders::BusinessDatabase(copy);
  // The database is copied whole as the backups are (checked before it is kept), never its
  // journals or locks: the copy is the business as it stood, and carries nothing of a run
  // under way, which only the business it was made from may settle.
  // Copied and checked beside the window, which answers meanwhile (seconds for a large business
  // or on a slow disk); the person's clicks wait, and a window closed meanwhile ends the rest.
  if (QFileInfo::exists(database)) {
    QString failure;
    DatabaseCopy::Outcome outcome = DatabaseCopy::Outcome::Failed;
    platform::RunBesideEventLoop([&] { outcome = DatabaseCopy::CopyDurably(database, copied, DatabaseCopy::Check::Full); });
    if (outcome == DatabaseCopy::Outcome::Damaged) {
      failure = QStringLiteral("The business's database did not pass its check, so it was not copied:") + EndOfLine + database;
    } else if (outcome != DatabaseCopy::Outcome::Copied) {
      // Why, in the disk's own words: a copy that could not be read or written is no damage.
      failure = QStringLiteral("The business's database could not be copied to:") + EndOfLine + shownCopy;
      if (const QString why = DatabaseCopy::FailureOf(copied); !why.isEmpty()) failure += EndOfLine + why;
    } else if (!InvoiceRunJournal::ForgetRunRecordOf(copied, &failure)) {
      failure = QStringLiteral("The copy could not be freed of the invoice run's record:") + EndOfLine + shownCopy +
                QStringLiteral(": ") + failure;
    }
    if (!failure.isEmpty()) {
      fail(failure);
      if (self) FillList();
      return;
    }
  }
  const QStringList live = QStringList{QFileInfo(database).fileName(),
                                       QFileInfo(database).fileName() + QStringLiteral("-journal"),
                                       QFileInfo(database).fileName() + QStringLiteral("-wal"),
                                       QFileInfo(database).fileName() + QStringLiteral("-shm")} +
                           InvoiceRunJournal::HoldersFilesOf(database);
  const QFileInfoList items =
      QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& item : items) {
    if (live.contains(item.fileName())) continue;
    // CopyFile reports its own failure; the other items are still copied.
    SharedLibrary::CopyFile(item.absoluteFilePath(), SharedLibrary::Child(staging, item.fileName()));
  }
  // The name is taken only now, in one step: another business may have taken the first free one.
  const QString placed = SharedLibrary::GetValidFolderItem(businesses, copyName);
  // Never over a folder that came under that name meanwhile.
  if (placed.isEmpty() || ::renameat2(AT_FDCWD, QFile::encodeName(staging).constData(), AT_FDCWD,
                                      QFile::encodeName(placed).constData(), RENAME_NOREPLACE) != 0) {
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    fail(QStringLiteral("The copy could not be moved into place at:") + EndOfLine + (placed.isEmpty() ? copy : placed) +
         (placed.isEmpty() ? QString() : EndOfLine + why));
  }
  if (self) FillList();
}

void MultipleBusinesses::btnCancel_Action() {
  if (IsMode("OPEN")) {
    App::Instance()->Quit();
  } else {
    close();
  }
}

void MultipleBusinesses::btnChange_Action() {
  MyListbox& list = *ui.lstBusinesses;
  const int row = list.ListIndex();
  const QString text = ui.txtChange->text();
  if (text.trimmed().isEmpty() || row < 0 || text.compare(list.Cell(row, 0), Qt::CaseInsensitive) == 0) return;
  const QString folder = SelectedFolder();
  if (folder.isEmpty()) return;
  // Another copy that has it open would write its own name back when it closes. Held until the
  // change's connection has closed (declared before it).
  InvoiceRunJournal::ChangeHold hold;
  if (!HoldForChange(folder, hold)) return;
  auto controller = std::make_shared<ConnectionController>(DataFolders::BusinessDatabase(folder));
  Connection conn(QStringLiteral("MultipleBusinesses.btnChange.Action"), controller);
  conn.Open();
  conn.Query(QStringLiteral("SELECT * FROM preference WHERE preference_name = ?"), {kBusinessName});
  QString failure;
  if (conn.HasResults()) {
    platform::RecordSet& found = *conn.results;
    found.Edit();
    found.SetField(QStringLiteral("preference_value"), text);
    if (!found.Update()) failure = conn.GetErrorMessage();
  }
  if (!failure.isEmpty()) conn.RollBack();
  conn.Close();
  controller->Close();
  if (!failure.isEmpty()) {
    MyMsgBox(QStringLiteral("Database Error: ") + failure);
    return;
  }
  // The open business writes its settings back when it closes: they must carry the new name.
  if (!GlobalVariables::BusinessDatabase.isEmpty() && SharedLibrary::Pref &&
      SameFolder(GlobalVariables::BusinessFolder, folder)) {
    SharedLibrary::Pref->UpdatePreference(kBusinessName, text);
  }
  FillList();
}
