/*
 * Builds the hourly and flat rate windows from one descriptor function and binds each to its own
 * record class. The word passed as kind shapes texts and control names only; which records a
 * window edits is decided by its base class and member pointers. Each window has its own command,
 * registered during static initialisation.
 */
#include "controls/ListModel.h"
#include "windows/setup/SetupWindows.h"

namespace {

// Hourly and flat rates are set up in the same window; only the word naming the kind differs
// ("Hourly" or "Flat"), in the title, the captions and the control names.
SetupDescriptor RateDescriptor(const QString& kind) {
  using R = SetupRole;
  SetupDescriptor d;
  d.title = kind + QStringLiteral(" Rate Setup");
  d.size = {590, 382};
  // With kind "Hourly" the names become txtHourlyRateName, txtHourlyRate and lstHourlyRates. The
  // buttons, check boxes and labels keep the same names in both windows.
  d.controls = {
      {R::NameField, "txt" + kind + "RateName", {349, 33, 220, 22}, {}},
      {R::Label, "lblLabels0", {349, 14, 220, 21}, kind + QStringLiteral(" Rate Name")},
      {R::AmountField, "txt" + kind + "Rate", {349, 84, 84, 22}, {}},
      {R::Label, "lblLabels1", {349, 65, 220, 21}, kind + QStringLiteral(" Rate Amount")},
      {R::Close, "btnAction", {469, 340, 100, 20}, QStringLiteral("Close")},
      {R::Create, "btnCreate", {349, 170, 100, 20}, QStringLiteral("Create")},
      {R::Modify, "btnModify", {349, 202, 100, 20}, QStringLiteral("Modify")},
      {R::Delete, "btnDelete", {349, 234, 100, 20}, QStringLiteral("Delete")},
      {R::Active, "chkActive", {349, 118, 220, 20}, QStringLiteral("Active")},
      {R::HideInactive, "chkHideInactive", {20, 340, 310, 20}, QStringLiteral("Hide inactive items")},
      {R::List, "lst" + kind + "Rates", {20, 14, 310, 322}, {}},
  };
  // Name, Rate and Active sit at 0, 1 and 2, which are the descriptor's default amount and active
  // columns, so no index is set here.
  d.headings = {QStringLiteral("Name"), QStringLiteral("Rate"), QStringLiteral("Active")};
  d.alignments = {ListModel::AlignLeft, ListModel::AlignRight, ListModel::AlignCenter};
  d.widths = QStringLiteral("170,80,60");
  return d;
}

// The open-window check is made per class, so an hourly and a flat rate window can be open side by
// side, but not two of one kind.
[[maybe_unused]] const bool hourRegistered = RegisterSetupWindow<HourRates>("SetupHourRates");
[[maybe_unused]] const bool flatRegistered = RegisterSetupWindow<FlatRates>("SetupFlatRates");

}  // namespace

HourRates::HourRates()
    : CatalogueSetupOf(RateDescriptor(QStringLiteral("Hourly")),
                       {&HourRate::HourRateID, &HourRate::HourRateName, &HourRate::HourRateAmount}) {}

FlatRates::FlatRates()
    : CatalogueSetupOf(RateDescriptor(QStringLiteral("Flat")),
                       {&FlatRate::FlatRateID, &FlatRate::FlatRateName, &FlatRate::FlatRateAmt}) {}
