#include "windows/viewer/Viewer.h"

#include "platform/ScreenService.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "app/VersionRecords.h"
#include "controls/EntryList.h"
#include "controls/IDHolderListBox.h"
#include "controls/MyEditField.h"
#include "controls/ProjectList.h"
#include "controls/ToolbarIcon.h"
#include "controls/splitter/DirodAzezovoz.h"
#include "app/GlobalVariables.h"
#include "platform/EventLoop.h"
#include "platform/KeyboardState.h"
#include "frame/Openers.h"
#include "frame/WindowList.h"
#include "frame/Elision.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QResizeEvent>
#include <QTimer>

QString Viewer::VersionForBanner;

namespace {
QString Setting(const QString& name) {
  return SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceString(name) : QString();
}
}  // namespace

Viewer::Viewer() : Viewer(Setting(QStringLiteral("viewer window size and pos"))) {}

Viewer::Viewer(const QString& rect) {
  Layout();
  CreateControls();
  ConnectEvents();
  ConnectKeys();
  FirstOpen = true;
  // The bars take their limits from the design size, the inner bar first, before the stored
  // rectangle changes it.
  splitProjEntry_->position();
  splitCustEntry_->position();
  hide();
  const QList<int> f = RectFields(rect);
  // A place stored on a larger screen is brought wholly onto this one.
  setGeometry(platform::ScreenService::Current().KeptOnScreen({f[0], f[1], f[2], f[3] + MenuBarHeight()}));
  layout()->activate();
  ApplyEdgeLocksNow();
  splitCustEntry_->behave();
  splitProjEntry_->behave();
  placed_ = true;
  SetTitle();
  UpdateSizeAndPositions();
  show();
  // The frame the window system adds is known once shown: all of it stays on the screen.
  if (const QRect frame = frameGeometry(), kept = platform::ScreenService::Current().KeptOnScreen(frame); kept != frame) {
    move(pos() + kept.topLeft() - frame.topLeft());
    resize(size() - (frame.size() - kept.size()));
  }
  // Ask for the activation, so that the first one also comes without a window manager.
  WindowList::BringToFront(this);
  // A business still being set up greets the user with every new viewer; the welcome's Skip
  // or saving the preferences turns this off.
  if (SharedLibrary::Pref && SharedLibrary::Pref->GetPreferenceBoolean(QStringLiteral("first time open"))) {
    WindowFactory::OpenNamed(Openers::FirstRun);
  }
}

Viewer::~Viewer() = default;

TABRIX_REGISTER_WINDOW(Openers::Viewer, Viewer);

