#pragma once
#include "records/Entry.h"
#include "records/Invoice.h"
#include "tests/records/RecordsFixture.h"

#include <initializer_list>
#include <memory>

// A business with the customer "C1", the default settings and a clock
// standing at 15 January 2009, 10:30.
class InvoiceTest : public RecordsTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // An in-memory entry list, one entry per identifier, with these entry totals.
  static std::unique_ptr<Entry> Entries(std::initializer_list<std::pair<int, double>> idAndTotal);
  // The entries' identifiers (or descriptions) in list order, joined by blanks.
  static QString Ids(const Entry* head);
  // A stored invoice of C1 with that number, billing entries 1 and 2.
  void StoreInvoice(int number, int projectID = 0);
  // Makes every statement of that kind on the table fail (when is a trigger condition).
  void BreakTable(const QString& table, const QString& event, const QString& when = QStringLiteral("1")) const;

  testsupport::ScopedClock clock{QDateTime(QDate(2009, 1, 15), QTime(10, 30))};
};
