/*
 * Keeps the customer rows of a list as parallel columns, where one place means the same customer
 * in rows_, starts_, billings_, amounts_ and numbers_. Adding, copying and erasing must therefore
 * treat all five alike. Names are not kept: Make reads those of the asked page through names_ and
 * takes the other cells from KeptText.
 */
#include "windows/invoicing/InvoiceCustomerRows.h"

#include "app/SharedLibrary.h"
#include "controls/EraseRange.h"
#include "controls/NameStarts.h"

#include <algorithm>

// Members are initialised in the order the class declares them, so file_ must stand before names_
// there, or it would copy a string already moved from.
InvoiceCustomerRows::InvoiceCustomerRows(QString file) : file_(file), names_(std::move(file)) {}

void InvoiceCustomerRows::Reserve(size_t customers) {
  rows_.reserve(customers);
  starts_.reserve(customers);
  billings_.reserve(customers);
  amounts_.reserve(customers);
  numbers_.Reserve(customers, customers * 8);
}

quint32 InvoiceCustomerRows::BillingIndex(const QString& billing) {
  // A handful of methods, each kept once.
  qsizetype index = billingTexts_.indexOf(billing);
  // Texts are only ever appended, so an index already in billings_ stays valid. Adding A, B, A
  // gives 0, 1, 0.
  if (index < 0) {
    billingTexts_ << billing;
    index = billingTexts_.size() - 1;
  }
  return quint32(index);
}

void InvoiceCustomerRows::Add(qint64 row, QByteArrayView name, QByteArrayView number, const QString& billing,
                              double amount) {
  rows_.push_back(row);
  starts_.push_back(NameStarts::OfUtf8(name));
  numbers_.Append(number);
  billings_.push_back(BillingIndex(billing));
  amounts_.push_back(amount);
}

void InvoiceCustomerRows::AppendFrom(const InvoiceCustomerRows& other, std::span<const size_t> places) {
  // An index means something only within its own list. If other keeps A, B and this list keeps B,
  // the table becomes 1, 0, and a copied row with index 0 is stored with 1.
  std::vector<quint32> billing;  // other's methods as this list keeps them
  for (const QString& text : other.billingTexts_) billing.push_back(BillingIndex(text));
  for (size_t place : places) {
    if (place >= other.Count()) continue;
    rows_.push_back(other.rows_[place]);
    starts_.push_back(other.starts_[place]);
    numbers_.Append(other.numbers_.Bytes(place));
    billings_.push_back(other.billings_[place] < billing.size() ? billing[other.billings_[place]] : 0);
    amounts_.push_back(other.amounts_[place]);
  }
}

void InvoiceCustomerRows::ShrinkToFit() {
  rows_.shrink_to_fit();
  starts_.shrink_to_fit();
  billings_.shrink_to_fit();
  amounts_.shrink_to_fit();
  numbers_.ShrinkToFit();
}

std::vector<ListModel::Row> InvoiceCustomerRows::Make(size_t first, size_t count) {
  // A name that cannot be read stays blank: the run reads its customers by their numbers.
  std::vector<QString> names = names_.OfPage(rows_, first, first + count);
  std::vector<ListModel::Row> made(names.size());
  for (size_t i = 0; i < made.size(); ++i) {
    auto& cells = made[i].cells;
    cells.resize(4);
    cells[0].text = std::move(names[i]);
    // Dereferenced untested, which relies on first + i lying below Count(); columns 1 to 3 then
    // have a value.
    for (int column = 1; column < 4; ++column) cells[column].text = *KeptText(first + i, column);
  }
  return made;
}

std::optional<QString> InvoiceCustomerRows::KeptText(size_t place, int column) const {
  if (place >= Count()) return std::nullopt;
  switch (column) {
    case 1: return billingTexts_.value(qsizetype(billings_[place]));
    case 2: return SharedLibrary::FormatAsCurrency(amounts_[place], QString());
    case 3: return numbers_.Text(place);
    // Column 0 ends here too, as the name has to be read through names_.
    default: return std::nullopt;
  }
}

bool InvoiceCustomerRows::Erase(size_t first, size_t count) {
  EraseRange(rows_, first, count);
  EraseRange(starts_, first, count);
  EraseRange(billings_, first, count);
  EraseRange(amounts_, first, count);
  numbers_.Erase(first, count);
  return true;
}

bool InvoiceCustomerRows::SetText(size_t place, int column, const QString& text) {
  // Only the billing method can be changed; the row gets another index, and rows sharing the old
  // text keep it.
  if (column != 1 || place >= Count()) return false;
  billings_[place] = BillingIndex(text);
  return true;
}

std::optional<int> InvoiceCustomerRows::FirstStartingWith(int column, const QString& text,
                                                          const std::vector<int>& shownPlaces) {
  if (column != 0) return std::nullopt;
  // An empty shownPlaces means that position and place are the same, not that no row is shown.
  // With 4, 2 in it, position 0 is place 4.
  return NameStarts::FirstSought(
      NameStarts::Sought(text, NameStarts::Sought::Beginning), Count(),
      [&](size_t i) { return shownPlaces.empty() ? i : size_t(shownPlaces[i]); }, starts_, rows_, names_, file_);
}