void Viewer::ConnectEvents() {
  connect(btnDebug_, &QPushButton::clicked, this, &Viewer::btnDebug_Action);
  connect(tmrViewerUpdate_, &QTimer::timeout, this, &Viewer::tmrViewerUpdate_Action);
  connect(toolReport_, &ToolbarIcon::Action, this, [this] { WindowFactory::OpenNamed(Openers::Report, Openers::Caller(this)); });
  connect(toolInvoice_, &ToolbarIcon::Action, this,
          [this] { WindowFactory::OpenNamed(Openers::GenerateInvoices, Openers::Caller(this)); });
  connect(toolPrefs_, &ToolbarIcon::Action, this, [] { WindowFactory::OpenNamed(Openers::NewPreferences); });
  connect(toolClearSearch_, &ToolbarIcon::Action, this, [this] { txtSearch_->setText(QString()); });
  connect(toolReceive_, &ToolbarIcon::Action, this, [] { WindowFactory::OpenNamed(QStringLiteral("menuReceiveInvoices")); });
  connect(toolTrash_, &ToolbarIcon::Action, this, [] { WindowFactory::OpenNamed(Openers::Trash); });
  connect(btnDeleteProject_, &QPushButton::clicked, this, &Viewer::btnDeleteProject_Action);
  connect(btnNewProject_, &QPushButton::clicked, this, &Viewer::NewProject);
  connect(btnEditProject_, &QPushButton::clicked, this, &Viewer::EditProject);
  connect(btnNewEntry_, &QPushButton::clicked, this, &Viewer::NewEntry);
  connect(btnPaymentReceived_, &QPushButton::clicked, this, &Viewer::btnPaymentReceived_Action);
  connect(btnNewCustomer_, &QPushButton::clicked, this, &Viewer::btnNewCustomer_Action);
  connect(btnDeleteCustomer_, &QPushButton::clicked, this, &Viewer::btnDeleteCustomer_Action);
  connect(btnEditCustomer_, &QPushButton::clicked, this, &Viewer::EditCustomer);
  connect(btnEditEntry_, &QPushButton::clicked, this, &Viewer::EditEntry);
  connect(btnDeleteEntry_, &QPushButton::clicked, this, &Viewer::btnDeleteEntry_Action);
  connect(txtSearch_, &MyEditField::TextChange, this, &Viewer::txtSearch_TextChange);
  connect(lstCustomers_, &MyListbox::Change, this, &Viewer::lstCustomers_Change);
  connect(lstCustomers_, &MyListbox::DoubleClick, this, &Viewer::EditCustomer);
  connect(lstProjects_, &MyListbox::MouseExit, this, [this] { StoreColumnWidths(lstProjects_, QStringLiteral("column widths project")); });
  connect(lstProjects_, &MyListbox::Close, this, [this] { StoreColumnWidths(lstProjects_, QStringLiteral("column widths project")); });
  connect(lstProjects_, &MyListbox::Change, this, &Viewer::lstProjects_Change);
  connect(lstProjects_, &MyListbox::DoubleClick, this, &Viewer::EditProject);
  connect(lstEntries_, &MyListbox::MouseExit, this, [this] { StoreColumnWidths(lstEntries_, QStringLiteral("column widths entry")); });
  connect(lstEntries_, &MyListbox::Close, this, [this] { StoreColumnWidths(lstEntries_, QStringLiteral("column widths entry")); });
  connect(lstEntries_, &MyListbox::Change, this, &Viewer::lstEntries_Change);
  connect(lstEntries_, &MyListbox::DoubleClick, this, &Viewer::EditEntry);
  connect(splitProjEntry_, &DirodAzezovoz::Open, this, &Viewer::SetUpSplitProjEntry);
  connect(splitProjEntry_, &DirodAzezovoz::Moved, this, [this] {
    if (SharedLibrary::Pref) {
      SharedLibrary::Pref->UpdatePreference(QStringLiteral("proj entry splitter pos"), QString::number(splitProjEntry_->position()));
    }
  });
  connect(splitCustEntry_, &DirodAzezovoz::Open, this, &Viewer::SetUpSplitCustEntry);
  connect(splitCustEntry_, &DirodAzezovoz::Moved, this, [this] {
    if (SharedLibrary::Pref) {
      SharedLibrary::Pref->UpdatePreference(QStringLiteral("cust entry splitter pos"), QString::number(splitCustEntry_->position()));
    }
  });
  connect(lstSearchResults_, &MyListbox::Open, this, &Viewer::SetUpSearchResults);
  connect(lstSearchResults_, &MyListbox::DoubleClick, this, &Viewer::lstSearchResults_DoubleClick);
  // The banner and the balance label are decided once, as the window is built.
  ShowPreReleaseBanner();
  lblCurrentBalance_->setText(QString());
  EnableToolbar();
  tmrViewerUpdate_->start();
}

void Viewer::SetUpSplitCustEntry() {
  DirodAzezovoz* s = splitCustEntry_;
  s->setHandleType(-1);
  s->handleCount = 0;
  for (QWidget* c : std::initializer_list<QWidget*>{lstCustomers_, lstProjects_, rectProject_, btnNewProject_, btnDeleteProject_,
                                                    btnEditProject_, splitProjEntry_, lstEntries_, btnNewEntry_, btnDeleteEntry_,
                                                    btnEditEntry_, btnPaymentReceived_}) {
    s->attach(c);
  }
  for (QWidget* c : std::initializer_list<QWidget*>{lstCustomers_, lstProjects_, rectProject_, splitProjEntry_, lstEntries_}) {
    s->setAttachedControlShouldResize(c, true);
  }
  for (QWidget* c : std::initializer_list<QWidget*>{btnNewEntry_, btnDeleteEntry_, btnEditEntry_, btnPaymentReceived_}) {
    s->setAttachedControlShouldMove(c, true);
  }
  // The project area is shown only for customers whose entries are grouped in projects.
  for (QWidget* c : std::initializer_list<QWidget*>{lstProjects_, rectProject_, btnNewProject_, btnDeleteProject_, btnEditProject_,
                                                    splitProjEntry_}) {
    s->setAttachedControlNormallyVisible(c, false);
  }
  s->setPosition(SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceInteger(QStringLiteral("cust entry splitter pos")) : -1);
}

