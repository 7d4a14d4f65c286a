#pragma once
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Project.h"
#include "tests/records/RecordsFixture.h"

#include <memory>

// A business with the customers "C1" and "C2" and the project and entry records connected
// to the customer.
class ProjectEntryTest : public RecordsTest {
protected:
  void SetUp() override;

  // A project of the customer, created with the next identifier.
  std::shared_ptr<Project> NewProject(const QString& customer, const QString& name = QStringLiteral("Work"));
  // A created entry of the customer (and project) with this final total and date text.
  std::unique_ptr<Entry> NewEntry(const QString& customer, const std::shared_ptr<Project>& project, double finalTotal,
                                  const QString& date = QStringLiteral("2009 03 31 10 00 00"));
  // Makes every statement of that kind on the table fail, as a full disk would.
  void BreakTable(const QString& table, const QString& event = QStringLiteral("DELETE")) const;
  // Rows of every table that hangs on entries and projects: "entry=2 tax_relation=1 ...".
  QString Rows() const;
};

// Exposes the applied tax list, which only the entry's own operations touch.
struct EntryProbe : Entry {
  using Entry::TaxAppliedArray;
};
