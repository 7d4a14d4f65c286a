#pragma once
// A named hourly rate that hourly entries charge.
#include "records/CatalogueRecord.h"

class HourRate : public CatalogueRecord<HourRate> {
public:
  QString HourRateName;
  double HourRateAmount = 0;  // the price of one hour
  int HourRateID = 0;

  static const CatalogueTable<HourRate>& Table();
};
