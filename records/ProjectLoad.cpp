// Reading a project's row, with its recomputed balance and hours and its customer.
#include "records/Project.h"

#include "app/DateText.h"
#include "app/SharedLibrary.h"
#include "records/Customer.h"
#include "records/ProjectColumns.h"
#include "records/RecordOperation.h"

namespace project_columns {

// Leaves out current_balance and hours_current on purpose: Load recomputes both from the entries,
// and the lists copy the stored values themselves. A column added here is read by both paths.
const RecordColumns<Project>& Read() {
  static const RecordColumns<Project> columns{{"project_id", &Project::ProjectID},
                                              {"status", &Project::Status},
                                              {"customer_id", &Project::CustomerID},
                                              {"curr_invoice_id", &Project::CurrInvoiceID},
                                              {"active_flg", &Project::ActiveFlg},
                                              {"attached_file", &Project::AttachedFile},
                                              {"created_by", &Project::CreatedBy},
                                              {"po_nbr", &Project::PONumber},
                                              {"project_desc", &Project::ProjectDesc},
                                              {"project_name", &Project::ProjectName},
                                              {"time_stamp", &Project::TimeStamp},
                                              {"last_child_id_selected", &Project::LastChildIDSelected},
                                              {"hours_estimated", &Project::HoursEstimated}};
  return columns;
}

namespace {
// One template serves RecordSet and SelectRow, so a project reads the same from either.
template <class Rows>
void ReadProjectRow(Project& project, const Rows& rows) {
  ::ReadRow(project, rows, Read());
  const std::pair<const char*, std::optional<platform::Date> Project::*> dates[] = {
      {"start_date", &Project::StartDate}, {"end_date", &Project::EndDate}, {"due_date", &Project::DueDate}};
  for (const auto& [column, date] : dates) {
    const QString text = rows.Field(QLatin1String(column)).StringValue();
    if (!text.isEmpty()) project.*date = SharedLibrary::TextToDate(text);
  }
}
}  // namespace

void ReadRow(Project& project, const platform::RecordSet& rows) { ReadProjectRow(project, rows); }

void ReadRow(Project& project, const platform::SelectRow& row) { ReadProjectRow(project, row); }

}  // namespace project_columns

// The result of Load is dropped, so a caller that must know whether the row exists has to call
// Load itself. Inside a constructor the call runs Project's own Load, even when a derived class
// overrides it.
Project::Project(const platform::Variant& id) { Load(id.IntegerValue()); }

// Does nothing here; Load calls it last, with the customer's identifier, so a derived class can
// add its own data once the customer is attached.
void Project::AttachSupportingInfo(const QString&) {}

bool Project::Load(int id) {
  // Only the identifier and the child selection are set; the other fields keep their values.
  if (id == UnassociatedProjectID) {
    SharedLibrary::MethodEnter(QStringLiteral("Project.Load"));
    ProjectID = UnassociatedProjectID;
    LastChildIDSelected = -1;
    return true;
  }
  // A local copy that stays empty when no row is found, so a CustomerID left in the object by an
  // earlier load does not bring in a customer.
  QString customerID;
  bool found = false;
  {
    RecordOperation op(QStringLiteral("Project.Load"));
    op.conn.Query(QStringLiteral("SELECT * FROM project WHERE project_id = ?"), {id});
    // A failed query returns before a field is changed. A missing row does not return here: it
    // shows a message, the steps below still run for id, and the method answers false at the end.
    if (op.ReportFailure(QStringLiteral("Database Error: Could not load project info"))) return false;
    found = op.conn.HasResults();
    if (found) {
      project_columns::ReadRow(*this, *op.conn.results);
      customerID = op.conn.results->Field(QStringLiteral("customer_id")).StringValue();
    } else {
      SharedLibrary::MyMsgBox(QStringLiteral("Project was not found to load (%1)").arg(id));
    }
  }
  // Starts after the block above has closed its operation, as each calculation opens its own. The
  // results replace whatever the object held.
  CurrentBalance = CalcCurrentBalance(id, GlobalVariables::ConnController);
  HoursCurrent = CalcCurrentHours(id, GlobalVariables::ConnController);
  if (!customerID.isEmpty()) {
    Cust = std::make_shared<Customer>();
    // A customer that fails to load shows a message but does not change the result, which tells
    // only whether the project's row was found.
    if (!Cust->Load(customerID, false)) {
      SharedLibrary::MyMsgBox(QStringLiteral("Could not load customer for this project"));
    }
  }
  // Cust can also be one attached earlier, when this load found no customer identifier.
  if (Cust) AttachSupportingInfo(Cust->CustomerID);
  return found;
}
