#pragma once
// The customers of an export, read one at a time with their addresses, custom fields and
// entries or projects, so that a file of any size is written with one customer in memory.
// Entries carry only what the files show: their rate and product names come from the
// catalogues read once, not from a load per entry.
#include "records/FlatRate.h"
#include "records/HourRate.h"
#include "platform/Date.h"
#include "records/Product.h"
#include "records/RecordOperation.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <unordered_map>

class Customer;
class Entry;
class Project;

class ExportCustomers {
public:
  // Reads the list of customers; a failure is reported, and then there is none.
  ExportCustomers();
  ExportCustomers(const ExportCustomers&) = delete;
  ExportCustomers& operator=(const ExportCustomers&) = delete;

  // The most addresses and the most custom fields one customer has.
  int MostContacts();
  int MostCustomFields();
  // The next customer with its lists, active ones first, then by name; nil after the last.
  std::unique_ptr<Customer> Next();

private:
  template <class R>
  using Catalogue = std::unordered_map<int, std::shared_ptr<R>>;

  static constexpr int kRun = 32;  // customers read in one read transaction

  int Most(const QString& table);
  std::unique_ptr<Customer> Load(const QString& id);
  std::shared_ptr<Entry> Entries(Connection& conn, const QString& sql, const platform::Variant& owner);
  std::shared_ptr<Project> Projects(Connection& conn, const QString& customerID);
  platform::Date DateOf(const QString& text);

  RecordOperation op_;  // keeps the business open from the first customer to the last
  bool listed_ = false;
  QStringList ids_;
  int next_ = 0;
  int inRun_ = 0;
  Catalogue<FlatRate> flatRates_;
  Catalogue<HourRate> hourRates_;
  Catalogue<Product> products_;
  QHash<QString, platform::Date> dates_;
};
