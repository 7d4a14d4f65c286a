/*
 * Ties the discount's fields to the columns of its table and supplies what is particular to
 * discounts. Table describes the record for the shared CustomerChild code, and Load builds its own
 * statement from the same description. BeingUsed looks at the entries instead, to tell whether a
 * discount is still referred to.
 */
#include "records/Discount.h"

#include "records/CustomerChildImpl.h"

// Generates the template's member functions for Discount here, where their bodies are included, so
// code that sees only the class header can link to them.
template class CustomerChild<Discount>;

const CustomerChildTable<Discount>& Discount::Table() {
  // Built on the first call and kept until the program ends, so the reference stays valid. The
  // values are matched by position; the second column list leaves out both identifiers.
  static const CustomerChildTable<Discount> table{
      "Discount", "GetAll", "discount", "discount_id", &Discount::DiscountID,
      {{"discount_id", &Discount::DiscountID},
       {"customer_id", &Discount::CustomerID},
       {"discount_desc", &Discount::Description},
       {"default_flg", &Discount::DefaultFlg},
       {"active_flg", &Discount::ActiveFlg},
       {"percentage", &Discount::Percentage},
       {"fixed_amount", &Discount::FixedAmount}},
      {{"discount_desc", &Discount::Description},
       {"default_flg", &Discount::DefaultFlg},
       {"active_flg", &Discount::ActiveFlg},
       {"percentage", &Discount::Percentage},
       {"fixed_amount", &Discount::FixedAmount}},
      "discount_desc",
      {"Database Error: Could not load discounts for customer", "Database Error: Could not create discount record",
       "Database Error: Could not save discount", "Discount not found in database.",
       "Database Error: Could not delete discount", "Could not delete the discounts for the customer"}};
  return table;
}

bool Discount::Load(int id, const std::shared_ptr<ConnectionController>& controller) {
  RecordOperation op(QStringLiteral("Discount.Load"), controller);
  // The same column list makes the SELECT and reads the row below, so the two cannot drift apart.
  op.conn.Query(QStringLiteral("SELECT %1 FROM discount WHERE discount_id = ?").arg(SelectList(Table().columns)), {id});
  if (op.ReportFailure(QStringLiteral("Database Error: Could not load Discount info (ID)"))) return false;
  if (!op.conn.HasResults()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Discount with ID %1 was not found").arg(id));
    return false;
  }
  ReadRow(*this, *op.conn.results, Table().columns);
  // The flags are cleared only after a successful read; the failing paths above leave them
  // untouched.
  Changed = Created = Deleted = false;
  return true;
}

bool Discount::BeingUsed(int id) {
  RecordOperation op(QStringLiteral("Discount.BeingUsed"));
  const qint64 uses =
      op.conn.QuerySingle(QStringLiteral("SELECT COUNT(*) FROM entry WHERE discount_id = ?"), {id}).Int64Value();
  // A discount whose use cannot be checked counts as used: it must not be deleted on a guess.
  if (op.ReportFailure(QStringLiteral("Database Error: Could not check if this discount is being used"))) return true;
  return uses > 0;
}
