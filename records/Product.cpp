/*
 * Describes the product table to the shared catalogue code: which column fills which field, which
 * one is the key, and the texts for each failure.
 */
#include "records/Product.h"

#include "records/CatalogueRecordImpl.h"

// Compiles the catalogue member templates for Product in this one place.
template class CatalogueRecord<Product>;

const CatalogueTable<Product>& Product::Table() {
  // Built on the first call; later calls return the same object, so the reference stays valid.
  static const CatalogueTable<Product> table{
      "Product", "product", "product_id", &Product::ProductID,
      {{"product_id", &Product::ProductID},
       {"sku", &Product::SKU},
       {"product_name", &Product::ProductName},
       {"active_flg", &Product::ActiveFlg},
       {"quantity", &Product::Quantity},
       {"unit_price", &Product::UnitPrice}},
      "product_name", "entry",
      {"Database Error: Could not load Products for customer", "Database Error: Could not save Product",
       "Product not found in database.", "Database Error: Could not delete product", "Product not found in database.",
       "Database Error: Could not load Product info (ID)", "Product with ID ",
       "Database Error: Could not check if this product is being used",
       "Database Error: Could not create Product record"}};
  return table;
}
