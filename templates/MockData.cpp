/*
 * Fills a mock customer and a chain of three mock entries, each entry being handed the random
 * source kept by the constructor.
 */
#include "templates/MockData.h"

#include "records/Customer.h"
#include "records/Entry.h"
#include "records/SampleEntries.h"

MockData::MockData(std::function<double()> random) : random_(std::move(random)) {}

std::shared_ptr<Customer> MockData::getCustomer() {
  auto customer = std::make_shared<Customer>();
  customer->setMockProperties();
  return customer;
}

std::unique_ptr<Entry> MockData::getEntries() {
  auto first = std::make_unique<Entry>();
  setMockProperties(*first, random_);
  first->NextPtr = std::make_unique<Entry>();
  setMockProperties(*first->NextPtr, random_);
  first->NextPtr->NextPtr = std::make_unique<Entry>();
  setMockProperties(*first->NextPtr->NextPtr, random_);
  // The caller owns the whole chain through its first entry.
  return first;
}