void Viewer::SetUpSplitProjEntry() {
  DirodAzezovoz* s = splitProjEntry_;
  s->setHandleType(-1);
  s->handleCount = 0;
  s->attach(lstProjects_);
  s->attach(rectProject_);
  s->attach(lstEntries_);
  s->setAttachedControlShouldResize(lstProjects_, true);
  s->setAttachedControlShouldMove(rectProject_, true);
  s->setAttachedControlShouldResize(lstEntries_, true);
  s->setPosition(SharedLibrary::Pref ? SharedLibrary::Pref->GetPreferenceInteger(QStringLiteral("proj entry splitter pos")) : -1);
}

void Viewer::ShowPreReleaseBanner() {
  const QString v = (VersionForBanner.isEmpty() ? VersionRecords::AppVersionStage(VersionRecords::BuildVersion())
                                                : VersionForBanner)
                        .toLower();
  QString stage;
  if (v.contains(u'd')) {
    stage = QStringLiteral("DEVELOPMENT");
  } else if (v.contains(u'a')) {
    stage = QStringLiteral("ALPHA");
  } else if (v.contains(u'b')) {
    stage = QStringLiteral("BETA");
  }
  if (stage.isEmpty()) {
    lblPreReleaseMsg_->hide();
    return;
  }
  lblPreReleaseMsg_->setText(QStringLiteral("THIS IS A %1 VERSION, NOT INTENDED FOR PUBLIC RELEASE. USE AT YOUR OWN RISK.").arg(stage));
  lblPreReleaseMsg_->show();
}

void Viewer::SetTitle() {
  const QString product = QStringLiteral("Tabrix");
  const int n = WindowList::WindowCount();
  QList<QPointer<MyWindow>> windows;
  for (int i = 0; i < n; ++i) windows << WindowList::Window(i);
  QString title = product;
  int highest = 0;
  for (const QPointer<MyWindow>& w : windows) {
    if (!w || w == this) continue;
    const QString other = w->Title();
    if (other.left(product.size()).compare(product, Qt::CaseInsensitive) == 0) {
      const int d = int(other.size()) - int(product.size()) - 1;
      int k = 1;
      if (d >= 0) {
        // The number the last d characters begin with; none counts 0.
        const QString tail = other.right(d);
        int digits = 0;
        while (digits < tail.size() && tail.at(digits).isDigit()) ++digits;
        k = (digits ? tail.left(digits).toInt() : 0) + 1;
      }
      highest = std::max(highest, k);
    }
  }
  if (highest != 0) title += QStringLiteral(" ") + QString::number(highest);
  // A forged or imported name of megabytes would stall the window system: cut before it is set.
  title += QStringLiteral(" : ") + Elision::Bounded(Setting(QStringLiteral("business name")));
  setWindowTitle(title);
}

void Viewer::UpdateSizeAndPositions() {
  if (!placed_) return;
  const QRect g = geometry();
  if (SharedLibrary::Pref) {
    SharedLibrary::Pref->UpdatePreference(
        QStringLiteral("viewer window size and pos"),
        QStringLiteral("%1,%2,%3,%4").arg(g.left()).arg(g.top()).arg(g.width()).arg(g.height() - MenuBarHeight()));
  }
  // The icon is locked to the right edge; a press returns it to this new place.
  toolClearSearch_->SetNewPosition(toolClearSearch_->y(), toolClearSearch_->x());
  if (lstSearchResults_->isVisible()) lstSearchResults_->update();
}

void Viewer::ApplyEdgeLocksNow() {
  // A hidden content area hears of its new size only when shown; the locks must act before
  // the bars follow the window.
  QWidget* content = Content();
  if (!content->testAttribute(Qt::WA_PendingResizeEvent)) return;
  content->setAttribute(Qt::WA_PendingResizeEvent, false);
  QResizeEvent resized(content->size(), QSize());
  QCoreApplication::sendEvent(content, &resized);
}

