#pragma once
// The default list of 62 sales taxes (US states and Canadian provinces).
#include <memory>

class ConnectionController;

// Inserts the 62 taxes with tax_id 1 to 62 into the database of controller, all active, not
// default, not on shipping and without flat amount. The "tax" counter is left as it is. A row
// that cannot be inserted is reported and the run goes on with the next.
void CreateDefaultTaxes(const std::shared_ptr<ConnectionController>& controller);
