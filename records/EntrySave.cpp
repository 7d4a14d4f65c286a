// Writing an entry's row, and the customer's balance, the project's figures and the tax
// links that follow every write.
#include "records/Entry.h"
#include "records/EntryCents.h"

#include "app/SharedLibrary.h"
#include "db/SequenceController.h"
#include "records/Customer.h"
#include "records/EntryColumns.h"
#include "records/EntryTimeLog.h"
#include "records/Project.h"
#include "records/RecordOperation.h"

Entry::Entry() = default;

Entry::~Entry() { ReleaseList(NextPtr); }

// Answers 0 when no sequence source is set up. Create refuses an entry whose EntryID is 0 or less,
// so an entry numbered this way is stopped before the insert.
int Entry::GetNextSequence() {
  if (!GlobalVariables::Sequences) return 0;
  return static_cast<int>(GlobalVariables::Sequences->GetNextSequence(QStringLiteral("entry")));
}

bool Entry::Check() { return Check(GlobalVariables::ConnController); }

// Asks the user at most one question and shows at most one refusal. A "no" to the invoice question
// skips the customer test below, so no second message follows it.
bool Entry::Check(const std::shared_ptr<ConnectionController>& controller) {
  bool ok = true;
  {
    RecordOperation op(QStringLiteral("Entry.Check"), controller);
    // An import sets Importing and so runs without this question, which would otherwise come up
    // for each entry already on an invoice.
    if (!Importing) {
      const qint64 printed =
          op.conn.QuerySingle(QStringLiteral("SELECT count(entry_id) FROM entry_invoice WHERE entry_id = ?"), {EntryID})
              .Int64Value();
      if (printed >= 1 &&
          !SharedLibrary::MyMsgBox(
              QStringLiteral("This entry was previously printed on an invoice, are you sure you want to save?"), false)) {
        ok = false;
      }
    }
  }
  // AfterWrite takes the customer's identifier from Cust, so an entry without one is turned away
  // before anything is written.
  if (ok && !Cust) {
    SharedLibrary::MyMsgBox(QStringLiteral("No customer was associated with the entry.") + SharedLibrary::EndOfLine +
                            QStringLiteral("This entry cannot be created."));
    ok = false;
  }
  return ok;
}

bool Entry::Create() { return Create(GlobalVariables::ConnController); }

// Each refusal before the insert returns at once and leaves the balance, project and tax links as
// they are. Once the insert has been tried, AfterWrite runs whether it succeeded or not.
bool Entry::Create(const std::shared_ptr<ConnectionController>& controller) {
  if (!Check(controller)) {
    SharedLibrary::MyMsgBox(QStringLiteral("Check failed"));
    return false;
  }
  const QString failure = QStringLiteral("Database Error: Could not create Entry");
  if (EntryID <= 0) {
    // An identifier that was never issued would make a row no one can tell apart.
    SharedLibrary::MyMsgBox(failure + SharedLibrary::EndOfLine + QStringLiteral("The entry has no identifier."));
    return false;
  }
  // Declared outside the block so that the insert's operation is closed before AfterWrite opens
  // operations of its own on the same controller.
  bool written = false;
  {
    RecordOperation op(QStringLiteral("Entry.Create"), controller);
    op.conn.Insert(QStringLiteral("entry"), CreatedRow());
    written = !op.ReportFailure(failure);
  }
  return AfterWrite(controller, written);
}

// Save writes the same columns without the two added here, so a later save keeps the identifier
// and the creator given at the insert.
platform::DatabaseRecord Entry::CreatedRow() const {
  // The written columns never name entry_id or created_by.
  std::vector<std::pair<QString, platform::Variant>> columns = entry_columns::Written(*this);
  columns.emplace(columns.begin(), QStringLiteral("entry_id"), platform::Variant(std::int64_t{EntryID}));
  columns.emplace_back(QStringLiteral("created_by"), platform::Variant(CreatedBy));
  return platform::DatabaseRecord(std::move(columns));
}

