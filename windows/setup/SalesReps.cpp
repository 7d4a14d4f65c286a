/*
 * Describes the sales representative window and binds it to SalesRep, whose commission is either a
 * percentage or a flat amount. Giving a pointer for the flat amount is what makes the base treat
 * the records as having a rate kind, and the two radio buttons in the descriptor belong to that
 * choice.
 */
#include "controls/ListModel.h"
#include "windows/setup/SetupWindows.h"

namespace {

SetupDescriptor Descriptor() {
  using R = SetupRole;
  SetupDescriptor d;
  d.title = QStringLiteral("Sales Representative Setup");
  d.size = {590, 382};
  // The digit in each radio button's name matches the index RateType() takes: 0 is the percentage,
  // 1 the flat rate.
  d.controls = {
      {R::NameField, "txtSalesRepName", {350, 33, 220, 22}, {}},
      {R::Label, "lblLabels0", {350, 14, 220, 21}, QStringLiteral("Sales Rep Name")},
      {R::AmountField, "txtSalesRepRate", {350, 84, 84, 22}, {}},
      {R::Label, "lblLabels1", {350, 65, 220, 21}, QStringLiteral("Commission")},
      {R::Close, "btnAction", {470, 340, 100, 20}, QStringLiteral("Close")},
      {R::Create, "btnCreate", {350, 171, 100, 20}, QStringLiteral("Create")},
      {R::Modify, "btnModify", {350, 203, 100, 20}, QStringLiteral("Modify")},
      {R::Delete, "btnDelete", {350, 235, 100, 20}, QStringLiteral("Delete")},
      {R::Active, "chkActive", {350, 126, 220, 20}, QStringLiteral("Active")},
      {R::HideInactive, "chkHideInactive", {20, 340, 310, 20}, QStringLiteral("Hide inactive items")},
      {R::List, "lstSalesReps", {20, 14, 310, 322}, {}},
      {R::Percentage, "rdoRateType0", {445, 77, 124, 14}, QStringLiteral("Percentage")},
      {R::FlatRate, "rdoRateType1", {445, 99, 124, 14}, QStringLiteral("Flat Rate")},
  };
  d.headings = {QStringLiteral("Name"), QStringLiteral("Rate"), QStringLiteral("Active")};
  d.alignments = {ListModel::AlignLeft, ListModel::AlignRight, ListModel::AlignCenter};
  // 156 + 84 + 70 = 310, the width of the list.
  d.widths = QStringLiteral("156,84,70");
  return d;
}

[[maybe_unused]] const bool registered = RegisterSetupWindow<SalesReps>("SetupSalesRepresentatives");

}  // namespace

// CommissionPct lands in SetupValues::amount and CommissionFlat in flat; swapping the two pointers
// would compile and exchange the values, as both are doubles.
SalesReps::SalesReps()
    : CatalogueSetupOf(Descriptor(), {&SalesRep::SalesRepID, &SalesRep::SalesRepName, &SalesRep::CommissionPct,
                                      &SalesRep::CommissionFlat}) {}
