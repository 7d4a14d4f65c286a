#pragma once
// The sibling product keeps amounts as typed or computed, some between cents (2.675, 1.005).
// This system prints every amount to the cent and adds balances and totals from what the lines
// print, so an imported business says once how many of its amounts are not whole cents and
// how they print: the user sees why a figure differs by a cent from the old program's.
#include <QString>
#include <memory>

class ConnectionController;

namespace ImportUnevenAmounts {

// The stored entries whose amount, as read, is not a whole number of cents.
struct Found {
  int count = 0;
  double first = 0;  // the first such amount, for the example in the notice
};
// Asked of the new business's database once its entries are stored, however they were read; a
// failed query is reported and counts none.
Found Count(const std::shared_ptr<ConnectionController>& business);

// The notice for one business; empty when every amount was whole cents.
QString Notice(const QString& businessName, const Found& found);

}  // namespace ImportUnevenAmounts
