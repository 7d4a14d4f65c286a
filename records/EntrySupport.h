#pragma once
// What entries hang on (discount, sales representative, rates, product, time logs,
// schedule), attached as each entry's own loads attach it, except that the rates,
// discounts, representatives and products are loaded once for all the entries that refer to
// them: once per list, or once per run of invoices (an import recomputes every invoice, and
// most entries share a handful of rates). Nothing writes those records while entries are read.
//
// Each entry receives the same records its own loads give. A record that could not be loaded
// is not kept: the next entry that refers to it loads it again, and it is reported again with
// the same message, as before.
//
// For a run of invoices it also keeps what each invoice's calculation reads: the business's
// taxes and each customer's discounts, which the run does not write either. Given the time
// logs, schedules and tax links of every entry (EntryChildRows), it takes each entry's from
// them rather than running the entry's own statements.
#include "platform/Date.h"

#include <QString>
#include <memory>

class ConnectionController;
class Discount;
class Entry;
class EntryChildRows;
class Tax;

class EntrySupport {
public:
  // childRows, when given, outlives this.
  explicit EntrySupport(std::shared_ptr<ConnectionController> controller, EntryChildRows* childRows = nullptr);
  ~EntrySupport();
  EntrySupport(const EntrySupport&) = delete;
  EntrySupport& operator=(const EntrySupport&) = delete;

  // Sets what Entry::AttachSupportingInfo sets.
  void AttachRecords(Entry& entry);
  // Adds what Entry::FillAppliedTaxesArray adds.
  void AttachTaxes(Entry& entry);
  // The date of an entry's date text (SharedLibrary::TextToDate), each text read once.
  platform::Date DateOf(const QString& text);
  // Tax::GetAll and Discount::GetAll(customerID), each kept once read; a failed read (reported
  // by it) is made again at the next call, as before.
  std::shared_ptr<Tax> Taxes();
  std::shared_ptr<Discount> Discounts(const QString& customerID);

private:
  struct Loaded;
  std::unique_ptr<Loaded> loaded_;
  std::shared_ptr<ConnectionController> controller_;
  EntryChildRows* childRows_;
};
