// The applied taxes of an entry in the database: one tax_relation row per applied tax.
#include "records/Entry.h"

#include "app/SharedLibrary.h"
#include "records/RecordOperation.h"

void Entry::FillAppliedTaxesArray(int entryID) { FillAppliedTaxesArray(entryID, GlobalVariables::ConnController); }

// Hands each stored tax_id to TaxSet and empties nothing itself beforehand. A failed query is
// reported, an entry without links is not; both return before TaxSet is called.
void Entry::FillAppliedTaxesArray(int entryID, const std::shared_ptr<ConnectionController>& controller) {
  RecordOperation op(QStringLiteral("Entry.FillAppliedTaxesArray"), controller);
  op.conn.Query(QStringLiteral("SELECT tax_id FROM tax_relation WHERE entry_id = ?"), {entryID});
  if (op.ReportFailure(QStringLiteral("Database Error: Could not load entry's taxes")) || !op.conn.HasResults()) return;
  platform::RecordSet& rows = *op.conn.results;
  for (rows.MoveFirst(); !rows.AtEnd(); rows.MoveNext()) TaxSet(rows.Field(QStringLiteral("tax_id")).IntegerValue());
}

// Replaces the entry's stored links with TaxAppliedArray. Without a Cust it returns false, with no
// message and before the database is touched.
bool Entry::UpdateTaxRelation(const std::shared_ptr<ConnectionController>& controller) {
  if (!Cust) return false;
  RecordOperation op(QStringLiteral("Entry.UpdateTaxRelation"), controller);
  // Clearing first drops taxes no longer applied and keeps the others from being stored twice:
  // with 1 and 2 stored and 2 and 3 applied, both old rows go and 2 and 3 are inserted. An empty
  // array leaves the entry without links and still returns true.
  op.conn.Execute(QStringLiteral("DELETE FROM tax_relation WHERE entry_id = ?"), {EntryID});
  if (op.Failed()) {
    SharedLibrary::MyMsgBox(QStringLiteral("Could not clear the entry's previously assigned taxes"));
    op.conn.RollBack();
    return false;
  }
  for (int taxID : TaxAppliedArray) {
    platform::DatabaseRecord row;
    row.IntegerColumn(QStringLiteral("entry_id"), EntryID);
    row.IntegerColumn(QStringLiteral("tax_id"), taxID);
    op.conn.Insert(QStringLiteral("tax_relation"), row);
    if (op.Failed()) {
      SharedLibrary::MyMsgBox(QStringLiteral("Could not create the entry tax assocation"));
      // The entry keeps the links it had rather than a part of the new ones.
      op.conn.RollBack();
      return false;
    }
  }
  return true;
}
