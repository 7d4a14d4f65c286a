/*
 * Binds the sales representative to the shared catalogue record code: the table description below
 * supplies the columns, key and messages, and the template does the work.
 */
#include "records/SalesRep.h"

#include "records/CatalogueRecordImpl.h"

// Instantiates the template's members for this type here, where the implementation header is
// included.
template class CatalogueRecord<SalesRep>;

bool SalesRep::Create() { return CatalogueRecord::Create(GlobalVariables::ConnController); }

const CatalogueTable<SalesRep>& SalesRep::Table() {
  // Built on the first call and shared afterwards. The messages are told apart by position alone,
  // so their order must stay.
  static const CatalogueTable<SalesRep> table{
      "SalesRep", "sales_rep", "sales_rep_id", &SalesRep::SalesRepID,
      {{"sales_rep_id", &SalesRep::SalesRepID},
       {"sales_rep_name", &SalesRep::SalesRepName},
       {"active_flg", &SalesRep::ActiveFlg},
       {"commission_percent", &SalesRep::CommissionPct},
       {"commission_flat", &SalesRep::CommissionFlat}},
      "sales_rep_name", "entry",
      {"Database Error: Could not load Sales Reps", "Database Error: Could not save SalesRep",
       "SalesRep not found in database.", "Database Error: Could not delete sales_rep",
       "sales_rep not found in database.", "Database Error: Could not load SalesRep info (ID)", "SalesRep with ID ",
       "Database Error: Could not check if this sales rep is being used",
       "Database Error: Could not create SalesRep record"}};
  return table;
}
