#pragma once
// The five catalogue setup windows, opened from the Setup menu: "SetupTaxes",
// "SetupHourRates", "SetupFlatRates", "SetupProducts" and "SetupSalesRepresentatives".
#include "records/FlatRate.h"
#include "records/HourRate.h"
#include "records/Product.h"
#include "records/SalesRep.h"
#include "records/Tax.h"
#include "windows/setup/CatalogueSetupOf.h"

class Taxes : public CatalogueSetupOf<Tax> {
public:
  Taxes();
};

class HourRates : public CatalogueSetupOf<HourRate> {
public:
  HourRates();
};

class FlatRates : public CatalogueSetupOf<FlatRate> {
public:
  FlatRates();
};

class Products : public CatalogueSetupOf<Product> {
public:
  Products();
};

class SalesReps : public CatalogueSetupOf<SalesRep> {
public:
  SalesReps();
};
