#include "frame/App.h"

#include "frame/OpeningCopy.h"
#include "frame/QuietCopies.h"

#include "records/InvoiceRunJournal.h"

#include "app/WholeCharacters.h"
#include "app/BuiltInTemplates.h"
#include "app/DataFolders.h"
#include "app/DebugMode.h"
#include "app/FileHelpers.h"
#include "app/GlobalVariables.h"
#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "app/VersionRecords.h"
#include "db/ConnectionController.h"
#include "db/DatabaseCopy.h"
#include "db/JournalElsewhere.h"
#include "db/SequenceController.h"
#include "platform/FontFaces.h"
#include "platform/HolderBeat.h"
#include "platform/EventLoop.h"
#include "platform/HeapRetention.h"
#include "platform/ModalKeyboard.h"
#include "platform/MessageService.h"
#include "platform/RandomSource.h"
#include "records/CustomerCopies.h"
#include "records/HolderNote.h"
#include "records/EntryExport.h"
#include "app/UnfinishedFolders.h"
#include "records/ProjectEntryLinks.h"
#include "records/RecurringCheckTimer.h"
#include "records/User.h"
#include "frame/MainMenu.h"
#include "frame/MyWindow.h"
#include "frame/Openers.h"
#include "frame/ViewerBase.h"
#include "frame/WindowFactory.h"
#include "frame/WindowList.h"
#include "frame/QuitRequests.h"
#include "platform/PrivateFiles.h"
#include "platform/RegularFiles.h"

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QTimer>

using SharedLibrary::EndOfLine;
using SharedLibrary::MyMsgBox;

const QString App::SupportAddress = QStringLiteral("support@orlamsoftware.example");
const QString App::WebAddress = QStringLiteral("http://www.orlamsoftware.example");

namespace {
App* theApp = nullptr;
}

App::App(int& argc, char** argv) : Application(argc, argv) {
  theApp = this;
  // Lists and windows that are closed and opened again reuse the memory their cells had.
  platform::KeepFreedHeap();
  setApplicationName(QStringLiteral("Tabrix"));
  // Linux has no dock to bring a window back from: the last window closing ends the run.
  setQuitOnLastWindowClosed(false);
  WindowList::SetLastWindowClosedHandler([this] { LastWindowClosed(); });
  connect(this, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) Event_Activate();
  });
  MainMenu::Instance();
  AddMenuHandlers();
  // The customer records reach projects, entries and their export through these links.
  RegisterProjectEntryLinks();
  RegisterEntryExportLinks();
  // New recurring entries show in every viewer of their customer.
  RecurringCheckTimer::RefreshViewers = [this](const QString& customerID) { RefreshViewers(customerID); };
  // Everything written from here on (databases, journals, backups, exports) is the user's alone.
  platform::MakeNewFilesPrivate();
  // A kill or a log-out quits as the menu command does, so nothing of the closing is skipped.
  new QuitRequests([this] { return Quit(); }, this);
  // Keys typed after a click on a window behind a box (Ctrl+Q among them) reach the box.
  platform::KeepKeysWithOpenBox();
  // And the keys typed after a window or box closes reach the window left in front.
  platform::HandOnTheKeyboardOfAClosedWindow();
  // And a window a command opens in front takes the keyboard from the window that opened it.
  platform::GiveTheKeyboardToAWindowOpenedInFront();
}

App::~App() {
  WindowList::SetLastWindowClosedHandler(nullptr);
  RecurringCheckTimer::RefreshViewers = nullptr;
  GlobalVariables::ReleaseAll();
  MainMenu::Release();
  theApp = nullptr;
}

App* App::Instance() { return theApp; }

QString App::PackageInfo() const { return VersionRecords::VersionText(); }

// ---- Start-up and business opening ----

bool App::Event_Open() {
  // A quit asked for while a start-up box is open cannot end a run whose event loop has not
  // started: it is kept and carried out once the opening is over.
  starting_ = true;
  const bool opened = OpenAtStart();
  starting_ = false;
  if (quitAfterStart_) {
    quitAfterStart_ = false;
    QTimer::singleShot(0, this, [this] { Quit(); });
  }
  return opened;
}

