#pragma once
// The business at its extremes over which windows are judged by the layout rules, as a user's
// books are: long, Chinese and Hebrew names, 99,999,999.99 in every money field, six
// addresses, a customer of 1,000 entries, time logs, a schedule and an invoice.
#include "tests/windows/viewer/ViewerFixture.h"

namespace viewertest {

class ExtremeBusinessTest : public ViewerTest {
protected:
  // On the three customers: the long business name, the project list with every column, the
  // realistic records, the time logs, a schedule and an invoice. The catalogue comes apart.
  void MakeExtreme();
  void MakeRealistic();
  // Hourly and flat rates, products, a sales representative and taxes, each with a long name
  // and the largest amount beside the plain ones ("Standard" at 40, the tax "State").
  void AddCatalogue();
  void AddTimeLogs();
  void AddInvoice();
};

}  // namespace viewertest
