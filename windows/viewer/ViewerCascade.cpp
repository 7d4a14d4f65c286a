// The selection cascade: a customer change loads the customer and its projects or its
// entries, a project change its entries, and each choice of a child row is remembered in the
// customer's or project's row of the database.
#include "windows/viewer/Viewer.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "controls/EntryList.h"
#include "controls/ProjectList.h"
#include "controls/splitter/DirodAzezovoz.h"
#include "db/Connection.h"
#include "platform/EventLoop.h"
#include "records/Customer.h"
#include "records/Project.h"
#include "platform/HolderBeat.h"

#include <QFrame>

namespace {

// Counts a change handler as running for as long as it lives.
class CascadeScope {
public:
  explicit CascadeScope(int& depth) : depth_(depth) { ++depth_; }
  ~CascadeScope() { --depth_; }
  CascadeScope(const CascadeScope&) = delete;
  CascadeScope& operator=(const CascadeScope&) = delete;

private:
  int& depth_;
};

void ShowAndEnable(QWidget* w, bool on) {
  w->setVisible(on);
  w->setEnabled(on);
}

}  // namespace

bool Viewer::IsCurrentMode(const char* mode) const {
  const auto& cust = lstCustomers_->CurrentCust;
  return cust && cust->EntryMode.compare(QLatin1String(mode), Qt::CaseInsensitive) == 0;
}

bool Viewer::YieldScan() {
  QPointer<Viewer> self(this);
  ++yielding_;
  platform::YieldToEventLoop();
  if (!self) return false;
  --yielding_;
  return true;
}

void Viewer::lstCustomers_Change() {
  // A refresh arriving while this viewer lets the event loop run (the recurring check's,
  // during a scan or a list's load) would empty the lists under the running cascade: it is
  // applied when that ends. The viewer's own code changes the customer row only outside one.
  if (yielding_ > 0 || cascadeDepth_ > 0) {
    refreshPending_ = true;
    return;
  }
  QPointer<Viewer> self(this);
  {
    CascadeScope scope(cascadeDepth_);
    lstProjects_->DeleteAllRecords();
    lstEntries_->DeleteAllRecords();
    lstCustomers_->CurrentCust.reset();
    if (lstCustomers_->SelCount() == 1) {
      const QString number = lstCustomers_->GetCustomerID(lstCustomers_->ListIndex());
      auto customer = std::make_shared<Customer>();
      lstCustomers_->CurrentCust = customer;
      if (!customer->Load(number, false)) {
        // A folder whose mount is lost is said once, as the program ends.
        if (!platform::HolderBeat::FolderLost()) {
          SharedLibrary::MyMsgBox(QStringLiteral("Could not load the current customer's information"));
        }
        lstCustomers_->CurrentCust.reset();
      }
      if (IsCurrentMode(kEntryModeCreditDebit) || IsCurrentMode(kEntryModeCheckmarks)) {
        ShowAndEnable(lstProjects_, false);
        ShowAndEnable(rectProject_, false);
        ShowAndEnable(splitProjEntry_, false);
        lstEntries_->setGeometry(lstEntries_->x(), lstCustomers_->y(), lstEntries_->width(), lstCustomers_->height());
        lstEntries_->LoadEntriesByCustAndProject(number, 0);
        const int remembered = customer->LastChildIDSelected;
        for (int row = 0; self && row < lstEntries_->RowCount(); ++row) {
          if (lstEntries_->GetID(row).IntegerValue() == remembered) {
            lstEntries_->SetListIndex(row);
            break;
          }
          if (!YieldScan()) return;
        }
      } else if (IsCurrentMode(kEntryModeProjects)) {
        ShowAndEnable(lstProjects_, true);
        ShowAndEnable(rectProject_, true);
        ShowAndEnable(splitProjEntry_, true);
        const int top = splitProjEntry_->y() + splitProjEntry_->height();
        const int height = lstCustomers_->height() - lstProjects_->height() - splitProjEntry_->height() - 37;
        lstEntries_->setGeometry(lstEntries_->x(), top, lstEntries_->width(), std::max(0, height));
        lstProjects_->LoadProjects(number);
        const int remembered = customer->LastChildIDSelected;
        for (int row = 0; self && row < lstProjects_->RowCount(); ++row) {
          if (lstProjects_->GetID(row).IntegerValue() == remembered) {
            lstProjects_->SetListIndex(row);
            break;
          }
          if (!YieldScan()) return;
        }
      }
    }
    if (!self) return;
    if (SharedLibrary::Pref) SharedLibrary::Pref->UpdatePreference(QStringLiteral("selected customer"), lstCustomers_->ListIndex());
    EntryListVisibleState = lstEntries_->isVisibleTo(this);
    ProjectListVisibleState = lstProjects_->isVisibleTo(this);
  }
  RequestMenuUpdate();
  ApplyPendingRefresh();
}