bool App::OpenAtStart() {
  GlobalVariables::CurrentUser.clear();
  Platform = QStringLiteral("Linux ") + QGuiApplication::platformName();
  DebugMode::CheckForTestMode(false, {Platform, VersionRecords::AppVersionStage(VersionRecords::BuildVersion()),
                                      QCoreApplication::applicationDirPath()});
  if (!CheckForDataFolder()) return false;
  // Said once, at start: every invoice and report would otherwise come out without its text.
  // Without a font the box itself shows empty boxes for letters: the words also go to standard
  // error, where a terminal or the session's log can show them.
  if (platform::NoUsableFont()) {
    std::fprintf(stderr, "Tabrix: %s\n", qUtf8Printable(platform::kNoUsableFontMessage));
    SharedLibrary::MyMsgBox(platform::kNoUsableFontMessage);
  }
  GlobalVariables::TempPDFInvoices = DataFolders::PDFInvoicesFolder(GlobalVariables::TabrixDataFolder);
  BuiltInTemplates::InstallTemplates(GlobalVariables::TabrixDataFolder);
  const int count = CheckForBusinessesFolder();
  // With two or more businesses the user chooses; the chooser opens the chosen one.
  if (count >= 2) return WindowFactory::OpenNamed(QStringLiteral("MultipleBusinesses:OPEN"));
  if (!CheckForBusinessFolder(count)) return false;
  if (OpeningChecks() == Opening::ChooseAnother) return WindowFactory::OpenNamed(QStringLiteral("MultipleBusinesses:OPEN"));
  return true;
}

bool App::CheckForDataFolder() {
  GlobalVariables::TabrixDataFolder.clear();
  const QString support = DataFolders::ApplicationSupportFolder();
  if (support.isEmpty()) {
    const QString wanted = QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share")));
    MyMsgBox(QStringLiteral("Could not launch Tabrix") + EndOfLine + QStringLiteral("The Folder '") + wanted +
             QStringLiteral("' does not exist.") + EndOfLine + QStringLiteral("Please create this folder and try again"));
    return false;
  }
  const QString data = SharedLibrary::Child(support, DataFolders::DataFolderName);
  const QFileInfo info(data);
  // A link to a folder is the user's folder kept elsewhere; only an item that is no folder is replaced.
  if (info.isDir()) {
    GlobalVariables::TabrixDataFolder = data;
  } else {
    if (SharedLibrary::ItemExists(data)) QFile::remove(data);
    GlobalVariables::TabrixDataFolder = SharedLibrary::CreateDirectory(support, DataFolders::DataFolderName);
  }
  // A folder made by an earlier version, or under a wider umask, is closed to others.
  if (!GlobalVariables::TabrixDataFolder.isEmpty()) platform::TightenToOwner(GlobalVariables::TabrixDataFolder);
  // Without a data folder nothing can be opened.
  return !GlobalVariables::TabrixDataFolder.isEmpty();
}

int App::CheckForBusinessesFolder() {
  const QString folder = DataFolders::BusinessesFolder(GlobalVariables::TabrixDataFolder);
  GlobalVariables::BusinessesFolder = folder;
  if (QFileInfo(folder).isDir()) {
    platform::TightenToOwner(folder);
    // What an import or a duplicate that never ended left is removed before the businesses are
    // counted.
    UnfinishedFolders::RemoveUnfinished(folder);
    return static_cast<int>(DataFolders::BusinessFolders(folder).size());
  }
  if (SharedLibrary::ItemExists(folder)) QFile::remove(folder);
  GlobalVariables::BusinessesFolder =
      SharedLibrary::CreateDirectory(GlobalVariables::TabrixDataFolder, DataFolders::BusinessesName);
  return 0;
}

bool App::CheckForBusinessFolder(int count) {
  const QString businesses = GlobalVariables::BusinessesFolder;
  if (businesses.isEmpty() || !QFileInfo(businesses).isDir()) {
    MyMsgBox(QStringLiteral("The required businesses folder count not be found or created") + EndOfLine +
             QStringLiteral("The program must now quit"));
    return false;
  }
  GlobalVariables::BusinessFolder.clear();
  if (count == 1) {
    GlobalVariables::BusinessFolder = DataFolders::BusinessFolders(businesses).value(0);
  } else if (count == 0) {
    // A random name that is free; the draws are bounded so a folder that can never be
    // made ends the start-up instead of looping.
    for (int attempt = 0; attempt < 5000 && GlobalVariables::BusinessFolder.isEmpty(); ++attempt) {
      const int n = platform::RandomSource::Current().Bounded(1001);
      GlobalVariables::BusinessFolder =
          SharedLibrary::CreateDirectory(businesses, QStringLiteral("Your Business Name ") + QString::number(n));
    }
    if (GlobalVariables::BusinessFolder.isEmpty()) {
      MyMsgBox(QStringLiteral("The required businesses folder count not be found or created") + EndOfLine +
               QStringLiteral("The program must now quit"));
      return false;
    }
  }
  return true;
}

void App::CheckForValidFiles(const QString& folder) {
  const QString file = DataFolders::BusinessDatabase(folder);
  if (!QFileInfo::exists(file)) {
    auto creator = std::make_shared<ConnectionController>(file);
    if (!creator->CreateDatabase()) MyMsgBox(QStringLiteral("Database create failed."));
    creator->Close();
  }
  platform::TightenToOwner(folder);
  platform::TightenToOwner(file);
  GlobalVariables::BusinessDatabase = file;
}

