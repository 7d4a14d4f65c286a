/*
 * Rewrites a customer's row and, when its number changed, the rows that refer to it. Save checks
 * the record, finds the row under the old number, sets its columns and only then moves the
 * references. A failed write is reported and rolled back; a successful one is noted so that lists
 * read the customer again.
 */
#include "records/Customer.h"

#include "app/FieldCipherText.h"
#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"
#include "records/CustomerChanges.h"
#include "records/RecordOperation.h"

// The card number and expiry date are encrypted here, so the record holds them in plain form and
// the row does not. The balance is not among the columns, so saving leaves the stored one alone.
std::vector<std::pair<QString, platform::Variant>> Customer::WrittenColumns() const {
  return {{QStringLiteral("customer_name"), CustomerName},
          {QStringLiteral("customer_id"), CustomerID},
          {QStringLiteral("attached_file"), AttachedFile},
          {QStringLiteral("notes"), Notes},
          {QStringLiteral("credit_card_type"), CreditCardType},
          {QStringLiteral("credit_card_name"), CreditCardName},
          {QStringLiteral("credit_card_nbr"), SharedLibrary::Encrypt(CreditCardNbr)},
          {QStringLiteral("credit_card_exp"), SharedLibrary::Encrypt(CreditCardExp)},
          {QStringLiteral("entry_mode"), EntryMode},
          {QStringLiteral("invoice_copies"), InvoiceCopies},
          {QStringLiteral("preferred_billing"), PreferredBilling},
          {QStringLiteral("auto_bill_credit"), AutoBillCredit}};
}

bool Customer::Save(const QString& oldNumber) { return Save(GlobalVariables::ConnController, oldNumber); }

bool Customer::Save(const std::shared_ptr<ConnectionController>& controller, const QString& oldNumber) {
  if (!Check(GlobalVariables::ConnController)) return false;
  RecordOperation op(QStringLiteral("Customer.Save"), controller);
  const QString failure = QStringLiteral("Database Error: Could not save customer");
  // The record may already carry a new number, so only the old one finds the row.
  op.conn.Query(QStringLiteral("SELECT * FROM customer WHERE customer_id = ?"), {oldNumber});
  if (op.ReportFailure(failure)) return false;
  if (!op.conn.HasResults()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Customer not found in database.") + SharedLibrary::EndOfLine +
                            QStringLiteral("It may have been changed in another Window."));
    return false;
  }
  platform::RecordSet& row = *op.conn.results;
  row.Edit();
  for (const auto& [column, value] : WrittenColumns()) row.SetField(column, value);
  row.SetField(QStringLiteral("active_flg"), ActiveFlg);
  row.SetField(QStringLiteral("last_child_id_selected"), LastChildIDSelected);
  // The dependent rows move only after the row itself was rewritten, in the same transaction,
  // and on any change of the number, letter case included: the database compares exactly.
  if (!row.Update() || (oldNumber != CustomerID && !UpdateReferentialTables(op.conn, oldNumber, CustomerID))) {
    op.Report(failure);
    op.conn.RollBack();
    return false;
  }
  // The lists that show the customer read it again, under both numbers.
  if (const auto& written = op.conn.Controller()) {
    // Going from 1001 to 2001 notes both: lists must drop the first and pick up the second.
    CustomerChanges::Note(written->DatabaseFile(), oldNumber);
    if (oldNumber != CustomerID) CustomerChanges::Note(written->DatabaseFile(), CustomerID);
  }
  return true;
}
