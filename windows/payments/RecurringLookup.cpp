#include "windows/payments/RecurringLookup.h"

#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Project.h"
#include "frame/Openers.h"
#include "frame/ViewerBase.h"
#include "frame/WindowList.h"
#include "windows/payments/HelpLine.h"
#include "windows/welcome/Placement.h"

#include <QPointer>
#include <QSet>

namespace {

QPointer<RecurringLookup> current;

[[maybe_unused]] const bool registered = [] {
  WindowFactory::Register(QStringLiteral("ToolsRecurringEntries"), [] { RecurringLookup::Instance(); });
  return true;
}();

// Containment anywhere, ignoring case; an empty criterion lets everything through.
bool Matches(const QString& value, const QString& criterion) {
  return criterion.isEmpty() || value.toLower().contains(criterion.toLower());
}

}  // namespace

RecurringLookup::RecurringLookup() {
  setWindowTitle(QStringLiteral("Recurring Lookup"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  ui.setupUi(Content());
  AdoptDesign();
  Content()->setMinimumSize(700, 500);
  setMaximumSize(32000, 32000);
  SetDefaultButton(ui.btnFilter);

  EntryList& entries = *ui.lstEntries;
  entries.TextSize = 12;
  entries.SetColumnsResizable(true);
  entries.SetSingleSelection(false);
  entries.SetDefaultRowHeight(18);
  entries.UseCustomBackground = true;
  entries.BackgroundColor1 = QColor(0xFF, 0xFF, 0xFF);
  entries.BackgroundColor2 = QColor(0xF0, 0xF5, 0xFA);
  entries.AddEnablerBinding(ui.btnShowInViewer);

  connect(ui.lstEntries, &MyListbox::DoubleClick, this, &RecurringLookup::lstEntries_DoubleClick);
  connect(ui.btnFilter, &QPushButton::clicked, this, &RecurringLookup::btnFilter_Action);
  connect(ui.btnShowInViewer, &QPushButton::clicked, this, &RecurringLookup::btnShowInViewer_Action);
  connect(ui.btnCancel, &QPushButton::clicked, this, &QWidget::close);
  HelpLine::Bind(this, ui.lblHelp, HelpTexts());
}

RecurringLookup::~RecurringLookup() = default;

RecurringLookup* RecurringLookup::Instance() {
  if (current && !current->closed_) {
    WindowList::BringToFront(current);
  } else {
    current = WindowFactory::Open<RecurringLookup>();
  }
  return current;
}

const QList<QPair<const char*, QString>>& RecurringLookup::HelpTexts() {
  static const QList<QPair<const char*, QString>> texts = {
      {"lstEntries", "The recurring entries that are currently setup"},
      {"txtCustomerName", "The customer name on which to search (can be partial)"},
      {"btnFilter", "Push to filter the results with the criteria specified"},
      {"btnShowInViewer", "Will show the entry in a viewer (main window)"},
      {"txtDescription", "The entry description on which to search (can be partial)"},
  };
  return texts;
}

bool RecurringLookup::SetUp() {
  WelcomePlacement::CentreOnFrontScreen(this);
  ui.lstEntries->DeleteAllRecords();
  ui.lstEntries->LoadEntriesByRecurring();
  return true;
}

void RecurringLookup::Close() { closed_ = true; }

void RecurringLookup::SetHelp(const QString& text) { ui.lblHelp->setText(text); }

void RecurringLookup::btnFilter_Action() {
  // A press while a run gives the event loop its turn is ignored.
  if (filtering_) return;
  filtering_ = true;
  QPointer<RecurringLookup> self(this);
  const auto goOn = [&] { return self && !closed_; };
  const auto finish = [&] {
    if (self) filtering_ = false;
  };

  EntryList& list = *ui.lstEntries;
  list.DeleteAllRecords();
  list.LoadEntriesByRecurring();
  if (!goOn()) return finish();

  const QString name = ui.txtCustomerName->text();
  const QString description = ui.txtDescription->text();
  QSet<QString> drop;
  for (int row = 0; row < list.RowCount(); ++row) {
    const platform::Variant id = list.GetID(row);
    Entry entry;
    if (!entry.Load(id.IntegerValue())) {
      drop.insert(id.StringValue());
    } else if (!Matches(entry.Cust ? entry.Cust->CustomerName : QString(), name) ||
               !Matches(entry.Description, description)) {
      drop.insert(id.StringValue());
    }
    platform::YieldToEventLoop();
    if (!goOn()) return finish();
  }
  // From the last row up, so that a removal moves no row still to be visited.
  for (int row = list.RowCount() - 1; row >= 0; --row) {
    if (drop.contains(list.GetID(row).StringValue())) list.Remove(row);
    platform::YieldToEventLoop();
    if (!goOn()) return finish();
  }
  finish();
}

void RecurringLookup::lstEntries_DoubleClick() {
  if (ui.lstEntries->SelCount() != 1) return;
  auto entry = std::make_shared<Entry>();
  if (!entry->Load(ui.lstEntries->GetID().IntegerValue())) return;
  const QString customerID = entry->Cust ? entry->Cust->CustomerID : QString();
  const int projectID = entry->Proj ? entry->Proj->ProjectID : 0;
  WindowFactory::OpenNamed(Openers::EntryWindow, QStringLiteral("EDIT"), entry, customerID, projectID,
                           Openers::Caller());
}

void RecurringLookup::btnShowInViewer_Action() {
  const int row = ui.lstEntries->ListIndex();
  if (row < 0) return;
  auto entry = std::make_shared<Entry>();
  if (!entry->Load(ui.lstEntries->GetID(row).IntegerValue())) return;

  // The last viewer in the window list is the one that shows the entry.
  QPointer<RecurringLookup> self(this);
  QPointer<ViewerBase> viewer;
  for (int i = 0; i < WindowList::WindowCount(); ++i) {
    if (auto* candidate = qobject_cast<ViewerBase*>(WindowList::Window(i))) viewer = candidate;
    platform::YieldToEventLoop();
    if (!self) return;
  }
  if (!viewer) {
    SharedLibrary::MyMsgBox(QStringLiteral("No viewers are currently open to display the requested entry"));
    return;
  }
  viewer->setSelectedEntry(entry);
  if (viewer) WindowList::BringToFront(viewer);
}
