/*
 * Shows the recurring entries in a list that can be narrowed by customer name and description.
 * Opening the window loads the whole list; each filter run loads it again, fetches the searchable
 * texts with one query and removes the rows that do not match. From a row the user can open the
 * entry for editing or have an open viewer select it. Several steps can let other events run, so
 * the code checks that the window still exists before touching it again.
 */
#include "windows/payments/RecurringLookup.h"

#include "app/SharedLibrary.h"
#include "db/Connection.h"
#include "platform/EventLoop.h"
#include "platform/TextFold.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Project.h"
#include "frame/Openers.h"
#include "frame/ViewerBase.h"
#include "frame/WindowList.h"
#include "windows/payments/HelpLine.h"
#include "windows/welcome/Placement.h"

#include <QPointer>
#include <QHash>

namespace {

// Becomes null by itself when the window is destroyed, so Instance() never follows a dangling
// pointer.
QPointer<RecurringLookup> current;

// Runs during static initialisation. Going through Instance() rather than a plain factory is what
// keeps the command to one window.
[[maybe_unused]] const bool registered = [] {
  WindowFactory::Register(QStringLiteral("ToolsRecurringEntries"), [] { RecurringLookup::Instance(); });
  return true;
}();

// Containment anywhere, ignoring case and the forms letters are written in, as the searches
// compare; an empty criterion lets everything through.
// criterion: the folded text (platform::FoldedText).
bool Matches(const QString& value, const QString& criterion) {
  return criterion.isEmpty() || platform::FoldedContains(value, criterion);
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
  // Several rows may be selected at once, which is why the double-click handler checks the count.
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
  // A closed window can still exist for a while, so a non-null pointer alone does not prove that
  // it can be brought back.
  if (current && !current->closed_) {
    WindowList::BringToFront(current);
  } else {
    current = WindowFactory::Open<RecurringLookup>();
  }
  return current;
}

const QList<QPair<const char*, QString>>& RecurringLookup::HelpTexts() {
  // The keys are spelled like the controls in the ui, so renaming a control means changing its key
  // here too.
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
  // The order matters: closed_ is a member and may be read only once self is known to be alive.
  const auto goOn = [&] { return self && !closed_; };
  // Each exit after filtering_ is set must pass through here, otherwise later presses would be
  // ignored for good.
  const auto finish = [&] {
    if (self) filtering_ = false;
  };

  EntryList& list = *ui.lstEntries;
  // Filtering only removes rows, so the full list is loaded first; otherwise a widened search
  // could not bring back rows dropped earlier.
  list.DeleteAllRecords();
  list.LoadEntriesByRecurring();
  if (!goOn()) return finish();

  const QString name = ui.txtCustomerName->text();
  const QString description = ui.txtDescription->text();
  // Every template's customer name and description in one statement; a template whose row is
  // gone is dropped, and one whose customer or project is gone is reported as loading it would.
  struct Template {
    QString customerName;
    QString description;
  };
  QHash<qint64, Template> templates;
  QStringList failures;  // shown once the statement is done
  {
    // The enclosing block ends the connection's life before any message box waits for the user.
    Connection conn(QStringLiteral("RecurringLookup.Filter"));
    // The inner join keeps only entries that have a recurring row. The left joins keep an entry
    // whose customer or project is gone, leaving that table's id null for the checks below.
    conn.Query(QStringLiteral(
        "SELECT entry.entry_id, entry.customer_id, customer.customer_id, customer.customer_name, entry.entry_desc, "
        "entry.project_id, project.project_id FROM entry JOIN recurring ON entry.entry_id = recurring.entry_id "
        "LEFT JOIN customer ON customer.customer_id = entry.customer_id "
        "LEFT JOIN project ON project.project_id = entry.project_id"));
    if (conn.Error()) {
      failures << QStringLiteral("Database Error: Could not load entry info") + SharedLibrary::EndOfLine +
                      conn.GetErrorMessage();
    } else if (conn.HasResults()) {
      platform::RecordSet& rows = *conn.results;
      templates.reserve(rows.RecordCount());
      for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) {
        // Fields count from 1: 6 is the entry's project id, 7 the id found in project. An entry
        // with project 12 and no such row gives 12 and null, and is reported; project id 0 means
        // none and is not.
        if (rows.IdxField(6).IntegerValue() > 0 && rows.IdxField(7).IsNull()) {
          failures << QStringLiteral("Could not load project for this entry");
        }
        if (!rows.IdxField(2).StringValue().isEmpty() && rows.IdxField(3).IsNull()) {
          failures << QStringLiteral("Could not load customer for this entry");
        }
        // A row reported above is still stored and can match. Should an entry come back twice, the
        // later row replaces the earlier.
        templates.insert(rows.IdxField(1).IntegerValue(),
                         {rows.IdxField(4).StringValue(), rows.IdxField(5).StringValue()});
      }
    }
  }
  for (const QString& failure : failures) {
    SharedLibrary::MyMsgBox(failure);
    // The window may be closed while a message is showing, so this is checked after each one.
    if (!goOn()) return finish();
  }
  const QString foldedName = platform::FoldedText(name);
  const QString foldedDescription = platform::FoldedText(description);
  // True removes the row, so both criteria must match to keep it. With "smi" and an empty
  // description, "Smith" stays and "Jones" goes. After a failed query the hash is empty and every
  // row is removed.
  list.RemoveRecords([&](int row) {
    const auto found = templates.constFind(list.GetID(row).IntegerValue());
    return found == templates.constEnd() || !Matches(found->customerName, foldedName) ||
           !Matches(found->description, foldedDescription);
  });
  finish();
}

void RecurringLookup::lstEntries_DoubleClick() {
  if (ui.lstEntries->SelCount() != 1) return;
  auto entry = std::make_shared<Entry>();
  if (!entry->Load(ui.lstEntries->GetID().IntegerValue())) return;
  // An entry without a customer or project passes an empty id or 0 to the entry window.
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
  // Guarded as well, since a viewer found early in the loop may be destroyed during a later turn
  // of the event loop.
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
  // Tested again because selecting the entry runs the viewer's own code, after which the viewer
  // may no longer exist.
  if (viewer) WindowList::BringToFront(viewer);
}
