// Reading an entry's row with its project, customer, supporting records and applied taxes.
#include "records/Entry.h"

#include "app/SharedLibrary.h"
#include "records/Customer.h"
#include "records/EntryColumns.h"
#include "records/EntrySupport.h"
#include "records/EntryTimeLog.h"
#include "records/Project.h"
#include "records/Recurring.h"
#include "records/RecordOperation.h"

Entry::Entry(const platform::Variant& id) { Load(id.IntegerValue()); }

// False means that the row could not be read or does not exist, and Proj, Cust and the taxes are
// then untouched. A project or customer that fails to load only shows a message; the result is
// still true.
bool Entry::Load(int id) {
  int projectID = 0;
  QString customerID;
  {
    RecordOperation op(QStringLiteral("Entry.Load"));
    op.conn.Query(QStringLiteral("SELECT * FROM entry WHERE entry_id = ?"), {id});
    if (op.ReportFailure(QStringLiteral("Database Error: Could not load entry info"))) return false;
    if (!op.conn.HasResults()) {
      SharedLibrary::MyMsgBox(QStringLiteral("Entry was not found to load (%1)").arg(id));
      return false;
    }
    const platform::RecordSet& row = *op.conn.results;
    entry_columns::ReadRow(*this, row);
    // The row belongs to the operation's connection, so both ids are copied out before the block
    // closes it. The project and customer then load after this operation has ended.
    projectID = row.Field(QStringLiteral("project_id")).IntegerValue();
    customerID = row.Field(QStringLiteral("customer_id")).StringValue();
  }
  if (projectID > 0) {
    Proj = std::make_shared<Project>();
    if (!Proj->Load(projectID)) SharedLibrary::MyMsgBox(QStringLiteral("Could not load project for this entry"));
  }
  if (!customerID.isEmpty()) {
    Cust = std::make_shared<Customer>();
    if (!Cust->Load(customerID, false)) SharedLibrary::MyMsgBox(QStringLiteral("Could not load customer for this entry"));
  }
  AttachSupportingInfo();
  // A reused object must not carry the taxes of the entry it held before.
  TaxAppliedArray.clear();
  FillAppliedTaxesArray(EntryID);
  return true;
}

void Entry::AttachSupportingInfo() { AttachSupportingInfo(this, GlobalVariables::ConnController); }

void Entry::AttachSupportingInfo(Entry* entry, const std::shared_ptr<ConnectionController>& controller) {
  // A null entry is ignored. The EntrySupport lives for this one call, so no record lookup is
  // shared between entries loaded this way, unlike in a list query.
  if (entry) EntrySupport(controller).AttachRecords(*entry);
}
