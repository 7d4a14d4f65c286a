/*
 * Describes the flat rate window as data and binds it to the FlatRate record class. The
 * registration runs during static initialisation and only stores the command; the FlatRates
 * constructor runs later, when the command finds no such window open, and passes the result of
 * Descriptor() to the shared base.
 */
#include "controls/ListModel.h"
#include "windows/setup/SetupWindows.h"

namespace {

SetupDescriptor Descriptor() {
  using R = SetupRole;
  SetupDescriptor d;
  d.title = QStringLiteral("Flat Rate Setup");
  d.size = {590, 382};
  d.controls = {
      {R::NameField, "txtFlatRateName", {349, 33, 220, 22}, {}},
      {R::Label, "lblLabels0", {349, 14, 220, 21}, QStringLiteral("Flat Rate Name")},
      {R::AmountField, "txtFlatRate", {349, 84, 84, 22}, {}},
      {R::Label, "lblLabels1", {349, 65, 220, 21}, QStringLiteral("Flat Rate Amount")},
      {R::Close, "btnAction", {469, 340, 100, 20}, QStringLiteral("Close")},
      {R::Create, "btnCreate", {349, 170, 100, 20}, QStringLiteral("Create")},
      {R::Modify, "btnModify", {349, 202, 100, 20}, QStringLiteral("Modify")},
      {R::Delete, "btnDelete", {349, 234, 100, 20}, QStringLiteral("Delete")},
      {R::Active, "chkActive", {349, 118, 220, 20}, QStringLiteral("Active")},
      {R::HideInactive, "chkHideInactive", {20, 340, 310, 20}, QStringLiteral("Hide inactive items")},
      {R::List, "lstFlatRates", {20, 14, 310, 322}, {}},
  };
  d.headings = {QStringLiteral("Name"), QStringLiteral("Rate"), QStringLiteral("Active")};
  d.alignments = {ListModel::AlignLeft, ListModel::AlignRight, ListModel::AlignCenter};
  // The widths add up to the list's own width: 170 + 80 + 60 = 310. Change them together with the
  // list's rectangle.
  d.widths = QStringLiteral("170,80,60");
  return d;
}

[[maybe_unused]] const bool registered = RegisterSetupWindow<FlatRates>("SetupFlatRates");

}  // namespace

// The member pointers fill SetupFields in order: id, name, amount. The flat pointer stays null, so
// the base gets rateKind false.
FlatRates::FlatRates()
    : CatalogueSetupOf(Descriptor(), {&FlatRate::FlatRateID, &FlatRate::FlatRateName, &FlatRate::FlatRateAmt}) {}