namespace {
// The names the engine and the invoice run open beside a business's file.
QString SpecialNameBesideBusiness(const QString& database) {
  for (const QString& name : {database, database + QStringLiteral("-journal"), database + QStringLiteral("-wal"),
                              database + QStringLiteral("-shm"), InvoiceRunJournal::LockFilePath(),
                              HolderNote::Of(database)}) {
    if (const QString kind = platform::SpecialKind(name); !kind.isEmpty()) return name + QStringLiteral(" is ") + kind;
  }
  return QString();
}
}  // namespace

App::Opening App::OpeningChecks() {
  CheckForValidFiles(GlobalVariables::BusinessFolder);
  GlobalVariables::ConnController = std::make_shared<ConnectionController>(GlobalVariables::BusinessDatabase);
  damageFound_ = damageReported_ = keepDamagedAsIs_ = false;
  // A name beside the business that is not a regular file (a FIFO, a device, a directory, a
  // link) would hold the opening forever or pass for damage: it is named, left as it is, and
  // nothing of the business is opened.
  if (const QString special = SpecialNameBesideBusiness(GlobalVariables::BusinessDatabase); !special.isEmpty()) {
    MyMsgBox(QStringLiteral("The business cannot be opened: a name beside its file is not a file of this program's:") +
             EndOfLine + special + EndOfLine +
             QStringLiteral("Move it away and open the business again. The program must now quit"));
    GlobalVariables::ConnController->Close();
    GlobalVariables::BusinessDatabase.clear();
    QTimer::singleShot(0, this, [this] { Quit(); });
    return Opening::NotOpened;
  }
  // One copy writes a business at a time: another that has it open keeps it, and this copy
  // touches nothing of it.
  QString heldElsewhere;
  switch (InvoiceRunJournal::HoldBusiness(GlobalVariables::BusinessDatabase, &heldElsewhere)) {
    case InvoiceRunJournal::Hold::Held: break;
    case InvoiceRunJournal::Hold::HeldElsewhere: {
      GlobalVariables::ConnController->Close();
      GlobalVariables::BusinessDatabase.clear();
      const QString head = heldElsewhere.section(EndOfLine, 0, 0);
      const QString rest = heldElsewhere.section(EndOfLine, 1);
      const bool choose = platform::MessageService::Current().AskQuestion(
          head, rest, QStringLiteral("Choose Another Business"), QStringLiteral("Quit"));
      if (choose) return Opening::ChooseAnother;
      QTimer::singleShot(0, this, [this] { Quit(); });
      return Opening::NotOpened;
    }
    case InvoiceRunJournal::Hold::Failed:
      MyMsgBox(heldElsewhere + EndOfLine + QStringLiteral("The program must now quit"));
      GlobalVariables::ConnController->Close();
      GlobalVariables::BusinessDatabase.clear();
      QTimer::singleShot(0, this, [this] { Quit(); });
      return Opening::NotOpened;
  }
  platform::HolderBeat::OnTakenOver([this](const QString& why) { BusinessTakenOver(why); });
  platform::HolderBeat::OnFolderLost([this](const QString& why) { BusinessFolderLost(why); });
  // A change a copy left unfinished beside another name of this file is rolled back through
  // that name before anything reads the file: read half-written from here, it would pass for
  // damage.
  if (const QString other = JournalElsewhere::Find(GlobalVariables::BusinessDatabase, InvoiceRunJournal::PreviousHolderName());
      !other.isEmpty()) {
    QString failure;
    if (!JournalElsewhere::RollBack(other, &failure)) {
      MyMsgBox(QStringLiteral("The business cannot be opened: a change left unfinished beside another name of its file "
                              "could not be rolled back:") +
               EndOfLine + other + QStringLiteral("-journal: ") + failure + EndOfLine +
               QStringLiteral("Open the business from there once. The program must now quit"));
      GlobalVariables::ConnController->Close();
      GlobalVariables::BusinessDatabase.clear();
      InvoiceRunJournal::LetBusinessGo();
      QTimer::singleShot(0, this, [this] { Quit(); });
      return Opening::NotOpened;
    }
  }
  // A file the engine cannot read would fail every step below with a box of its own: one
  // message names the good copy instead, and nothing of the business is opened or backed up.
  bool unreadable = false;
  QStringList engineWords;
  {
    const platform::CollectedMessages quiet;  // the engine's own words are left out
    unreadable = SharedLibrary::DatabaseCorrupt(GlobalVariables::BusinessDatabase, GlobalVariables::ConnController);
    engineWords = QStringList(quiet.texts.begin(), quiet.texts.end());
  }
  if (unreadable) {
    // Damage only when the file itself fails the check: a read that failed (a flaky disk) is
    // said as that, with the engine's words.
    QString why;
    if (DatabaseCopy::CheckNow(GlobalVariables::BusinessDatabase, DatabaseCopy::Check::Pages, &why) ==
        DatabaseCopy::Found::Damaged) {
      SharedLibrary::ReportUnreadableBusiness(GlobalVariables::BusinessDatabase);
    } else {
      if (why.isEmpty()) why = engineWords.join(QStringLiteral(" "));
      MyMsgBox(QStringLiteral("The business file could not be read, so it was not opened:") + EndOfLine +
               QFileInfo(GlobalVariables::BusinessDatabase).absoluteFilePath() + EndOfLine + why + EndOfLine +
               QStringLiteral("The program must now quit"));
    }
    GlobalVariables::ConnController->Close();
    GlobalVariables::BusinessDatabase.clear();
    QTimer::singleShot(0, this, [this] { Quit(); });
    return Opening::NotOpened;
  }
  VersionRecords::CheckAppVersion();
  VersionRecords::CheckDBVersion();
  SharedLibrary::Pref = std::make_shared<Prefs>();
  SharedLibrary::Pref->LoadPreferences();
  TellCopiesBeyondBounds();
  GlobalVariables::Sequences = std::make_shared<SequenceController>();
  if (SharedLibrary::TestMode) SharedLibrary::Pref->WritePrefsToDebug();
  const QString database = GlobalVariables::BusinessDatabase;
  openingCopy_.reset();
  if (SharedLibrary::Pref->GetPreferenceBoolean(QStringLiteral("backup before")) &&
      !SharedLibrary::DatabaseCorrupt(database, GlobalVariables::ConnController)) {
    // Made while the window opens, giving way to a save that meets it. Nobody waits for it, so
    // it is checked whole, indexes too: damage found here keeps the closing backups from
    // replacing a good copy.
    const QString before = database + DataFolders::BeforeSuffix;
    openingCopy_ = std::make_unique<OpeningCopy>(
        database, before, [this, database, before](DatabaseCopy::Outcome outcome) { ReportBackup(outcome, database, before); });
  }
  bool usersUnreadable = false;
  const bool loginNeeded = CheckForPassword(&usersUnreadable);
  if (usersUnreadable) {
    // Whether the business needs a login is unknown: it is never shown without one.
    MyMsgBox(QStringLiteral("The user accounts of this business could not be read, so it cannot be opened.") +
             EndOfLine + QStringLiteral("The program must now quit"));
    QTimer::singleShot(0, this, [this] { Quit(); });
  } else if (loginNeeded) {
    ShowLogin();
  } else {
    CreateNewViewer();
  }
  StartQuietCopies(database);
  auto timer = std::make_unique<RecurringCheckTimer>();
  timer->setInterval(60000);
  timer->setSingleShot(false);
  timer->start();
  GlobalVariables::tmrRecurringCheck = std::move(timer);
  return Opening::Opened;
}

