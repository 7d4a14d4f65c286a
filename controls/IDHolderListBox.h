#pragma once
// A list that keeps, beside every row, the identifier of the record the row shows, and sorts
// itself on a header press, comparing dates as dates and numbers as numbers (a cell with a
// number as its sort key counts by that number, whatever text it shows). Rows are added
// with Add, removed with Remove and cleared with DeleteAllRecords; windows read identifiers
// back with GetID and never parse the shown text. Identifiers keep the kind they were given
// and travel with their rows through every sort.
#include "controls/MyListbox.h"

#include <QSet>
#include <any>
#include <functional>
#include <memory>

class IDHolderListBox : public MyListbox {
  Q_OBJECT
public:
  explicit IDHolderListBox(QWidget* parent = nullptr);

  // The column SortList sorts on; every header press stores the pressed column here.
  int ColumnSortNumber = 0;
  // A direction (1 ascending, -1 descending) that derived lists restore from their settings
  // and give to the sort column before pressing its header; the class itself leaves it alone.
  int ColumnSortDir = 1;
  // The record the window works on through this list: a std::shared_ptr of any record type
  // (std::make_shared<Customer>(…)); read back with CurrentAs<Customer>().
  std::any CurrentObj;
  template <class T>
  std::shared_ptr<T> CurrentAs() const {
    const auto* held = std::any_cast<std::shared_ptr<T>>(&CurrentObj);
    return held ? *held : nullptr;
  }

  // Adds a row showing text for the record id; a record already in the list is refused with
  // a message.
  void Add(const QString& text, const platform::Variant& id);
  // Adds rows of cell texts with their record ids in one step, the list laid out once; a
  // record already in the list (or twice among them) keeps its first row only, silently.
  void AddRecords(const std::vector<QStringList>& rows, const std::vector<platform::Variant>& ids);
  // Rows with their record ids, made away from the list (on another thread, say) and put in
  // place of all its rows at once by ReplaceRecords.
  // A maker that knows its rows' records all differ may append to rows without ids: the list
  // then makes its set of ids from its rows the first time it needs it, rather than a search
  // of two million rows making one that nothing reads.
  struct Records {
    std::vector<ListModel::Row> rows;
    QSet<QString> ids;
    // In place of rows: rows made as the list reads them, each record once.
    std::shared_ptr<ListModel::RowSource> source;
    // Appends a row of cell texts for the record id; a record that has a row already keeps
    // its first row only, as AddRecords keeps it.
    void Add(std::initializer_list<QString> cells, const platform::Variant& id);
  };
  // Puts the records in place of every row in one step (selected rows that still exist stay
  // selected); answers the records replaced, for the caller to free where it likes.
  Records ReplaceRecords(Records records);
  void Remove(int row);
  // Removes every row for which drop answers true, in one step per run of adjacent rows.
  void RemoveRecords(const std::function<bool(int row)>& drop);
  // The identifier of a row; -1 when there is no such row.
  platform::Variant GetID(int row) const;
  // The identifier of the one selected row; -1 when none or several rows are selected.
  platform::Variant GetID() const;
  bool isInList(const platform::Variant& id) const;
  void DeleteAllRecords();
  // From this many rows on, the order is found on a thread of its own while the window answers.
  static constexpr int kRowsOrderedBesideTheEventLoop = 100000;
  // Rows made as they are read whose texts their source reads from the business file are
  // ordered there from this many on: reading the texts of 60,000 search hits held the window
  // for a quarter of a second.
  static constexpr int kRowsReadBesideTheEventLoop = 16384;
  // From this many rows made as they are read on, their texts are ordered on disk: held, the
  // texts of four million search hits took half a gigabyte.
  static constexpr int kRowsOrderedOnDisk = 300000;
  void SortList();

  // The list's sort column (-1 before the first sort) and each column's direction.
  int SortedColumn() const { return sortedColumn_; }
  int ColumnSortDirection(int column) const;
  void SetColumnSortDirection(int column, int direction);
  // Presses a column's header, as the user's click does.
  void PressHeader(int column);

signals:
  void HeaderPressed(int column);

protected:
  virtual bool Event_HeaderPressed(int column);

private:
  static QString Key(const platform::Variant& id) { return id.StringValue(); }
  // The ids of the rows, made from the rows when they were given without them.
  QSet<QString>& Ids() const;

  mutable QSet<QString> ids_;
  mutable bool idsFromRows_ = false;
  std::vector<int> directions_;
  int sortedColumn_ = -1;
};
