#pragma once
// The rows of Generate Invoices' two customer lists as they are kept when a business has half a
// million customers to bill: of each customer its row in the customer table (its name is read
// from there for the rows on screen), the first letters of its name for type-ahead, its number,
// the billing method of this run and its amount. Some 40 bytes a customer, where a text of each
// of the four cells took some 900. Rows move between the two lists as they are.
#include "controls/ListModel.h"
#include "controls/PackedTexts.h"
#include "records/CustomerNames.h"

#include <QStringList>
#include <span>
#include <vector>

class InvoiceCustomerRows : public ListModel::RowSource {
public:
  explicit InvoiceCustomerRows(QString file);

  // Appends a customer as read (the name's bytes for its key, the number's bytes).
  void Add(qint64 row, QByteArrayView name, QByteArrayView number, const QString& billing, double amount);
  void Reserve(size_t customers);
  // Appends other's rows at those places, as they are. Room is not made here: a list appended
  // to in parts is given room for all of them first (Reserve), not grown part by part.
  void AppendFrom(const InvoiceCustomerRows& other, std::span<const size_t> places);

  // Gives back the room its reading grew by.
  void ShrinkToFit();

  QString Number(size_t place) const { return numbers_.Text(place); }
  QByteArrayView NumberBytes(size_t place) const { return numbers_.Bytes(place); }

  size_t Count() const override { return rows_.size(); }
  // Cells: the name, the billing method, the amount without a currency sign, the number.
  std::vector<ListModel::Row> Make(size_t first, size_t count) override;
  std::optional<QString> KeptText(size_t place, int column) const override;
  bool Erase(size_t first, size_t count) override;
  // The billing method alone is changed in place.
  bool SetText(size_t place, int column, const QString& text) override;
  std::optional<int> FirstStartingWith(int column, const QString& text, const std::vector<int>& shownPlaces) override;

private:
  quint32 BillingIndex(const QString& billing);

  QString file_;
  CustomerNames names_;
  std::vector<qint64> rows_;
  std::vector<quint64> starts_;
  PackedTexts numbers_;
  std::vector<quint32> billings_;
  QStringList billingTexts_;
  std::vector<double> amounts_;
};
