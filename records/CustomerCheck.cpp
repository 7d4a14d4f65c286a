/*
 * Validates a customer and stores a new one. Create runs Check before it writes anything, inserts
 * the row, moves the rows kept under a provisional number to the final one, and finally notes the
 * number in CustomerChanges. The insert and the move share one connection and succeed or fail
 * together.
 */
#include "records/Customer.h"

#include "app/DateText.h"
#include "app/SharedLibrary.h"
#include "platform/EventLoop.h"
#include "db/ConnectionController.h"
#include "records/CustomerChanges.h"
#include "records/RecordOperation.h"

bool Customer::Check(const std::shared_ptr<ConnectionController>& controller) {
  if (CustomerID.isEmpty()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Customer Number cannot be blank"));
    return false;
  }
  if (CustomerName.isEmpty()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Customer Name cannot be blank"));
    return false;
  }
  // Stops at the first quote character: O'Brien is refused at its second character.
  for (const QChar c : CustomerID) {
    if (c == u'"' || c == u'\'' || c == u'`') {
      SharedLibrary::MyMsgBox(QStringLiteral("Customer ID contains an illegal character"));
      return false;
    }
    platform::YieldToEventLoop();
  }
  // An unchanged number is not counted, since it would find the customer's own row. Case is
  // ignored, so turning acme into ACME also skips the count.
  if (CustomerID.compare(OriginalCustID, Qt::CaseInsensitive) != 0) {
    Connection conn(QStringLiteral("Customer.Check"), controller);
    conn.Open();
    // A failed count reads as 0: the primary key still refuses a duplicate when the row is written.
    const qint64 uses =
        conn.QuerySingle(QStringLiteral("SELECT count(*) FROM customer WHERE customer_id = ?"), {CustomerID})
            .Int64Value();
    if (uses >= 1) {
      SharedLibrary::MyMsgBox(QStringLiteral("Customer Number '%1' is already used and must be unique").arg(CustomerID));
      return false;
    }
  }
  if (CustomerID.contains(QChar(2)) || CustomerID.contains(u'@')) {
    SharedLibrary::MyMsgBox(QStringLiteral("Illegal character in Customer Number, quotes are not allowed"));
    return false;
  }
  return true;
}

bool Customer::Create(const QString& oldNumber) { return Create(GlobalVariables::ConnController, oldNumber); }

// With oldNumber 12 and CustomerID ACME, the dependent rows stored under 12 are moved to ACME
// after the insert; with equal numbers that step is skipped.
bool Customer::Create(const std::shared_ptr<ConnectionController>& controller, const QString& oldNumber) {
  if (!Check(controller)) return false;
  RecordOperation op(QStringLiteral("Customer.Create"), controller);
  platform::DatabaseRecord row;
  for (const auto& [column, value] : WrittenColumns()) row.Set(column, value);
  row.Column(QStringLiteral("created_by"), CreatedBy);
  row.Column(QStringLiteral("time_stamp"), SharedLibrary::GetTimeStamp());
  // A new customer is active and has no project selected yet, whatever the record holds.
  row.Column(QStringLiteral("active_flg"), QStringLiteral("Y"));
  row.IntegerColumn(QStringLiteral("last_child_id_selected"), -1);
  op.conn.Insert(QStringLiteral("customer"), row);
  const QString failure = QStringLiteral("Database Error: Could not create customer");
  if (op.ReportFailure(failure)) return false;
  // Rows stored under the proposed number follow the new customer, in the same transaction.
  if (oldNumber != CustomerID && !UpdateReferentialTables(op.conn, oldNumber, CustomerID)) {
    op.Report(failure);
    // Takes back the inserted customer too, so no customer is left behind without its dependent
    // rows.
    op.conn.RollBack();
    return false;
  }
  // Reached only when both writes went through, so a refused customer leaves no note. Lists that
  // ask CustomerChanges::Since can then read this one customer again.
  if (const auto& written = op.conn.Controller()) CustomerChanges::Note(written->DatabaseFile(), CustomerID);
  return true;
}
