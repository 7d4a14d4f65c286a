/*
 * Binds the flat_rate columns to FlatRate's members in one table, which the shared CatalogueRecord
 * code works from.
 */
#include "records/FlatRate.h"

#include "records/CatalogueRecordImpl.h"

// Compiles the template's members for FlatRate in this file, so other files can link to them.
template class CatalogueRecord<FlatRate>;

const CatalogueTable<FlatRate>& FlatRate::Table() {
  // Built on the first call and shared afterwards. The messages are matched by position, so their
  // order must stay.
  static const CatalogueTable<FlatRate> table{
      "FlatRate", "flat_rate", "flat_rate_id", &FlatRate::FlatRateID,
      {{"flat_rate_id", &FlatRate::FlatRateID},
       {"flat_rate_name", &FlatRate::FlatRateName},
       {"active_flg", &FlatRate::ActiveFlg},
       {"flat_rate_amt", &FlatRate::FlatRateAmt}},
      "flat_rate_name", "entry",
      {"Database Error: Could not load Flat Rates for customer", "Database Error: Could not save Flat Rate",
       "Flat Rate not found in database.", "Database Error: Could not delete flat_rate",
       "flat_rate not found in database.", "Database Error: Could not load Flat Rate info (ID)", "Flat Rate with ID ",
       "Database Error: Could not check if this flat rate is being used",
       "Database Error: Could not create Flat Rate record"}};
  return table;
}
