/*
 * Maps an entry to its table row in both directions. Read pairs columns with fields, and both
 * ReadRow overloads use it and then convert the date text, which needs more than a plain copy.
 * Written goes the other way and lists names with values for a statement to store. The two sets
 * differ on purpose: reading leaves out customer, project and time stamp, while writing leaves out
 * entry_id and created_by.
 */
#include "records/EntryColumns.h"

#include "app/DateText.h"
#include "records/Customer.h"
#include "records/EntrySupport.h"
#include "records/Project.h"

namespace entry_columns {

// One shared list for the whole run; indexes looked up for it pair with its items by position, so
// they hold only for this order.
const RecordColumns<Entry>& Read() {
  static const RecordColumns<Entry> columns{
      {"entry_id", &Entry::EntryID},
      {"hour_rate_id", &Entry::HourRateID},
      {"product_id", &Entry::ProductID},
      {"discount_id", &Entry::DiscountID},
      {"sales_rep_id", &Entry::SalesRepID},
      {"flat_rate_id", &Entry::FlatRateID},
      {"hours", &Entry::Hours},
      {"quantity", &Entry::Quantity},
      {"shipping_charge", &Entry::ShippingCharge},
      {"final_total", &Entry::FinalTotal},
      {"entry_total", &Entry::EntryTotal},
      {"discount_total", &Entry::DiscountTotal},
      {"tax_total", &Entry::TaxTotal},
      {"flat_rate_manual_amt", &Entry::FlatRateManualAmt},
      {"payment_rcvd_amt", &Entry::PaymentRcvdAmt},
      {"flat_rate_manual_desc", &Entry::FlatRateManualDesc},
      {"entry_desc", &Entry::Description},
      {"created_by", &Entry::CreatedBy},
      {"paid_flg", &Entry::PaidFlg},
      {"payment_rcvd_flg", &Entry::PaymentRcvdFlg}};
  return columns;
}

namespace {
QString DateText(const platform::RecordSet& rows) { return rows.Field(QStringLiteral("entry_date")).StringValue(); }
}  // namespace

// Looks the column positions up again on every call, which suits a single row; lists use the
// overload below.
void ReadRow(Entry& entry, const platform::RecordSet& rows) {
  ::ReadRow(entry, rows, Read(), ColumnIndexes(rows, Read()));
  entry.EntryDate = SharedLibrary::TextToDate(DateText(rows));
}

// The indexes must come from the same result set as rows, since another SELECT may place its
// columns differently.
void ReadRow(Entry& entry, const platform::RecordSet& rows, const std::vector<int>& indexes, EntrySupport& records) {
  ::ReadRow(entry, rows, Read(), indexes);
  entry.EntryDate = records.DateOf(DateText(rows));
}

// An entry read through ReadRow alone has no Cust or Proj; they must be attached before its values
// are written.
std::vector<std::pair<QString, platform::Variant>> Written(const Entry& e) {
  // The names are literals, not texts made per row: an import writes tens of thousands.
  std::vector<std::pair<QString, platform::Variant>> columns;
  // With a project 22 pairs are added here, so 24 leaves room for two more without moving the
  // vector.
  columns.reserve(24);  // and the two a created row adds
  const auto add = [&columns](QString name, platform::Variant value) {
    columns.emplace_back(std::move(name), std::move(value));
  };
  // Without a project the column is not named at all, so an update built from these pairs leaves
  // the stored project_id alone.
  if (e.Proj) add(QStringLiteral("project_id"), e.Proj->ProjectID);
  add(QStringLiteral("hour_rate_id"), e.HourRateID);
  add(QStringLiteral("product_id"), e.ProductID);
  add(QStringLiteral("discount_id"), e.DiscountID);
  add(QStringLiteral("sales_rep_id"), e.SalesRepID);
  add(QStringLiteral("flat_rate_id"), e.FlatRateID);
  add(QStringLiteral("hours"), e.Hours);
  add(QStringLiteral("quantity"), e.Quantity);
  add(QStringLiteral("shipping_charge"), e.ShippingCharge);
  add(QStringLiteral("final_total"), e.FinalTotal);
  add(QStringLiteral("entry_total"), e.EntryTotal);
  add(QStringLiteral("discount_total"), e.DiscountTotal);
  add(QStringLiteral("tax_total"), e.TaxTotal);
  add(QStringLiteral("payment_rcvd_amt"), e.PaymentRcvdAmt);
  add(QStringLiteral("flat_rate_manual_amt"), e.FlatRateManualAmt);
  add(QStringLiteral("flat_rate_manual_desc"), e.FlatRateManualDesc);
  // Unlike project_id, this column is named even when there is no customer, then with a null
  // string.
  add(QStringLiteral("customer_id"), e.Cust ? e.Cust->CustomerID : QString());
  add(QStringLiteral("entry_date"), SharedLibrary::DateToText(e.EntryDate));
  add(QStringLiteral("entry_desc"), e.Description);
  // Taken from the clock at each call, not from the entry's TimeStamp, so a save renews it.
  add(QStringLiteral("time_stamp"), SharedLibrary::GetTimeStamp());
  add(QStringLiteral("paid_flg"), e.PaidFlg);
  add(QStringLiteral("payment_rcvd_flg"), e.PaymentRcvdFlg);
  return columns;
}

}  // namespace entry_columns
