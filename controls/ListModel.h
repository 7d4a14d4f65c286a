#pragma once
// The rows of a list control: per cell a text, a tag, a bold flag and an alignment; per
// column a heading and an alignment; per row an optional record identifier that stays with
// the row through every sort. Cells past the column count keep hidden keys: they are stored
// and read back but not shown.
#include "platform/Variant.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // Alignment values of cells and columns, as the windows give them.
  enum Alignment { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };
  // Roles the painter reads besides the display text.
  enum Role { TagRole = Qt::UserRole + 1, BoldRole, AlignmentRole, IdRole, TypeRole, CheckRole, ItalicRole, OffsetRole };
  // What a cell is: shown text, text the user can edit, or a check box.
  enum CellType { TypeDefault = 0, TypeNormal = 0, TypeCheckbox = 1, TypeTextField = 2, TypeColumnDefault = -1 };

  // What a cell may carry besides its text. Most cells carry none of it, so it is made only
  // when a cell is given some: filling a list of thousands of rows then touches little more
  // memory than its texts take.
  struct CellExtras {
    platform::Variant tag;
    bool bold = false;
    int alignment = AlignDefault;
    int type = TypeColumnDefault;  // per-cell override of the column's type
    bool checked = false;
    bool italic = false;
    int offset = 0;  // pixels added to the aligned text's left edge
  };
  struct Cell {
    QString text;

    Cell() = default;
    Cell(const Cell& other);
    Cell& operator=(const Cell& other);
    Cell(Cell&&) noexcept = default;
    Cell& operator=(Cell&&) noexcept = default;
    ~Cell();
    // Its extras, the defaults when it was given none.
    const CellExtras& Extras() const;
    CellExtras& MutableExtras();
    // Whether it was given extras (a font of its own among them).
    bool HasExtras() const { return extras_ != nullptr; }
    // The number compared in place of the text when sorting (a record list's dates and
    // amounts), if it was given one; kept in the cell, as whole columns of cells have one.
    std::optional<double> SortNumber() const;
    void SetSortKey(const platform::Variant& key);

  private:
    double sortNumber_ = 0;
    bool hasSortNumber_ = false;
    std::unique_ptr<CellExtras> extras_;
  };
  struct Row {
    std::vector<Cell> cells;
    platform::Variant id;
    std::any object;  // a record the row stands for, travelling with it through sorts
  };

  explicit ListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  // A closed window's list of a hundred thousand rows is freed beside the window still open.
  ~ListModel() override;

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(Count()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void SetColumnCount(int count);
  QString Heading(int column) const { return column >= 0 && column < headings_.size() ? headings_[column] : QString(); }
  void SetHeading(int column, const QString& text);
  // The heading as the header draws it (the view shortens it to the room its label has).
  std::function<QString(int column)> HeadingShown;
  int ColumnAlignment(int column) const;
  void SetColumnAlignment(int column, int alignment);

  int ColumnType(int column) const;
  void SetColumnType(int column, int type);
  int ColumnAlignmentOffset(int column) const;
  void SetColumnAlignmentOffset(int column, int offset);
  // The cell's own type, else its column's.
  int CellType(int row, int column) const;

  // Appends a row whose first cell holds the text; answers its index.
  int AddRow(const QString& firstCell);
  // Appends rows whose cells hold the texts, in one step.
  void AddRows(const std::vector<QStringList>& rows);
  // Appends as many rows as the first list has texts from `from` on (at most count; all when
  // negative); row i takes element i of each list (empty where a list is shorter).
  void AddRowsByColumn(const std::vector<const QStringList*>& columns, qsizetype from = 0, qsizetype count = -1);
  // Makes room for that many more rows at once, for rows that come in runs: growing as they
  // came moved every row held so far each time the room ran out.
  void ReserveRows(size_t more);
  void RemoveRow(int row);
  // Removes count rows from row on, in one step.
  void RemoveRows(int row, int count);
  void RemoveAllRows();
  // Puts rows made elsewhere (another thread may have built them) in place of every row, as
  // one reset; answers the rows replaced, for the caller to free where it likes.
  std::vector<Row> ReplaceRows(std::vector<Row> rows);

  // Rows made when they are read, a page at a time, for a list longer than is worth holding
  // (a search of a large business): the list keeps the pages last read (those on screen and
  // around them) and lets the others go. Made on the list's thread.
  class RowSource {
  public:
    virtual ~RowSource() = default;
    virtual size_t Count() const = 0;
    // Rows first to first + count - 1. A source whose records changed since it counted them
    // may answer fewer or more: the list shows blank rows or leaves the extra ones out.
    virtual std::vector<Row> Make(size_t first, size_t count) = 0;
    // Every row's sort number of a column, when the source keeps them (a sort then makes no
    // page); else empty. Ordered as the source's rows.
    virtual std::vector<double> SortNumbers(int column) const {
      (void)column;
      return {};
    }
    // Whether SortTexts reads every row's text of the column, which it does on any thread,
    // touching nothing the list's thread changes: a sort then makes no page on the window's
    // thread.
    virtual bool ReadsSortTexts(int column) const {
      (void)column;
      return false;
    }
    virtual std::vector<QString> SortTexts(int column) const {
      (void)column;
      return {};
    }
    // The same texts handed to each one at a time, in the source's order, none kept: a list of
    // millions of rows is ordered by them on disk.
    virtual void EachSortText(int column, const std::function<void(QString&& text)>& each) const {
      for (QString& text : SortTexts(column)) each(std::move(text));
    }
    // A cell's text the source keeps itself, read without making its page; none for a text it
    // reads with its page.
    virtual std::optional<QString> KeptText(size_t place, int column) const {
      (void)place, (void)column;
      return std::nullopt;
    }
    // A source that keeps its rows as the window changes them (a list of a million customers
    // the window moves, removes and marks) answers true to these; false leaves the list to make
    // and hold every row first, and change them there.
    // Drops places first to first + count - 1.
    virtual bool Erase(size_t first, size_t count) {
      (void)first, (void)count;
      return false;
    }
    // Puts its rows in that order: order[i] is the place that becomes place i.
    virtual bool Reorder(const std::vector<int>& order) {
      (void)order;
      return false;
    }
    // Keeps a cell's new text.
    virtual bool SetText(size_t place, int column, const QString& text) {
      (void)place, (void)column, (void)text;
      return false;
    }
    // The first shown row (shownPlaces as ShownPlaces gives them) whose text of the column
    // begins with the text, letter case aside, as type-ahead looks for it: -1 for none; none
    // when the source cannot tell without its rows being made.
    virtual std::optional<int> FirstStartingWith(int column, const QString& text, const std::vector<int>& shownPlaces) {
      (void)column, (void)text, (void)shownPlaces;
      return std::nullopt;
    }
  };
  static constexpr size_t kPageRows = 256;
  static constexpr size_t kPagesHeld = 8;
  // Shows the source's rows in place of every row, as one reset; answers the rows replaced.
  // A change of the rows (adding, removing, setting a cell) that the source does not keep
  // itself first makes and holds them all.
  std::vector<Row> ReplaceRowsWith(std::shared_ptr<RowSource> source);
  // The source's rows grew by count at its end (rows the window gave it): shown at the end.
  void SourceRowsAdded(size_t count);
  // Rows made and held: every row, or with a source the pages held.
  size_t RowsHeld() const;
  bool MadeWhenRead() const { return source_ != nullptr; }
  const std::shared_ptr<RowSource>& Source() const { return source_; }
  // The stored place of each shown row; empty while they are shown as stored.
  const std::vector<int>& ShownPlaces() const { return order_; }
  // The source's sort numbers of a column, in the shown order; empty when it keeps none.
  std::vector<double> KnownSortNumbers(int column) const;
  // The source's numbers (one per stored place, read by the caller) in the shown order; empty
  // when they do not match the rows, or once between(row) says to stop (it may let events in).
  std::vector<double> InShownOrder(std::vector<double> numbers, const std::function<bool(int)>& between = {}) const;

  // Cell access; reading outside the rows or past a row's cells gives an empty cell.
  const Cell& CellAt(int row, int column) const;
  // A cell's text: one its source keeps is read without making its page.
  QString Text(int row, int column) const;
  void SetCellText(int row, int column, const QString& text);
  void SetCellTag(int row, int column, const platform::Variant& tag);
  void SetCellBold(int row, int column, bool bold);
  void SetCellAlignment(int row, int column, int alignment);
  void SetCellType(int row, int column, int type);
  // False when the cell already had the value.
  bool SetCellCheck(int row, int column, bool checked);
  void SetCellItalic(int row, int column, bool italic);
  void SetCellAlignmentOffset(int row, int column, int offset);
  void SetCellSortKey(int row, int column, const platform::Variant& key);
  const platform::Variant& RowId(int row) const;
  void SetRowId(int row, const platform::Variant& id);
  const std::any& RowObject(int row) const;
  void SetRowObject(int row, std::any object);

  // While a fill lives, rows and cells change without a signal each; the views hear of the
  // whole change as one reset when it ends. Nothing may let a view read the model meanwhile
  // (no yielding to the event loop inside a fill).
  class Fill {
  public:
    explicit Fill(ListModel& model);
    ~Fill();
    Fill(const Fill&) = delete;
    Fill& operator=(const Fill&) = delete;

  private:
    ListModel& model_;
  };

  // Reorders the rows by a strict weak ordering of their present indexes (stable for equal
  // rows); identifiers and the selection go with their rows.
  void SortRows(const std::function<bool(int, int)>& less);
  // Puts the rows in that order: order[i] is the row that becomes row i. The rows themselves
  // stay where they are kept; only the order they are shown in changes, so that ordering a
  // list of millions of rows costs the window a list of numbers, not a move of every row.
  void ApplyOrder(std::vector<int> order);

  // Frees rows taken out of a list: many rows without records are freed on a pool thread,
  // as freeing a hundred thousand texts takes longer than a click may.
  static void Discard(std::vector<Row> rows);

private:
  // The row shown at a place: rows_ holds them as added, order_ (when not empty) the place of
  // each in the shown order.
  Row& At(int row) {
    const size_t place = order_.empty() ? size_t(row) : size_t(order_[row]);
    return source_ ? Sourced(place) : rows_[place];
  }
  const Row& At(int row) const { return const_cast<ListModel*>(this)->At(row); }
  size_t Count() const { return source_ ? sourceCount_ : rows_.size(); }
  // A source's row, its page made when not held.
  Row& Sourced(size_t place);
  // Before the rows change: every row of the source made and held, the source let go.
  void Materialize();
  // Has the source drop shown rows row to row + count - 1 itself; false when it cannot.
  bool EraseFromSource(int row, int count);
  // Forgets the pages held from that place on, which a change of the source's places made stale.
  void DropPagesFrom(size_t place);
  // Puts the rows where they are shown, before a change that shifts places.
  void KeepInShownOrder();
  // Gives rows added at the end their places in the shown order.
  void ShowAddedRows();
  Cell& MutableCell(int row, int column);
  void CellChanged(int row, int column, const QList<int>& roles);
  // Makes room for that many more rows, growing geometrically.
  void ReserveFor(size_t more);

  int filling_ = 0;  // fills alive, one inside the other
  int columns_ = 1;
  QStringList headings_;
  std::vector<int> columnAlignments_;
  std::vector<int> columnTypes_;
  std::vector<int> columnOffsets_;
  std::vector<Row> rows_;
  std::vector<int> order_;
  std::shared_ptr<RowSource> source_;
  size_t sourceCount_ = 0;
  std::vector<std::pair<size_t, std::vector<Row>>> pages_;  // (page, rows), the last read last
};
