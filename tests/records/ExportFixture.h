#pragma once
// A small business for the export files: every entry mode (one written in lower case),
// 3, 1 and 0 addresses, 2 and 3 custom fields, texts holding delimiters, quotes and line
// ends, a project with a start date and no due date, a project without entries, entries
// with and without flat rate, hourly rate and product, an inactive customer and a discount.
#include "tests/records/RecordsFixture.h"

#include <QString>

class ExportTest : public RecordsTest {
protected:
  void SetUp() override;
  // The short date text the files use for that day.
  static QString Day(int y, int m, int d);
  QString PathIn(const QString& name) const { return home.Path() + "/" + name; }
};
