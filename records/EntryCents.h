#pragma once
// An entry's final total as its invoice line prints it, in SQL: the sum of its parts each to
// the cent (the final total to the cent when another tool kept it apart from its parts), as
// Entry::TotalsToCents makes it. Balances summed with it agree to the cent with the invoices,
// also where stored amounts are not whole cents. "cents" is the engine function the database
// layer gives every connection.
namespace entry_cents {

inline constexpr const char* kPrintedFinalTotal =
    "(CASE WHEN abs(final_total - (entry_total + discount_total + tax_total + shipping_charge)) < 0.005 "
    "THEN cents(entry_total) + cents(discount_total) + cents(tax_total) + cents(shipping_charge) "
    "ELSE cents(final_total) END)";

}  // namespace entry_cents
