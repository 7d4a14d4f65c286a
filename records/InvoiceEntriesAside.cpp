// An invoice's entries and customer set aside between a run's building and its delivery, and
// read back.
#include "records/Invoice.h"

#include "records/Customer.h"
#include "records/Entry.h"
#include "records/RecordColumns.h"

#include <unordered_map>

void Invoice::SetEntriesAside() {
  if (entriesAside_) return;
  std::vector<int> ids;
  for (const Entry* entry = EntryHeadPtr.get(); entry; entry = entry->NextPtr.get()) ids.push_back(entry->EntryID);
  ids.shrink_to_fit();
  entriesAside_ = std::move(ids);
  ReleaseList(EntryHeadPtr);
  // What the run names the invoice by until it is delivered.
  if (Cust) customerNameAside_ = Cust->CustomerName;
  Cust.reset();
}

QString Invoice::CustomerName() const { return Cust ? Cust->CustomerName : customerNameAside_; }

bool Invoice::TakeEntriesBack(const std::shared_ptr<ConnectionController>& controller, EntrySupport* records) {
  if (!entriesAside_) return true;
  auto customer = std::make_shared<Customer>();
  if (!customer->Load(CustomerID, controller, false)) return false;
  // Read through the invoice's links, then put in the order they were billed in: entries of one
  // date come back in whatever order the database gives them.
  std::unique_ptr<Entry> read = Entry().GetAllByInvoice(InvoiceID, controller, records);
  std::unordered_map<int, std::unique_ptr<Entry>> byID;
  while (read) {
    std::unique_ptr<Entry> next = std::move(read->NextPtr);
    const int id = read->EntryID;
    byID.emplace(id, std::move(read));
    read = std::move(next);
  }
  const std::vector<int>& ids = *entriesAside_;
  const bool previous = !ids.empty() && ids.front() == 0 && TotalPrevious != 0;
  const std::size_t first = previous ? 1 : 0;
  // Any other entry linked since, or one of them gone, and the invoice is no longer what was
  // computed.
  bool whole = byID.size() == ids.size() - first;
  for (std::size_t i = first; whole && i < ids.size(); ++i) whole = byID.contains(ids[i]);
  if (!whole) {
    for (auto& [id, entry] : byID) ReleaseList(entry);
    return false;
  }
  std::unique_ptr<Entry>* tail = &EntryHeadPtr;
  for (std::size_t i = first; i < ids.size(); ++i) {
    std::unique_ptr<Entry>& entry = byID[ids[i]];
    entry->TotalsToCents();
    *tail = std::move(entry);
    tail = &(*tail)->NextPtr;
  }
  if (previous) PrependPreviousBalance();
  Cust = std::move(customer);
  customerNameAside_.clear();
  entriesAside_.reset();
  return true;
}
