#pragma once
// An article that product entries sell, with its stock-keeping code and unit price.
#include "records/CatalogueRecord.h"

class Product : public CatalogueRecord<Product> {
public:
  int ProductID = 0;
  double UnitPrice = 0;
  int Quantity = 0;  // kept as found: nothing in the program sets it
  QString ProductName;
  QString SKU;

  static const CatalogueTable<Product>& Table();
};
