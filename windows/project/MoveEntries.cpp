#include "windows/project/MoveEntries.h"

#include "ui_MoveEntries.h"

#include "app/SharedLibrary.h"
#include "controls/EntryList.h"
#include "controls/ProjectList.h"
#include "db/Connection.h"
#include "records/EntryMove.h"
#include "records/Project.h"
#include "windows/access/DialogMenuBar.h"
#include "frame/App.h"
#include "frame/ViewerBase.h"
#include "windows/project/ViewerLists.h"

#include <QPointer>
#include <QTimer>

namespace {
const QString kNoTargets = QStringLiteral("No available projects were found to move the selected entries to.");
}  // namespace

MoveEntries::MoveEntries() : MoveEntries(Openers::Caller()) { withViewer_ = false; }

MoveEntries::MoveEntries(Openers::Caller viewer)
    : MyWindow(true, 1), CallingViewer(std::move(viewer)), ui(std::make_unique<Ui::MoveEntries>()), withViewer_(true) {
  setWindowTitle(QStringLiteral("Move Entries"));
  // Movable, modal, no close box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  ui->setupUi(Content());
  AdoptDesign();
  AttachMenuBar(*this);
  // A dialog: centred on its viewer's screen, not left where the window system starts windows.
  CentreOnParentScreen(CallingViewer.data());
  SetDefaultButton(ui->btnMove);
  connect(ui->btnCancel, &QPushButton::clicked, this, &QWidget::close);
  connect(ui->btnMove, &QPushButton::clicked, this, &MoveEntries::btnMove_Action);
}

MoveEntries::~MoveEntries() = default;

TABRIX_REGISTER_WINDOW(Openers::MoveEntries, MoveEntries);

bool MoveEntries::SetUp() {
  if (!withViewer_ || !CallingViewer) {
    SharedLibrary::MyMsgBox(
        QStringLiteral("This option cannot be used without a calling viewer window.  Please report this to Orlam Software"));
    return false;
  }
  return LoadTargetProjects();
}

bool MoveEntries::LoadTargetProjects() {
  const ViewerLists::Lists lists = ViewerLists::Of(CallingViewer.data());
  const std::shared_ptr<Project> current = lists.projects ? lists.projects->CurrentProj : nullptr;
  const QString customerID = lists.customers ? lists.customers->CurrentCustomerID() : QString();
  // Without a current project (or customer) there is nothing to move from, so no target either.
  if (!current || customerID.isEmpty()) {
    SharedLibrary::MyMsgBox(kNoTargets);
    return false;
  }
  ui->popProjects->DeleteAllRows();
  ui->popProjects->Add(QStringLiteral("Select Project..."), -1);
  Connection conn(QStringLiteral("MoveEntries.LoadTargetProjects"));
  conn.Open();
  conn.Query(QStringLiteral("SELECT project.project_id, project.project_name FROM project "
                            "WHERE customer_id = ? AND project_id <> ? ORDER BY project.project_name"),
             {customerID, current->ProjectID});
  if (!conn.HasResults()) {
    conn.Close();
    SharedLibrary::MyMsgBox(kNoTargets);
    return false;
  }
  for (platform::RecordSet& rows = *conn.results; !rows.AtEnd(); rows.MoveNext())
    ui->popProjects->Add(rows.Field(QStringLiteral("project.project_name")).StringValue(),
                         static_cast<int>(rows.Field(QStringLiteral("project.project_id")).IntegerValue()));
  conn.Close();
  ui->popProjects->SetListIndex(0);
  return true;
}

bool MoveEntries::MoveEntriesToNewProject() {
  if (ui->popProjects->ListIndex() == 0 && ui->popProjects->ListCount() > 1) {
    SharedLibrary::MyMsgBox(
        QStringLiteral("You must choose a project to move the entries to, or push cancel to close this window"));
    return false;
  }
  // The viewer's state as it is now, not as it was when the window opened.
  const ViewerLists::Lists lists = ViewerLists::Of(CallingViewer.data());
  const std::shared_ptr<Project> source = lists.projects ? lists.projects->CurrentProj : nullptr;
  if (!lists.customers || !source || !lists.entries) {
    SharedLibrary::MyMsgBox(kNoTargets);
    return false;
  }
  const QString customerID = lists.customers->CurrentCustomerID();
  const int target = ui->popProjects->GetID(ui->popProjects->ListIndex());
  QList<int> entryIDs;
  for (int row = 0; row < lists.entries->RowCount(); ++row)
    if (lists.entries->Selected(row)) entryIDs << static_cast<int>(lists.entries->GetID(row).IntegerValue());
  if (!EntryMove::MoveEntries(entryIDs, source->ProjectID, target)) return false;
  // The viewers reread the customer on the next turn of the event loop: the window answers
  // between the writing and the reading, each of which takes a while for thousands of entries.
  if (App* app = App::Instance(); app && !customerID.isEmpty())
    QTimer::singleShot(0, app, [app, customerID] { app->RefreshViewers(customerID); });
  return true;
}

void MoveEntries::btnMove_Action() {
  // The window answers while the entries are written: a quit may close it meanwhile.
  QPointer<MoveEntries> self(this);
  if (MoveEntriesToNewProject() && self) close();
}

QLabel* MoveEntries::lblLabels(int index) const { return index == 3 ? ui->lblLabels3 : nullptr; }
IDHolderPopup* MoveEntries::popProjects() const { return ui->popProjects; }
QPushButton* MoveEntries::btnCancel() const { return ui->btnCancel; }
QPushButton* MoveEntries::btnMove() const { return ui->btnMove; }
