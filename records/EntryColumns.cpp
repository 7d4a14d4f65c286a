#include "records/EntryColumns.h"

#include "app/DateText.h"
#include "records/Customer.h"
#include "records/Project.h"

namespace entry_columns {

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

void ReadRow(Entry& entry, const platform::RecordSet& rows) { ReadRow(entry, rows, ColumnIndexes(rows, Read())); }

void ReadRow(Entry& entry, const platform::RecordSet& rows, const std::vector<int>& indexes) {
  ::ReadRow(entry, rows, Read(), indexes);
  entry.EntryDate = SharedLibrary::TextToDate(rows.Field(QStringLiteral("entry_date")).StringValue());
}

std::vector<std::pair<QString, platform::Variant>> Written(const Entry& e) {
  std::vector<std::pair<QString, platform::Variant>> columns;
  if (e.Proj) columns.emplace_back(QStringLiteral("project_id"), e.Proj->ProjectID);
  const std::pair<const char*, platform::Variant> values[] = {
      {"hour_rate_id", e.HourRateID},
      {"product_id", e.ProductID},
      {"discount_id", e.DiscountID},
      {"sales_rep_id", e.SalesRepID},
      {"flat_rate_id", e.FlatRateID},
      {"hours", e.Hours},
      {"quantity", e.Quantity},
      {"shipping_charge", e.ShippingCharge},
      {"final_total", e.FinalTotal},
      {"entry_total", e.EntryTotal},
      {"discount_total", e.DiscountTotal},
      {"tax_total", e.TaxTotal},
      {"payment_rcvd_amt", e.PaymentRcvdAmt},
      {"flat_rate_manual_amt", e.FlatRateManualAmt},
      {"flat_rate_manual_desc", e.FlatRateManualDesc},
      {"customer_id", e.Cust ? e.Cust->CustomerID : QString()},
      {"entry_date", SharedLibrary::DateToText(e.EntryDate)},
      {"entry_desc", e.Description},
      {"time_stamp", SharedLibrary::GetTimeStamp()},
      {"paid_flg", e.PaidFlg},
      {"payment_rcvd_flg", e.PaymentRcvdFlg}};
  for (const auto& [name, value] : values) columns.emplace_back(QLatin1String(name), value);
  return columns;
}

}  // namespace entry_columns
