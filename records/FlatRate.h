#pragma once
// A named fixed amount that flat-rate entries charge.
#include "records/CatalogueRecord.h"

class FlatRate : public CatalogueRecord<FlatRate> {
public:
  int FlatRateID = 0;
  double FlatRateAmt = 0;
  QString FlatRateName;

  static const CatalogueTable<FlatRate>& Table();
};
