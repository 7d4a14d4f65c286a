#pragma once
// The records of a sample invoice, for previews of a template before any customer or entry
// exists: one customer with one address and three entries. Nothing is stored.
#include <functional>
#include <memory>

class Customer;
class Entry;

class MockData {
public:
  // random answers numbers in [0, 1) for the entries' amounts and dates; none: the system's.
  explicit MockData(std::function<double()> random = {});
  virtual ~MockData() = default;

  virtual std::shared_ptr<Customer> getCustomer();
  // Three sample entries, first to third linked through NextPtr.
  virtual std::unique_ptr<Entry> getEntries();

private:
  std::function<double()> random_;
};