void App::Event_Activate() {
  if (SharedLibrary::Pref && WindowList::WindowCount() == 0 && GlobalVariables::BusinessDatabase.size() > 0 &&
      !closingWindows_ && !quitting_ && !loginPending_) {
    CreateNewViewer();
  }
}

// ---- Viewers ----

bool App::CheckForPassword(bool* unreadable) const {
  bool failed = false;
  auto users = User::GetAll(&failed);
  if (unreadable) *unreadable = failed;
  return users != nullptr;
}

void App::CreateNewViewer() {
  QString rect = SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(QStringLiteral("viewer window size and pos"))
                                     : QString();
  bool viewerOpen = false;
  for (int i = 0; i < WindowList::WindowCount(); ++i) {
    if (qobject_cast<ViewerBase*>(WindowList::Window(i))) viewerOpen = true;
  }
  if (viewerOpen) {
    const QList<int> f = ViewerBase::RectFields(rect);
    rect = QStringLiteral("%1,%2,%3,%4").arg(f[0] + 20).arg(f[1] + 20).arg(f[2]).arg(f[3]);
  }
  // A run that never reached its end (kill -9, a crash, a lost display) is settled before the
  // viewer reads the books: what it recorded as not gone out is taken back out of them. The
  // settling is lent the database beside the event loop; a viewer open meanwhile would wait
  // for it to read its lists, unanswering, until it ended.
  QString notice;
  if (!platform::StopRequested() && !viewerOpen) InvoiceRunJournal::SettleUnfinishedRun(&notice);
  WindowFactory::OpenNamed(Openers::Viewer, rect);
  // What the last run left unsettled or unseen (its deliveries, its summary) is said once,
  // over the viewer.
  QTimer::singleShot(0, this, [this, notice] {
    if (platform::StopRequested()) return;
    // A second viewer opened while the boxes are up does not show them again.
    static bool showing = false;
    if (showing) return;
    const QScopedValueRollback<bool> shown(showing, true);
    // The start says what the settling did.
    if (!notice.isEmpty()) MyMsgBox(notice);
    if (platform::StopRequested()) return;
    ShowKeptMessages();
    // The box took the activation the viewer fills its lists on; without a window manager to
    // hand it back, the viewer would stay empty until clicked.
    if (MyWindow* front = WindowList::Front()) front->activateWindow();
  });
}

