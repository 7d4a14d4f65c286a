/*
 * Ties the tax table to the shared catalogue code: one description of columns, fields and messages
 * drives the base class, and only loading and deleting have code of their own. Delete loads the
 * row first and goes on only if it was found; it then removes the tax row and after it the links
 * in tax_relation, and rolls back if either statement failed.
 */
#include "records/Tax.h"

#include "records/CatalogueRecordImpl.h"

template class CatalogueRecord<Tax>;

bool Tax::Load(int id) { return CatalogueRecord::Load(id, GlobalVariables::ConnController); }

bool Tax::Delete(int id) {
  RecordOperation op(QStringLiteral("Tax.Delete"));
  switch (LoadRow(id, GlobalVariables::ConnController)) {
    case LoadOutcome::Missing:
      SharedLibrary::MyMsgBox(catalogue_detail::Missing(QStringLiteral("Tax not found in database.")));
      return true;
    case LoadOutcome::Failed:
      return false;  // the load has reported it; whether the tax exists is unknown
    case LoadOutcome::Found:
      break;
  }
  const QString failed = QStringLiteral("An Error has occured") + SharedLibrary::EndOfLine +
                         QStringLiteral("Could not delete the tax");
  op.conn.Execute(QStringLiteral("DELETE FROM tax WHERE tax_id = ?"), {id});
  if (op.Failed()) {
    SharedLibrary::MyMsgBox(failed);
  } else {
    // Reached only once the tax row is gone without error. A tax that no entry carries matches no
    // link, which is no failure.
    op.conn.Execute(QStringLiteral("DELETE FROM tax_relation WHERE tax_id = ?"), {id});
    if (op.Failed()) op.Report(failed);
  }
  if (op.Failed()) {
    // Also brings back a tax row already deleted: the tax never loses only its links.
    op.conn.RollBack();
    return false;
  }
  return true;
}

const CatalogueTable<Tax>& Tax::Table() {
  // Built on the first call and shared by every later one. The texts are matched by position, so
  // the two empty ones must keep their places.
  static const CatalogueTable<Tax> table{
      "Tax", "tax", "tax_id", &Tax::TaxID,
      {{"tax_id", &Tax::TaxID},
       {"tax_name", &Tax::TaxName},
       {"tax_shipping_flg", &Tax::TaxShippingFlg},
       {"active_flg", &Tax::ActiveFlg},
       {"default_flg", &Tax::DefaultFlg},
       {"tax_percentage", &Tax::TaxPercentage},
       {"tax_flat_rate", &Tax::TaxFlatRate}},
      "tax_name", "tax_relation",
      {"Database Error: Could not load Tax", "Database Error: Could not save tax", "Tax not found in database.",
       // Delete has texts of its own (above).
       QString(), QString(), "Database Error: Could not load Tax info (ID)", "Tax with ID ",
       "Database Error: Could not check tax/entry relation", "Database Error: Could not create Tax record"}};
  return table;
}
