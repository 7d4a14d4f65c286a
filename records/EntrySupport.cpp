/*
 * Gives each entry the records it refers to, running as few statements as it can. Rates,
 * discounts, representatives and products are read on first use, kept by identifier, and copied
 * into a new object for each entry. Time logs, schedules and taxes come from the child rows when
 * those are given and can supply them, otherwise from the entry's own statements. What is kept is
 * never refreshed and lasts as long as the EntrySupport object.
 */
#include "records/EntrySupport.h"

#include "app/DateText.h"
#include "records/Discount.h"
#include "records/Entry.h"
#include "records/EntryChildRows.h"
#include "records/EntryTimeLog.h"
#include "records/FlatRate.h"
#include "records/HourRate.h"
#include "records/Product.h"
#include "records/RecordColumns.h"
#include "records/Recurring.h"
#include "records/SalesRep.h"
#include "records/Tax.h"

#include <QHash>
#include <optional>
#include <unordered_map>

namespace {

// The records of one catalogue table (or of discounts) loaded so far, by identifier.
template <class R>
class Records {
public:
  // As a load by identifier into a new record: nothing for 0 or less, else the record, or nil
  // when its load failed (reported by the load).
  void Attach(std::shared_ptr<R>& pointer, int id, const std::shared_ptr<ConnectionController>& controller) {
    if (id <= 0) return;
    // Each entry gets an object of its own, so changing one entry's record does not reach the
    // others. With two entries on rate 7, the first loads it and the second gets a copy without a
    // statement.
    pointer = std::make_shared<R>();
    if (const auto hit = loaded_.find(id); hit != loaded_.end()) {
      Copy(*hit->second, *pointer);
      return;
    }
    if (!pointer->Load(id, controller)) {
      pointer.reset();
      return;
    }
    Copy(*pointer, *loaded_.emplace(id, std::make_unique<R>()).first->second);
  }

private:
  // What a load sets: the table's columns.
  static void Copy(const R& from, R& to) {
    // Only fields named in the table's columns are copied. A field that a load set in some other
    // way would be missing from the second entry on.
    for (const auto& c : R::Table().columns) std::visit([&](auto member) { to.*member = from.*member; }, c.field);
  }

  std::unordered_map<int, std::unique_ptr<R>> loaded_;
};

}  // namespace

struct EntrySupport::Loaded {
  Records<Discount> discounts;
  Records<SalesRep> salesReps;
  Records<FlatRate> flatRates;
  Records<HourRate> hourRates;
  Records<Product> products;
  SharedLibrary::DateTextReader dates;
  // An empty optional means not read yet; a nil pointer inside it means read, with no taxes found.
  std::optional<std::shared_ptr<Tax>> taxes;
  QHash<QString, std::shared_ptr<Discount>> customerDiscounts;
};

EntrySupport::EntrySupport(std::shared_ptr<ConnectionController> controller, EntryChildRows* childRows)
    : loaded_(std::make_unique<Loaded>()), controller_(std::move(controller)), childRows_(childRows) {}

// Defined here because destroying loaded_ needs the full Loaded type, which the header only
// declares.
EntrySupport::~EntrySupport() = default;

void EntrySupport::AttachRecords(Entry& entry) {
  Loaded& l = *loaded_;
  l.discounts.Attach(entry.DiscountPtr, entry.DiscountID, controller_);
  l.salesReps.Attach(entry.SalesRepPtr, entry.SalesRepID, controller_);
  l.flatRates.Attach(entry.FlatRatePtr, entry.FlatRateID, controller_);
  l.hourRates.Attach(entry.HourRatePtr, entry.HourRateID, controller_);
  l.products.Attach(entry.ProductPtr, entry.ProductID, controller_);
  if (!childRows_ || !childRows_->TakeTimeLogs(entry)) {
    entry.TimeLogPtr = EntryTimeLog().GetAll(entry.EntryID, controller_);
  }
  // This leaves the method, so the schedule has to stay the last step: anything added below would
  // be skipped for these entries.
  if (childRows_ && childRows_->TakeSchedule(entry)) return;
  // Nil is the normal case: an entry that does not recur.
  entry.RecurringPtr = std::make_shared<Recurring>();
  // The schedule is looked up by the entry's identifier, not by one of its own.
  if (!entry.RecurringPtr->Load(entry.EntryID, controller_)) entry.RecurringPtr.reset();
}

void EntrySupport::AttachTaxes(Entry& entry) {
  if (!childRows_ || !childRows_->FillTaxes(entry)) entry.FillAppliedTaxesArray(entry.EntryID, controller_);
}

platform::Date EntrySupport::DateOf(const QString& text) { return loaded_->dates.Of(text); }

std::shared_ptr<Tax> EntrySupport::Taxes() {
  if (loaded_->taxes) return *loaded_->taxes;
  bool failed = false;
  std::shared_ptr<Tax> taxes = Tax::GetAll(&failed);
  if (!failed) loaded_->taxes = taxes;
  return taxes;
}

std::shared_ptr<Discount> EntrySupport::Discounts(const QString& customerID) {
  // Tests for the key rather than the pointer, so a customer known to have no discounts is not
  // asked for again.
  if (const auto kept = loaded_->customerDiscounts.constFind(customerID); kept != loaded_->customerDiscounts.cend()) return *kept;
  bool failed = false;
  std::shared_ptr<Discount> discounts = Discount::GetAll(customerID, &failed);
  if (!failed) loaded_->customerDiscounts.insert(customerID, discounts);
  return discounts;
}