void App::ShowKeptMessage(const QString& text, qint64 id) {
  MyMsgBox(text);
  // Closed by a quit rather than by the user: shown again at the next start.
  if (id <= 0 || platform::StopRequested()) return;
  QString failure;
  if (!InvoiceRunJournal::ForgetMessage(id, &failure)) {
    MyMsgBox(QStringLiteral("This message could not be marked as read in the business's database, so it will be "
                            "shown again:") +
             EndOfLine + failure);
  }
}

void App::ShowKeptMessages() {
  for (const InvoiceRunJournal::Message& message : InvoiceRunJournal::UnshownMessages()) {
    if (platform::StopRequested()) return;
    ShowKeptMessage(message.text, message.id);
  }
}

void App::RefreshViewers(const QString& customerID) {
  for (int i = 0; i < WindowList::WindowCount(); ++i) {
    auto* viewer = qobject_cast<ViewerBase*>(WindowList::Window(i));
    ViewerCustomerList* list = viewer ? viewer->lstCustomers() : nullptr;
    if (!list) continue;
    const int row = list->FirstSelectedRow();
    if (customerID.isEmpty()) {
      if (row < 0) continue;
    } else if (!list->HasCurrentCust() || list->SelCount() != 1 ||
               list->CurrentCustomerID().compare(customerID, Qt::CaseInsensitive) != 0) {
      continue;
    }
    list->Deselect(row);
    list->Select(row);
  }
}

// ---- Closing, switching and logging out ----

int App::GetOpenWindowCount() const {
  int count = 0;
  for (int i = 0; i < WindowList::WindowCount(); ++i) {
    if (!qobject_cast<ViewerBase*>(WindowList::Window(i))) ++count;
  }
  return count;
}

bool App::CloseAllWindows() {
  closingWindows_ = true;
  MyWindow::SetApplicationQuitting(quitting_);
  bool allClosed = true;
  bool closedAny = false;
  while (MyWindow* front = WindowList::Front()) {
    // A window that refuses (its user kept unsaved changes) ends the operation.
    if (!front->close()) {
      allClosed = false;
      break;
    }
    WindowList::Remove(front);
    closedAny = true;
    platform::YieldToEventLoop();
  }
  // What follows (the closing backups) may hold the thread a while: the windows closed here
  // leave the screen first rather than stand there unanswering.
  if (allClosed && closedAny) platform::YieldToEventLoopNow();
  closingWindows_ = false;
  MyWindow::SetApplicationQuitting(false);
  return allClosed;
}

bool App::CloseCurrentBusiness() {
  bool yes = false;
  if (GetOpenWindowCount() >= 1) {
    yes = MyMsgBox(QStringLiteral("This operation requires you to close all open windows.") + EndOfLine +
                       QStringLiteral("Would you like to continue?"),
                   true);
  }
  if (!yes && GetOpenWindowCount() != 0) return false;
  if (!CloseAllWindows()) return false;
  ClosingChecks();
  return true;
}

void App::SwitchBusiness() {
  if (CloseCurrentBusiness()) WindowFactory::OpenNamed(QStringLiteral("MultipleBusinesses:SWITCH"));
}

void App::Logout() {
  if (!CloseAllWindows()) return;
  if (SharedLibrary::Pref) SharedLibrary::Pref->SavePreferences();
  ShowLogin();
}

void App::ShowLogin() {
  loginPending_ = true;
  // A business with accounts is never shown without its login.
  if (!WindowFactory::OpenNamed(QStringLiteral("Login"))) QTimer::singleShot(0, this, [this] { Quit(); });
}

void App::LoginAccepted() {
  loginPending_ = false;
  CreateNewViewer();
}

bool App::CommandAllowed(const QString& name) const {
  return !loginPending_ || name == QStringLiteral("FileQuit") || name == QStringLiteral("AppleAbout");
}

