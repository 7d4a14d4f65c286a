#pragma once
// The viewer's customers as its list keeps them. Of each customer, in the list's order, it
// keeps its row in the customer table, its number and entry mode as read, and two keys of its
// name (of its exact text, to tell a changed name, and of its first letters, for type-ahead);
// the names themselves are read from the table for the rows on screen, a page at a time. A
// million customers take some 40 MB this way, where a text of every cell took half a gigabyte,
// and viewers that read the same committed file share one reading.
#include "controls/ListModel.h"
#include "controls/PackedTexts.h"
#include "records/CustomerNames.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace platform {
class SelectRow;
}

// One reading of the customers, in the list's order; not changed once shared.
struct ListedCustomers {
  std::vector<qint64> rows;       // rowid in the customer table
  std::vector<quint64> names;     // the name's exact text, hashed
  std::vector<quint64> starts;    // NameStarts::Of the name
  PackedTexts numbers;            // customer_id
  std::vector<quint32> modes;     // entry_mode, as an index into modeTexts
  QStringList modeTexts;

  size_t Count() const { return rows.size(); }
  QString Number(size_t i) const { return numbers.Text(i); }
  QString Mode(size_t i) const { return i < modes.size() ? modeTexts.value(qsizetype(modes[i])) : QString(); }
  // Appends a customer read by the list's statement (name, number, mode, rowid).
  void Add(const platform::SelectRow& row);
  void Reserve(size_t customers);
  void Erase(size_t first, size_t count);
  // Whether customer i reads as other's customer j does, as the list compares its rows: the
  // name exactly, the number and the mode letter case aside.
  bool SameAs(size_t i, const ListedCustomers& other, size_t j) const;
  size_t BytesHeld() const;
};

// Shared so, it goes back to the system where it is freed (a large one beside the window).
std::shared_ptr<const ListedCustomers> ShareListed(ListedCustomers&& read);

class CustomerRows : public ListModel::RowSource {
public:
  CustomerRows(std::shared_ptr<const ListedCustomers> read, QString file);

  const std::shared_ptr<const ListedCustomers>& Read() const { return read_; }
  // Puts a reading of the same customers in place (read again, the rows showing the same).
  void Use(std::shared_ptr<const ListedCustomers> read) { read_ = std::move(read); }

  size_t Count() const override { return read_->Count(); }
  // Cells: the name (read from the table), the number and the mode.
  std::vector<ListModel::Row> Make(size_t first, size_t count) override;
  std::optional<QString> KeptText(size_t place, int column) const override;
  bool Erase(size_t first, size_t count) override;
  std::optional<int> FirstStartingWith(int column, const QString& text, const std::vector<int>& shownPlaces) override;
  // The first row whose name is the text, letter case aside; -1 for none.
  int FirstNamed(const QString& name);

private:
  std::shared_ptr<const ListedCustomers> read_;
  QString file_;
  CustomerNames names_;
};
