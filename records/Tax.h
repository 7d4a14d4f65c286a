#pragma once
// A named tax: a percentage and a flat amount side by side (an entry's tax adds both), a
// default flag and a shipping flag. Which entries carry a tax is kept in tax_relation.
#include "records/CatalogueRecord.h"

class Tax : public CatalogueRecord<Tax> {
public:
  // Removes the tax and its links to entries in one transaction: both go, or neither.
  // True also when no tax has that identifier; the object keeps the row it loaded.
  bool Delete(int id);
  // Reads the open business's database.
  bool Load(int id);

  double TaxFlatRate = 0;  // added once for each entry the tax applies to
  QString TaxName;
  double TaxPercentage = 0;  // 6 means 6 % of the taxed amount
  int TaxID = 0;
  QString DefaultFlg;      // "Y": a new entry starts with this tax applied
  QString TaxShippingFlg;  // "Y": the entry's shipping charge is taxed too

  static const CatalogueTable<Tax>& Table();
};