void App::StartQuietCopies(const QString& database) {
  quietCopies_.reset();
  if (!SharedLibrary::Pref->GetPreferenceBoolean(QStringLiteral("backup after"))) return;
  const QString after = database + DataFolders::AfterSuffix;
  quietCopies_ = std::make_unique<QuietCopies>(database, after, [this, database, after](DatabaseCopy::Outcome outcome) {
    if (outcome == DatabaseCopy::Outcome::Damaged) damageFound_ = true;
    ReportBackup(outcome, database, after);
    // A copy that failed or found damage is said once; the closing says the rest.
    if (outcome == DatabaseCopy::Outcome::Failed || outcome == DatabaseCopy::Outcome::Damaged) {
      QTimer::singleShot(0, this, [this] { quietCopies_.reset(); });
    }
  });
}

void App::ReportBackup(DatabaseCopy::Outcome outcome, const QString& database, const QString& backup) {
  switch (outcome) {
    case DatabaseCopy::Outcome::Copied: return;
    // A quit signal ended its check: the backups stay as they were, nothing to say.
    case DatabaseCopy::Outcome::Stopped: return;
    case DatabaseCopy::Outcome::Failed: SharedLibrary::ReportCopyFailure(database, backup); return;
    case DatabaseCopy::Outcome::Damaged:
      // Said once: the next backup of the same file would only say it again.
      if (damageReported_) return;
      damageReported_ = true;
      if (closingBusiness_) {
        SharedLibrary::ReportDamagedBusiness(database, backup);
        return;
      }
      // Nothing more is written into a damaged file unless the person chooses to go on.
      if (!SharedLibrary::AskGoOnWithDamagedBusiness(database, backup)) {
        keepDamagedAsIs_ = true;
        // Only the damaged business's own quit: one opened meanwhile is not ended by it.
        QuitWhenIdle([this, database] { return keepDamagedAsIs_ && GlobalVariables::BusinessDatabase == database; });
      }
      return;
  }
}

namespace {
// A closing backup is a copy and a whole check of the business, seconds at a hundred thousand
// customers: a window still on the screen (the import's, before the chooser opens) answers
// meanwhile. The copy touches only files and a connection of its own.
DatabaseCopy::Outcome CopyBesideEventLoop(const QString& database, const QString& backup,
                                          const DatabaseCopy::GiveUp& giveUp) {
  DatabaseCopy::Outcome outcome = DatabaseCopy::Outcome::Failed;
  platform::RunBesideEventLoop(
      [&] { outcome = DatabaseCopy::CopyDurably(database, backup, DatabaseCopy::Check::Full, giveUp); });
  return outcome;
}
}  // namespace

void App::ClosingChecks() {
  loginPending_ = false;
  if (GlobalVariables::BusinessDatabase.isEmpty()) {
    InvoiceRunJournal::LetBusinessGo();
    return;
  }
  const QString database = GlobalVariables::BusinessDatabase;
  auto& prefs = *SharedLibrary::Pref;
  const auto& controller = GlobalVariables::ConnController;
  // No quiet copy begins now; one running is waited for (or given up at a quit) below.
  quietCopies_.reset();
  // Each backup is checked before it replaces the one before it (DatabaseCopy). Damage the
  // opening backup's whole check found (an index that lost a row, which the closing check of
  // pages cannot see) keeps every good copy as it is.
  // A quit (Ctrl+Q, the last window closed) does not wait for the opening copy's check: it
  // gives up, and the older backups stay as they were.
  // One that gave way to a save and waits to be made again is not: the older backup stays.
  if (quitting_) DatabaseCopy::GiveUpRunningCopies(true);
  DatabaseCopy::WaitForEnd(database);
  DatabaseCopy::GiveUpRunningCopies(false);
  const bool openingDamage = openingCopy_ && openingCopy_->DamageFound();
  openingCopy_.reset();
  // The closing copies are checked whole before they replace anything. A quit does not wait for
  // that past its share of the seconds it may take: the older good copies then stay.
  QElapsedTimer closing;
  closing.start();
  const bool quitting = quitting_;
  const DatabaseCopy::GiveUp closingBudget = [&closing, quitting] {
    return (quitting || platform::StopRequested()) && closing.elapsed() > kClosingBackupBudgetMs;
  };
  if (openingDamage) damageFound_ = true;
  const QScopedValueRollback<bool> closingSteps(closingBusiness_, true);
  // A damaged file the person did not choose to go on in is left as it is: not its settings,
  // not its folder's name (the message named its path).
  const bool keepAsIs = keepDamagedAsIs_ || (damageFound_ && !damageReported_);
  // The settings go into the file before it is copied: a backup is the whole business as it
  // was, its settings too.
  if (!keepAsIs) prefs.SavePreferences();
  if (damageFound_) {
    if (!damageReported_) {
      damageReported_ = true;
      SharedLibrary::ReportDamagedBusiness(database, database + DataFolders::AfterSuffix);
    }
  } else if (prefs.GetPreferenceBoolean(QStringLiteral("backup after")) &&
             !SharedLibrary::DatabaseCorrupt(database, controller)) {
    const QString after = database + DataFolders::AfterSuffix;
    ReportBackup(CopyBesideEventLoop(database, after, closingBudget), database, after);
  }
  const QString additional = prefs.GetPreferenceString(QStringLiteral("additional backup"));
  bool locationCleared = false;
  if (!additional.isEmpty() && !damageFound_ && !SharedLibrary::DatabaseCorrupt(database, controller)) {
    const QFileInfo target(additional);
    // A FIFO, a device, a directory or a link under the name is never written through or
    // replaced: the copy refuses it and the message names it.
    if (target.isAbsolute() && target.absoluteDir().exists()) {
      ReportBackup(CopyBesideEventLoop(database, target.absoluteFilePath(), closingBudget), database,
                   target.absoluteFilePath());
    } else {
      MyMsgBox(QStringLiteral("Could not create additional backup") + EndOfLine +
               QStringLiteral("Could not copy to location: ") + additional + EndOfLine +
               QStringLiteral("Clearing location preference"));
      prefs.UpdatePreference(QStringLiteral("additional backup"), QString());
      locationCleared = true;
    }
  }
  // What the closing changed of the settings (a location cleared) is kept too. Nothing else
  // changed them since they were saved above: on a slow disk each save is seconds of the quit.
  if (!keepAsIs && locationCleared) prefs.SavePreferences();
  const QString pdfs = GlobalVariables::TempPDFInvoices;
  const QFileInfo pdfInfo(pdfs);
  if (!pdfs.isEmpty() && pdfInfo.isDir() && !pdfInfo.isSymLink()) {
    if (!SharedLibrary::DeleteFolder(pdfs)) MyMsgBox(QStringLiteral("Could not clean up the temporary folder for PDF invoices"));
  } else if (!pdfs.isEmpty() && SharedLibrary::ItemExists(pdfs)) {
    QFile::remove(pdfs);
  }
  if (!keepAsIs) CleanupFolderName();
  GlobalVariables::BusinessDatabase.clear();
  GlobalVariables::tmrRecurringCheck.reset();
  // Written no more by this copy: another may open it now.
  InvoiceRunJournal::LetBusinessGo();
}