void Viewer::ApplyPendingRefresh() {
  if (cascadeDepth_ > 0 || activating_ || !refreshPending_) return;
  refreshPending_ = false;
  lstCustomers_Change();
}

void Viewer::lstProjects_Change() {
  if (yielding_ > 0) {
    refreshPending_ = true;
    return;
  }
  QPointer<Viewer> self(this);
  {
  CascadeScope scope(cascadeDepth_);
  lstProjects_->CurrentProj.reset();
  int chosen = -1;
  if (lstProjects_->SelCount() == 1) {
    const int id = lstProjects_->GetID(lstProjects_->ListIndex()).IntegerValue();
    auto project = std::make_shared<Project>();
    lstProjects_->CurrentProj = project;
    if (!project->Load(id)) {
      SharedLibrary::MyMsgBox(QStringLiteral("Could not load the current project's information"));
      lstProjects_->CurrentProj.reset();
    }
    lstEntries_->DeleteAllRecords();
    const int customerRow = lstCustomers_->ListIndex();
    lstEntries_->LoadEntriesByCustAndProject(customerRow >= 0 ? lstCustomers_->Cell(customerRow, 1) : QString(), id);
    if (lstProjects_->CurrentProj) {
      const int remembered = project->LastChildIDSelected;
      for (int row = 0; row < lstEntries_->RowCount(); ++row) {
        if (lstEntries_->GetID(row).IntegerValue() == remembered) {
          lstEntries_->SetListIndex(row);
          break;
        }
        if (!YieldScan()) return;
      }
    }
  } else if (lstProjects_->SelCount() == 0) {
    lstProjects_->CurrentProj.reset();
    lstEntries_->DeleteAllRecords();
  }
  if (!self) return;
  if (lstProjects_->ListIndex() >= 0) chosen = lstProjects_->GetID(lstProjects_->ListIndex()).IntegerValue();
  const bool remember = chosen > 0 || (chosen == -1 && lstProjects_->RowCount() > 0);
  if (remember && lstCustomers_->SelCount() > 0 && IsCurrentMode(kEntryModeProjects)) {
    lstCustomers_->CurrentCust->LastChildIDSelected = chosen;
    RememberChild(QStringLiteral("customer"), chosen, QStringLiteral("Viewer.lstProjects.Change"));
  }
  }
  RequestMenuUpdate();
  ApplyPendingRefresh();
}

void Viewer::lstEntries_Change() {
  if (yielding_ > 0) return;  // the cascade that yielded reselects the entry list itself
  CascadeScope scope(cascadeDepth_);
  const int index = lstEntries_->ListIndex();
  const int chosen = index >= 0 ? lstEntries_->GetID(index).IntegerValue() : -1;
  const bool remember = chosen > 0 || (chosen == -1 && lstEntries_->RowCount() > 0);
  if (remember) {
    if (lstProjects_->SelCount() > 0 && IsCurrentMode(kEntryModeProjects) && lstProjects_->CurrentProj) {
      lstProjects_->CurrentProj->LastChildIDSelected = chosen;
      RememberChild(QStringLiteral("project"), chosen, QStringLiteral("Viewer.lstEntries.Change"));
    } else if (lstCustomers_->SelCount() > 0 && lstCustomers_->CurrentCust) {
      lstCustomers_->CurrentCust->LastChildIDSelected = chosen;
      RememberChild(QStringLiteral("customer"), chosen, QStringLiteral("Viewer.lstEntries.Change"));
    }
  }
  RequestMenuUpdate();
}

void Viewer::RememberChild(const QString& table, int id, const QString& operation) {
  // One UPDATE per choice; its outcome is not examined. The customer number is bound, so a
  // number holding a quote still finds its row.
  Connection conn(operation);
  if (!conn.Open()) return;
  if (table == QLatin1String("project")) {
    conn.Execute(QStringLiteral("UPDATE project SET last_child_id_selected = %1 WHERE project_id = %2")
                     .arg(id)
                     .arg(lstProjects_->CurrentProj->ProjectID));
  } else {
    conn.Execute(QStringLiteral("UPDATE customer SET last_child_id_selected = %1 WHERE customer_id = ?").arg(id),
                 {lstCustomers_->CurrentCust->CustomerID});
  }
  conn.Close();
}

void Viewer::StoreColumnWidths(RecordColumnList* list, const QString& key) {
  // A list that never showed its columns (no customer of its kind chosen yet) would store the
  // widths of its blank stand-in column over the user's.
  const int shown = int(list->ShownHeadings().size());
  if (shown == 0 || shown != list->ColumnCount()) return;
  if (SharedLibrary::Pref) SharedLibrary::Pref->UpdatePreference(key, list->ColumnWidths());
}
