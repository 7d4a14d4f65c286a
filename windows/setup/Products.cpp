/*
 * Describes the product window, the one catalogue here with an SKU, and binds it to the Product
 * record class. The extra SKU column shifts the later columns, so the descriptor has to restate
 * their positions. In the constructor's pointer list a null holds the place of the flat amount,
 * because SKU comes after it in SetupFields and the list is matched by position.
 */
#include "controls/ListModel.h"
#include "windows/setup/SetupWindows.h"

namespace {

SetupDescriptor Descriptor() {
  using R = SetupRole;
  SetupDescriptor d;
  d.title = QStringLiteral("Product Setup");
  d.size = {660, 382};
  d.controls = {
      {R::NameField, "txtProductName", {420, 33, 220, 22}, {}},
      {R::SkuField, "txtSKU", {420, 84, 84, 22}, {}},
      {R::AmountField, "txtUnitPrice", {520, 84, 84, 22}, {}},
      {R::Label, "lblLabels0", {420, 14, 220, 21}, QStringLiteral("Product Name")},
      {R::Label, "lblLabels1", {420, 65, 84, 21}, QStringLiteral("SKU")},
      {R::Close, "btnAction", {540, 340, 100, 20}, QStringLiteral("Close")},
      {R::Create, "btnCreate", {420, 170, 100, 20}, QStringLiteral("Create")},
      {R::Modify, "btnModify", {420, 202, 100, 20}, QStringLiteral("Modify")},
      {R::Delete, "btnDelete", {420, 234, 100, 20}, QStringLiteral("Delete")},
      {R::Active, "chkActive", {420, 118, 220, 20}, QStringLiteral("Active")},
      {R::HideInactive, "chkHideInactive", {20, 340, 310, 20}, QStringLiteral("Hide inactive items")},
      {R::List, "lstProducts", {20, 14, 380, 322}, {}},
      {R::Label, "lblLabels2", {520, 65, 84, 21}, QStringLiteral("Unit Price")},
  };
  d.headings = {QStringLiteral("Name"), QStringLiteral("SKU"), QStringLiteral("Amount"), QStringLiteral("Active")};
  d.alignments = {ListModel::AlignLeft, ListModel::AlignLeft, ListModel::AlignRight, ListModel::AlignCenter};
  // The widths fill the list exactly: 170 + 80 + 70 + 60 = 380.
  d.widths = QStringLiteral("170,80,70,60");
  // SKU at index 1 pushes the amount to 2 and the active flag to 3. The defaults of 1 and 2 would
  // point at SKU and the amount, so these indexes must follow the order of the headings.
  d.offsetColumn = 2;
  d.skuColumn = 1;
  d.amountColumn = 2;
  d.activeColumn = 3;
  return d;
}

[[maybe_unused]] const bool registered = RegisterSetupWindow<Products>("SetupProducts");

}  // namespace

// A new product's Quantity stays 0: nothing here sets it.
Products::Products()
    : CatalogueSetupOf(Descriptor(), {&Product::ProductID, &Product::ProductName, &Product::UnitPrice, nullptr,
                                      &Product::SKU}) {}
