#pragma once
// A large business for benchmarks, written straight through SQLite in one transaction: each
// customer with two addresses (one of two lines) and three custom fields, every fifth
// customer in project mode with two projects, the others alternately credit-debit and
// checkmarks; the entries spread evenly over the customers (over a project customer's two
// projects), each with an hourly rate, a flat rate or a product; every seventh customer
// inactive. The file also gets the lookup indexes an opened business has.
#include <QString>

struct LargeBusiness {
  int customers = 10000;
  int entries = 200000;
  // Makes the business database in a new file; false when SQLite refused a step.
  bool Write(const QString& path) const;
};
