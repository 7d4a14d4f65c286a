/*
 * Binds the hour_rate columns to HourRate's members in one table, which the shared CatalogueRecord
 * code works from.
 */
#include "records/HourRate.h"

#include "records/CatalogueRecordImpl.h"

// Compiles the template's members for HourRate here, so other files can link to them.
template class CatalogueRecord<HourRate>;

const CatalogueTable<HourRate>& HourRate::Table() {
  // One table for the whole run, built on first use. Each column name must stay paired with its
  // own member.
  static const CatalogueTable<HourRate> table{
      "HourRate", "hour_rate", "hour_rate_id", &HourRate::HourRateID,
      {{"hour_rate_id", &HourRate::HourRateID},
       {"hour_rate_name", &HourRate::HourRateName},
       {"active_flg", &HourRate::ActiveFlg},
       {"hour_rate_amount", &HourRate::HourRateAmount}},
      "hour_rate_name", "entry",
      {"Database Error: Could not load Hour Rates", "Database Error: Could not save Hour Rate",
       "Hour Rate not found in database.", "Database Error: Could not delete hour_rate",
       "Hour Rate not found in database.", "Database Error: Could not load Hour Rate info (ID)", "Hour Rate with ID ",
       "Database Error: Could not check if this hour rate is being used",
       "Database Error: Could not create Hour Rate record"}};
  return table;
}
