#pragma once
// A sales representative whom an entry may name, with a commission kept as a percentage and
// a flat amount side by side (it counts as a percentage when CommissionPct is above 0).
#include "records/CatalogueRecord.h"

class SalesRep : public CatalogueRecord<SalesRep> {
public:
  // Sales representatives are stored only on the open business: no Create with a controller.
  bool Create();

  int SalesRepID = 0;
  double CommissionFlat = 0;
  QString SalesRepName;
  double CommissionPct = 0;  // 5 means 5 %

  static const CatalogueTable<SalesRep>& Table();
};
