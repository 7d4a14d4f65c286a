#include "windows/import/Import.h"

#include "platform/EventLoop.h"
#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "controls/ControlFont.h"
#include "controls/FrequentItemQuestionBox.h"
#include "platform/FileDialogService.h"
#include "records/ImportRun.h"
#include "records/WexlorInstallations.h"
#include "frame/App.h"
#include "frame/Elision.h"
#include "frame/WindowFactory.h"
#include "frame/WindowList.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {

[[maybe_unused]] const bool registered = [] {
  WindowFactory::Register(QStringLiteral("FileImport"), [] { Import::Instance(); });
  return true;
}();

// The import takes a while; the window shows the wait cursor until it is done, however it ends.
class WaitCursor {
public:
  explicit WaitCursor(QWidget& window) : window_(&window) { window.setCursor(Qt::WaitCursor); }
  ~WaitCursor() {
    if (window_) window_->unsetCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

private:
  QPointer<QWidget> window_;
};

// Column 1 of both lists, never shown, holds each row's path.
void PrepareList(MyListbox& list, bool single) {
  list.SetColumnCount(2);
  list.setColumnHidden(1, true);
  list.SetColumnWidths(QStringLiteral("100%,0"));
  list.SetHasHeading(false);
  list.SetSingleSelection(single);
  list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

}  // namespace

Import::Import() : MyWindow(true, 0) {
  setWindowTitle(QStringLiteral("Import"));
  // A resizable document window with a close box, without minimise or maximise boxes.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  ui.setupUi(Content());
  AdoptDesign();
  setMinimumSize(size());
  setMaximumSize(32000, 32000);

  for (int i = 0; i < 3; ++i) lblLabels(i)->setFont(ControlFont(QStringLiteral("System"), 10));
  QFont note = lblLabels(1)->font();
  note.setItalic(true);
  lblLabels(1)->setFont(note);
  for (QPushButton* button : {ui.btnAction, ui.btnCancel, ui.btnManualFind}) {
    button->setFont(ControlFont(QStringLiteral("System"), 12));
  }

  PrepareList(*ui.lstSearchResults, true);
  PrepareList(*ui.lstBusinessesToImport, false);
  ui.lstBusinessesToImport->SetDefaultRowHeight(20);
  // Continue acts on the selected businesses, so it is enabled exactly while one is selected.
  ui.lstBusinessesToImport->AddEnablerBinding(ui.btnAction);
  ui.btnAction->setEnabled(false);
  SetDefaultButton(ui.btnAction);

  connect(ui.btnAction, &QPushButton::clicked, this, &Import::btnAction_Action);
  connect(ui.btnCancel, &QPushButton::clicked, this, &Import::btnCancel_Action);
  connect(ui.btnManualFind, &QPushButton::clicked, this, &Import::btnManualFind_Action);
  connect(ui.lstSearchResults, &MyListbox::Change, this, &Import::lstSearchResults_Change);
  connect(&search_, &InstallationSearch::RowAdded, this, &Import::AddSourceRow);
  connect(&search_, &InstallationSearch::BusyChanged, this, &Import::ShowWheel);
}

Import* Import::Instance() {
  for (int i = 0; i < WindowList::WindowCount(); ++i) {
    if (auto* open = qobject_cast<Import*>(WindowList::Window(i))) {
      WindowList::BringToFront(open);
      return open;
    }
  }
  return WindowFactory::Open<Import>();
}

bool Import::SetUp() {
  // Centred on the screen of the window it was opened from.
  MyWindow* parent = WindowList::Front();
  QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen) move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  return true;
}

QLabel* Import::lblLabels(int index) {
  switch (index) {
    case 0: return ui.lblLabels_0;
    case 1: return ui.lblLabels_1;
    case 2: return ui.lblLabels_2;
    default: return nullptr;
  }
}

void Import::Open() { search_.Start(); }

void Import::Close() { search_.Stop(); }

void Import::ShowWheel(bool busy) {
  ui.whlWexlorFind->setVisible(busy);
  if (busy) {
    ui.whlWexlorFind->Start();
  } else {
    ui.whlWexlorFind->Stop();
  }
}

void Import::AddSourceRow(const QString& displayName, const QString& sourcePath) {
  const int row = ui.lstSearchResults->AddRow(displayName);
  ui.lstSearchResults->SetCell(row, 1, sourcePath);
}