// Changes an existing row and never inserts one: a row that is gone is reported and counts as not
// written. It works on the global connection only, while Create can be given another.
bool Entry::Save() {
  if (!Check()) return false;
  const QString failure = QStringLiteral("Database Error: Could not save Entry");
  bool written = false;
  {
    RecordOperation op(QStringLiteral("Entry.Save"));
    op.conn.Query(QStringLiteral("SELECT * FROM entry WHERE entry_id = ?"), {EntryID});
    // The failure has been shown by the test itself. The branch is empty because written is still
    // false, which is all AfterWrite needs to know.
    if (op.ReportFailure(failure)) {
    } else if (!op.conn.HasResults()) {
      SharedLibrary::MyMsgBox(QStringLiteral("Entry not found in database.") + SharedLibrary::EndOfLine +
                              QStringLiteral("It may have been changed by another Window."));
    } else {
      platform::RecordSet& row = *op.conn.results;
      row.Edit();
      for (const auto& [name, value] : entry_columns::Written(*this)) row.SetField(name, value);
      written = row.Update();
      if (!written) op.Report(failure);
    }
  }
  return AfterWrite(GlobalVariables::ConnController, written);
}

bool Entry::AfterWrite(const std::shared_ptr<ConnectionController>& controller, bool written) {
  // Create and Save come here only after Check passed, so Cust is set on those paths.
  const QString customerID = Cust ? Cust->CustomerID : QString();
  // Without a row of this entry the project and the tax links are left alone: the links
  // would be another entry's, or orphans.
  if (!written) {
    // The balance is recomputed from the stored rows even now. Its result is dropped because the
    // answer is false either way.
    WriteBalance(controller, customerID);
    return false;
  }
  bool ok = UpdateCustomerBalance(controller, customerID);
  // The call stands before "&& ok" so that it runs even after a failed step. If the balance fails
  // and the project is saved, true && false still gives false. UpdateCustomerBalance skips the
  // project when the balance fails, so this call is then the only one to save it.
  ok = SaveProject(controller, QStringLiteral("Could not update the project information such as balance and status")) && ok;
  ok = UpdateTaxRelation(controller) && ok;
  return ok;
}

bool Entry::UpdateCustomerBalance(const QString& customerID) {
  return UpdateCustomerBalance(GlobalVariables::ConnController, customerID);
}

// The project is saved only after the balance was written; a failed balance ends the work here.
bool Entry::UpdateCustomerBalance(const std::shared_ptr<ConnectionController>& controller, const QString& customerID) {
  return WriteBalance(controller, customerID) &&
         SaveProject(controller, QStringLiteral("Could not update the project current balance"));
}

// Sums all the customer's entries afresh instead of adding a difference, so calling it twice gives
// the same balance and a skipped call is made good by the next one.
bool Entry::WriteBalance(const std::shared_ptr<ConnectionController>& controller, const QString& customerID) {
  RecordOperation op(QStringLiteral("Entry.UpdateCustomerBalance"), controller);
  const double sum =
      op.conn
          .QuerySingle(QStringLiteral("SELECT SUM(%1) FROM entry WHERE customer_id = ?").arg(entry_cents::PrintedFinalTotal()),
                       {customerID})
          .DoubleValue();
  // After a failed sum the stored balance is left alone, since there is no figure to put in its
  // place. The report below then covers a failure of either statement with one message.
  if (!op.Failed()) {
    op.conn.Execute(QStringLiteral("UPDATE customer SET current_balance = ? WHERE customer_id = ?"),
                    {SharedLibrary::BalanceOf(sum), customerID});
  }
  return !op.ReportFailure(QStringLiteral("Could not update the customer current balance"));
}

bool Entry::UpdateProjectInfo() {
  return SaveProject(GlobalVariables::ConnController,
                     QStringLiteral("Could not update the project information such as balance and status"));
}

bool Entry::SaveProject(const std::shared_ptr<ConnectionController>& controller, const QString& failure) {
  // An entry without a project counts as success, so callers can combine the answer with their
  // other steps.
  if (!Proj) return true;
  SharedLibrary::MethodEnter(QStringLiteral("Entry.UpdateProjectInfo"));
  const bool saved = Proj->Save(controller);
  if (!saved) SharedLibrary::MyMsgBox(failure);
  SharedLibrary::MethodLeave(QStringLiteral("Entry.UpdateProjectInfo"));
  return saved;
}