// Copies stored beyond the field's bounds are billed as one (the customer's load reads them
// so); the person hears of it once a session, not at every invoice.
void App::TellCopiesBeyondBounds() {
  const CustomerCopies::Beyond beyond = CustomerCopies::BeyondBounds(GlobalVariables::ConnController);
  if (beyond.count == 0) return;
  QString text = QStringLiteral("The number of paper invoice copies stored for these customers is beyond what the "
                                "field takes (0 to 99), so one copy of each invoice is made until the customer is "
                                "saved:") +
                 SharedLibrary::EndOfLine + beyond.customers.join(QStringLiteral(", "));
  if (beyond.count > beyond.customers.size()) {
    text += QStringLiteral(" and %1 more").arg(beyond.count - beyond.customers.size());
  }
  SharedLibrary::MyMsgBox(text);
}

namespace {

// The business name as a folder name: never a path, never hidden, never empty.
QString FolderNameOf(const QString& businessName) {
  QString name = SharedLibrary::LeftWhole(businessName, 20);
  name.replace(u'/', u'-');
  name.remove(QChar(0));
  while (!name.isEmpty() && (name.front() == u'.' || name.front().isSpace())) name.remove(0, 1);
  name = name.trimmed();
  return name.isEmpty() ? QStringLiteral("Business") : name;
}

}  // namespace

void App::CleanupFolderName() {
  SharedLibrary::MethodEnter(QStringLiteral("App.CleanupFolderName"));
  const QString businesses = GlobalVariables::BusinessesFolder;
  const QString current = QDir::cleanPath(GlobalVariables::BusinessFolder);
  const QString base = FolderNameOf(SharedLibrary::Pref->GetPreferenceString(QStringLiteral("business name")));
  QString candidate;
  for (int i = 0; i < 999 && candidate.isEmpty(); ++i) {
    const QString name = i == 0 ? base : base + u' ' + QString::number(i);
    const QString path = QDir::cleanPath(SharedLibrary::Child(businesses, name));
    if (path.isEmpty()) break;
    if (path == current || !SharedLibrary::ItemExists(path)) candidate = path;
  }
  if (candidate.isEmpty()) {
    MyMsgBox(QStringLiteral("Could not find possible name to use"));
  } else {
    SharedLibrary::WriteDebug(QStringLiteral("  New Folder = ") + candidate);
    SharedLibrary::WriteDebug(QStringLiteral("  Org Folder = ") + current);
    // The note's keeper, which looks at the note by its path, ends before the folder moves.
    if (candidate != current) platform::HolderBeat::Stop();
    if (candidate != current && QDir().rename(current, candidate)) {
      // Paths do not follow a rename: the globals take the new place.
      GlobalVariables::BusinessFolder = candidate;
      GlobalVariables::BusinessDatabase = DataFolders::BusinessDatabase(candidate);
      InvoiceRunJournal::BusinessMoved(GlobalVariables::BusinessDatabase);
    }
  }
  SharedLibrary::MethodLeave(QStringLiteral("App.CleanupFolderName"));
}

