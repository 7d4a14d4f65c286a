#pragma once
// A large business for benchmarks, written straight through SQLite in one transaction, with
// the uneven shape of a real one: 10,000 customers, each with two addresses and three custom
// fields; 200,000 entries of which a few customers hold 6,000 each and the rest between none
// and 35; every fifth customer in project mode with two projects (one customer with 200);
// every 50th entry a recurring template; one invoice per customer with entries, linked to up
// to ten of them. Entries use hourly rates, flat rates (catalogue or their own), products,
// discounts and sales representatives, so every column of the entry list has values. The
// file also gets the lookup indexes an opened business has.
#include <QString>

struct UnevenBusiness {
  int customers = 10000;
  int entries = 200000;
  // Names, addresses and descriptions written with accents (TABRIX_BENCH_ACCENTED=1 in the
  // viewer's benchmark): the search's folding of letters beyond ASCII at its dearest.
  bool accented = false;

  // Customers with many entries ("C100001" to "C100004", 6,000 entries each; the first in
  // credit-debit mode) and the customer with 200 projects ("C100005", project mode).
  static constexpr int kBigCustomers = 4;
  static constexpr int kEntriesOfBigCustomer = 6000;
  static constexpr int kManyProjects = 200;
  static QString CustomerNumber(int index) { return QStringLiteral("C%1").arg(100000 + index); }

  // Makes the business database in a new file; false when SQLite refused a step.
  bool Write(const QString& path) const;
};