void Viewer::moveEvent(QMoveEvent* event) {
  ViewerBase::moveEvent(event);
  UpdateSizeAndPositions();
}

void Viewer::resizeEvent(QResizeEvent* event) {
  ViewerBase::resizeEvent(event);
  if (!placed_) return;
  ApplyEdgeLocksNow();
  splitCustEntry_->behave();
  splitProjEntry_->behave();
  UpdateSizeAndPositions();
}

void Viewer::changeEvent(QEvent* event) {
  ViewerBase::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !placed_) return;
  if (isActiveWindow()) {
    Event_Activate();
  } else {
    Event_Deactivate();
  }
}

void Viewer::Event_Deactivate() { update(); }

void Viewer::EnableToolbar() {
  // An icon whose window no issue has registered yet stays unavailable.
  toolReport_->setEnabled(WindowFactory::IsRegistered(Openers::Report));
  toolInvoice_->setEnabled(WindowFactory::IsRegistered(Openers::GenerateInvoices));
  toolPrefs_->setEnabled(WindowFactory::IsRegistered(Openers::NewPreferences));
  toolReceive_->setEnabled(WindowFactory::IsRegistered(QStringLiteral("menuReceiveInvoices")));
  toolTrash_->setEnabled(WindowFactory::IsRegistered(Openers::Trash));
}

void Viewer::Open() {
  // Its first activation lists the customers. A window opened behind others (the licence and
  // the welcome of a business opened for the first time) may not become the active one until
  // a person clicks it: it lists them as it opens all the same.
  ListUnlessActivated();
}

void Viewer::ListUnlessActivated() {
  // Not from inside other work (a save that yields, a box's loop): once it is over.
  QTimer::singleShot(platform::WorkUnderway() ? 50 : 0, this, [this] {
    // Closed meanwhile, or its business (a quit signal at a box of the opening): nothing to list.
    if (!FirstOpen || activating_ || !isVisible() || GlobalVariables::BusinessDatabase.isEmpty()) return;
    if (platform::WorkUnderway()) {
      ListUnlessActivated();
      return;
    }
    Event_Activate();
  });
}

void Viewer::Close() {
  UpdateSizeAndPositions();
  tmrViewerUpdate_->stop();
}

bool Viewer::HandlesMenu(const QString& name) const {
  if (name == QLatin1String("FileCloseWindow")) return true;
  if (name == QLatin1String("FilePrint")) return WindowFactory::IsRegistered(Openers::Report);
  if (name == QLatin1String("menuGenerateInvoices")) return WindowFactory::IsRegistered(Openers::GenerateInvoices);
  if (name == QLatin1String("ToolsMoveEntries")) return WindowFactory::IsRegistered(Openers::MoveEntries);
  if (name == QLatin1String("FileNewProject")) return WindowFactory::IsRegistered(Openers::ProjectWindow);
  if (name == QLatin1String("FileNewEntry")) return WindowFactory::IsRegistered(Openers::EntryWindow);
  return false;
}

bool Viewer::MenuHandler(const QString& name, int) {
  if (!HandlesMenu(name)) return false;
  if (name == QLatin1String("FileCloseWindow")) {
    close();
  } else if (name == QLatin1String("FilePrint")) {
    WindowFactory::OpenNamed(Openers::Report, Openers::Caller(this));
  } else if (name == QLatin1String("ToolsMoveEntries")) {
    WindowFactory::OpenNamed(Openers::MoveEntries, Openers::Caller(this));
  } else if (name == QLatin1String("menuGenerateInvoices")) {
    WindowFactory::OpenNamed(Openers::GenerateInvoices, Openers::Caller(this));
  } else if (name == QLatin1String("FileNewProject")) {
    NewProject();
  } else if (name == QLatin1String("FileNewEntry")) {
    NewEntry();
  }
  // The application has no handler of its own for these.
  return true;
}

bool Viewer::KeyDown(const QString& key) {
  const bool commandPeriod = platform::KeyboardState::Current().CommandKey() && key == QStringLiteral(".");
  if ((!key.isEmpty() && key.at(0).unicode() == 27) || commandPeriod) txtSearch_->setText(QString());
  // Every key counts as taken, so a viewer never closes by keyboard.
  return true;
}