bool App::Quit() {
  if (starting_) {
    quitAfterStart_ = true;
    return true;
  }
  if (quitting_) return true;
  // Should the window's thread be caught in the folder during the quit, the program is ended
  // once the folder has kept it waiting.
  platform::HolderBeat::QuitAsked();
  if (!GlobalVariables::BusinessDatabase.isEmpty()) EndIfHomeDoesNotAnswer();
  quitting_ = true;
  if (!CloseAllWindows()) {
    quitting_ = false;
    platform::HolderBeat::QuitGivenUp();
    return false;
  }
  // The windows closed (here, or the last one just before, which asked for the quit) leave
  // the screen before the closing backups hold the thread.
  platform::YieldToEventLoopNow();
  Event_Close();
  QCoreApplication::quit();
  quitting_ = false;
  platform::HolderBeat::QuitGivenUp();
  return true;
}

void App::QuitWhenIdle(std::function<bool()> stillWanted) {
  // A box answered from inside work (a viewer filling its list yields to the event loop) quits
  // once that work has returned, never from under it.
  QTimer::singleShot(platform::WorkUnderway() ? 20 : 0, this, [this, stillWanted] {
    if (stillWanted && !stillWanted()) return;
    if (platform::WorkUnderway()) {
      QuitWhenIdle(stillWanted);
    } else {
      Quit();
    }
  });
}

void App::Event_Close() {
  ClosingChecks();
  SharedLibrary::WriteDebug(PackageInfo() + QStringLiteral(" exited normally"));
}

void App::LastWindowClosed() {
  if (closingWindows_ || quitting_) return;
  Quit();
}

// ---- Application menu commands ----

void App::AddMenuHandlers() {
  auto& menu = MainMenu::Instance();
  // Every command passes the login gate (CommandAllowed), in its enabling and when chosen.
  auto add = [this, &menu](const QString& name, std::function<void()> run, std::function<bool()> available = {}) {
    menu.SetApplicationHandler(
        name, [this, name, run] { if (CommandAllowed(name)) run(); },
        [this, name, available] { return CommandAllowed(name) && (!available || available()); });
  };
  add(QStringLiteral("FileNewViewerWindow"), [this] {
    if (SharedLibrary::Pref && !GlobalVariables::BusinessDatabase.isEmpty()) CreateNewViewer();
  });
  // Commands that open a window of their own are carried out once that window exists.
  for (const char* name : {"AppleAbout", "EditPreferences", "SetupTaxes", "SetupHourRates", "SetupFlatRates",
                           "SetupProducts", "SetupSalesRepresentatives", "SetupUsers", "SetupBusinesses", "FileImport",
                           "FileExport", "menuInvoiceLookup", "menuReceiveInvoices", "ToolsRecurringEntries"}) {
    const QString item = QString::fromLatin1(name);
    add(item, [item] { WindowFactory::OpenNamed(item); }, [item] { return WindowFactory::IsRegistered(item); });
  }
  add(
      QStringLiteral("FileLogOut"),
      [this] {
        if (GetOpenWindowCount() < 1 ||
            MyMsgBox(QStringLiteral("You currently have open windows.") + EndOfLine +
                         QStringLiteral("Logging out will lose any changes in these Windows. Contine?"),
                     true)) {
          Logout();
        }
      },
      [] { return WindowFactory::IsRegistered(QStringLiteral("Login")); });
  add(QStringLiteral("FileSwitchBusiness"), [this] { SwitchBusiness(); },
      [] { return WindowFactory::IsRegistered(QStringLiteral("MultipleBusinesses:SWITCH")); });
  add(QStringLiteral("WindowsMinimizeWindow"), [] {
    if (MyWindow* front = WindowList::Front()) front->showMinimized();
  });
  add(QStringLiteral("menuSendToSupport"), [] {
    if (SharedLibrary::EmailConfigured() && WindowFactory::OpenNamed(QStringLiteral("EmailSupport"))) return;
    MyMsgBox(QStringLiteral("You must have an email server and valid email address configured in the preferences to "
                            "use this feature.") +
             EndOfLine + QStringLiteral("You may also email Orlam Support through your favorite email client at ") +
             SupportAddress);
  });
  add(QStringLiteral("FileQuit"), [this] { Quit(); });
}
