/*
 * Describes the tax window and binds it to the Tax record class. It has the most controls of the
 * setup windows: besides a percentage or flat rate, a tax carries a flag for applying it by
 * default and one for taxing shipping charges. Both flags travel through SetupValues as text, but
 * only the default flag has a list column.
 */
#include "controls/ListModel.h"
#include "windows/setup/SetupWindows.h"

namespace {

SetupDescriptor Descriptor() {
  using R = SetupRole;
  SetupDescriptor d;
  d.title = QStringLiteral("Tax Setup");
  d.size = {660, 382};
  d.controls = {
      {R::NameField, "txtTaxName", {419, 33, 220, 22}, {}},
      {R::Label, "lblLabels0", {419, 14, 220, 21}, QStringLiteral("Tax Name")},
      {R::AmountField, "txtTaxRate", {419, 84, 84, 22}, {}},
      {R::Label, "lblLabels1", {419, 65, 220, 21}, QStringLiteral("Tax Rate")},
      {R::Close, "btnAction", {539, 340, 100, 20}, QStringLiteral("Close")},
      {R::Create, "btnCreate", {419, 210, 100, 20}, QStringLiteral("Create")},
      {R::Modify, "btnModify", {419, 242, 100, 20}, QStringLiteral("Modify")},
      {R::Delete, "btnDelete", {419, 274, 100, 20}, QStringLiteral("Delete")},
      {R::Active, "chkActive", {419, 170, 220, 20}, QStringLiteral("Active")},
      {R::HideInactive, "chkHideInactive", {20, 340, 310, 20}, QStringLiteral("Hide inactive items")},
      {R::List, "lstTaxes", {20, 14, 380, 322}, {}},
      {R::ApplyDefault, "chkApplyDefault", {419, 124, 234, 18}, QStringLiteral("Apply by default to all new entries")},
      {R::Percentage, "rdoRateType0", {515, 76, 124, 14}, QStringLiteral("Percentage")},
      {R::FlatRate, "rdoRateType1", {515, 98, 124, 14}, QStringLiteral("Flat Rate")},
      {R::TaxShipping, "chkTaxShippingCharge", {419, 147, 220, 20}, QStringLiteral("Tax Shipping Charges")},
  };
  d.headings = {QStringLiteral("Name"), QStringLiteral("Rate"), QStringLiteral("Default"), QStringLiteral("Active")};
  d.alignments = {ListModel::AlignLeft, ListModel::AlignRight, ListModel::AlignCenter, ListModel::AlignCenter};
  // 156 + 84 + 70 + 70 = 380, the list's width.
  d.widths = QStringLiteral("156,84,70,70");
  // The default flag takes index 2, where the active flag sits unless told otherwise, so the
  // active column moves to 3. The amount stays at its default index of 1.
  d.defaultColumn = 2;
  d.activeColumn = 3;
  // No other descriptor here turns this on.
  d.selectNewRow = true;
  return d;
}

[[maybe_unused]] const bool registered = RegisterSetupWindow<Taxes>("SetupTaxes");

}  // namespace

// The null stands in for the SKU, which a tax lacks; without it DefaultFlg would be read and
// written as the SKU.
Taxes::Taxes()
    : CatalogueSetupOf(Descriptor(), {&Tax::TaxID, &Tax::TaxName, &Tax::TaxPercentage, &Tax::TaxFlatRate, nullptr,
                                      &Tax::DefaultFlg, &Tax::TaxShippingFlg}) {}