void Import::lstSearchResults_Change() {
  MyListbox& businesses = *ui.lstBusinessesToImport;
  businesses.DeleteAllRows();
  const int selected = ui.lstSearchResults->ListIndex();
  if (selected < 0) return;
  const QString sourcePath = ui.lstSearchResults->Cell(selected, 1);
  if (sourcePath.isEmpty()) return;  // the row saying that nothing was found
  QStringList refused;
  for (const WexlorInstallations::Business& business : WexlorInstallations::ListBusinesses(sourcePath)) {
    if (!business.problem.isEmpty()) {
      refused << QStringLiteral("%1: %2").arg(business.databaseFile, business.problem);
      continue;
    }
    // The list measures its rows: a company name of megabytes is cut before it is one.
    const int row = businesses.AddRow(Elision::Bounded(business.name));
    businesses.SetCell(row, 1, business.databaseFile);
  }
  // Named, not left out of the list without a word.
  if (!refused.isEmpty()) {
    SharedLibrary::MyMsgBox(QStringLiteral("These Wexlor businesses cannot be imported:") + SharedLibrary::EndOfLine +
                            refused.join(SharedLibrary::EndOfLine));
  }
  businesses.SelectAll();
  businesses.setFocus();
}

void Import::btnManualFind_Action() {
  search_.Stop();
  search_.ClearRows();
  ui.lstSearchResults->DeleteAllRows();
  ui.lstBusinessesToImport->DeleteAllRows();

  const QString chosen = platform::FileDialogService::Current().OpenFile(
      QString(), {QStringLiteral("Wexlor Manual Find"), QStringLiteral("Select Wexlor 2.8.x Application..."),
                  QStringLiteral("Select"), QString()});
  if (chosen.isEmpty()) return;
  QPointer<Import> self(this);
  WexlorInstallations::ManualFind(chosen, WexlorInstallations::Roots::Standard(),
                                  [self](const WexlorInstallations::Installation& found) {
                                    if (!self || !self->search_.AddRow(found)) return;
                                    self->ui.lstSearchResults->SetListIndex(0);
                                  });
}

void Import::btnCancel_Action() {
  search_.Stop();
  close();
}

bool Import::CloseOtherWindows() {
  QList<QPointer<MyWindow>> others;
  for (int i = 0; i < WindowList::WindowCount(); ++i) {
    if (MyWindow* window = WindowList::Window(i); window != this) others.append(window);
  }
  for (const QPointer<MyWindow>& window : others) {
    if (window && !window->close()) return false;
  }
  return true;
}

QStringList Import::SelectedSourceFiles() const {
  QStringList files;
  const MyListbox& businesses = *ui.lstBusinessesToImport;
  for (int row = 0; row < businesses.RowCount(); ++row) {
    if (businesses.Selected(row)) files.append(businesses.Cell(row, 1));
  }
  return files;
}

void Import::Importing(bool importing) {
  importing_ = importing;
  // Refused while it runs: Continue again (a key or a click that reaches it from a box or a
  // step's pause) would begin a second import inside the first.
  ui.btnAction->setEnabled(!importing && !SelectedSourceFiles().isEmpty());
  ui.btnCancel->setEnabled(!importing);
  ui.btnManualFind->setEnabled(!importing);
}

bool Import::CanClose(bool quitting) {
  // The import runs on this window; a quit waits for it to return, and then closes it.
  return !importing_ && MyWindow::CanClose(quitting);
}

void Import::btnAction_Action() {
  if (importing_) return;
  QPointer<Import> self(this);
  Importing(true);
  const auto ended = [self] {
    if (self) self->Importing(false);
    return !self;
  };
  search_.Stop();
  SharedLibrary::MyMsgBox(QStringLiteral("Import") + SharedLibrary::EndOfLine +
                          QStringLiteral("Depending on the amount data, this may take a few moments. Please be patient."));
  // A window that keeps unsaved work refuses to close; the import would then end by closing
  // its business under it, so nothing is imported.
  if (!self || !CloseOtherWindows()) {
    ended();
    return;
  }
  const QStringList files = SelectedSourceFiles();
  {
    WaitCursor wait(*this);
    // Ctrl+"." ends the import between its steps; Ctrl+Q and File > Quit end it and then quit.
    const platform::CancelWatcher watcher;
    FrequentItemQuestionBox question;
    ImportRun(question, GlobalVariables::BusinessesFolder).ImportBusinesses(files);
  }
  if (ended()) return;
  // Asked to quit meanwhile: the quit closes the business; no chooser opens.
  if (platform::StopRequested()) {
    close();
    return;
  }
  // The chooser opens a business of its own: the one that was open is closed first, with its
  // backups and settings, as switching businesses does.
  if (App* app = App::Instance()) app->ClosingChecks();
  if (!self) return;
  WindowFactory::OpenNamed(QStringLiteral("MultipleBusinesses:OPEN"));
  if (self) close();
}
