/*
 * Keeps a list's rows either held in rows_ or made on demand by a RowSource, a page at a time, and
 * tells the views of changes. Row numbers passed in are shown places; order_, when not empty, maps
 * them to stored places, so a sort rewrites order_ and moves no row. A change the source cannot
 * keep itself goes through Materialize, which turns the source's rows into held ones first. Row
 * and cell changes send their own signals unless a Fill is alive, whose single reset then covers
 * them.
 */
#include "controls/ListModel.h"

#include "platform/HeapRetention.h"

#include <QHash>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

namespace {
// Answered by reference where a row, a cell or its extras do not exist, so they must outlive the
// callers and never change.
const ListModel::Cell kEmptyCell;
const ListModel::CellExtras kNoExtras;
const platform::Variant kNoId;
// Below this a block is freed in place.
constexpr size_t kFreedAside = 2000;
}  // namespace

// The extras are copied into a block of their own, so a later change to one cell's tag or bold
// flag does not show in the other.
ListModel::Cell::Cell(const Cell& other)
    : text(other.text),
      sortNumber_(other.sortNumber_),
      hasSortNumber_(other.hasSortNumber_),
      extras_(other.extras_ ? std::make_unique<CellExtras>(*other.extras_) : nullptr) {}

ListModel::Cell& ListModel::Cell::operator=(const Cell& other) {
  if (this != &other) {
    text = other.text;
    sortNumber_ = other.sortNumber_;
    hasSortNumber_ = other.hasSortNumber_;
    extras_ = other.extras_ ? std::make_unique<CellExtras>(*other.extras_) : nullptr;
  }
  return *this;
}

std::optional<double> ListModel::Cell::SortNumber() const {
  return hasSortNumber_ ? std::optional<double>(sortNumber_) : std::nullopt;
}

// An integer key 5 makes SortNumber answer 5.0; a text key set afterwards clears the flag, and
// SortNumber answers none again.
void ListModel::Cell::SetSortKey(const platform::Variant& key) {
  // Only a number sorts in place of the text; any other key leaves the text to be read.
  const auto type = key.GetType();
  hasSortNumber_ = type == platform::Variant::Type::Integer || type == platform::Variant::Type::Double;
  sortNumber_ = hasSortNumber_ ? key.DoubleValue() : 0;
}

ListModel::Cell::~Cell() = default;

const ListModel::CellExtras& ListModel::Cell::Extras() const { return extras_ ? *extras_ : kNoExtras; }

// The first call allocates the extras, and HasExtras is true from then on, even if the values
// written equal the defaults. Code that only reads should use Extras, which allocates nothing.
ListModel::CellExtras& ListModel::Cell::MutableExtras() {
  if (!extras_) extras_ = std::make_unique<CellExtras>();
  return *extras_;
}

// TypeRole and OffsetRole already take the column's setting into account, while AlignmentRole
// gives the cell's own alignment alone: a caller that gets AlignDefault has to ask ColumnAlignment
// itself. With a source, this read may make a page.
QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Cell& cell = CellAt(index.row(), index.column());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return cell.text;
    case TagRole: return cell.Extras().tag.StringValue();
    case BoldRole: return cell.Extras().bold;
    case AlignmentRole: return cell.Extras().alignment;
    case IdRole: return RowId(index.row()).StringValue();
    case TypeRole: return CellType(index.row(), index.column());
    case CheckRole: return cell.Extras().checked;
    case ItalicRole: return cell.Extras().italic;
    // The two offsets add up: 3 on the cell and 5 on its column give 8.
    case OffsetRole: return cell.Extras().offset + ColumnAlignmentOffset(index.column());
    default: return {};
  }
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  SetCellText(index.row(), index.column(), value.toString());
  return true;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
    return HeadingShown ? HeadingShown(section) : Heading(section);
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
  // Every cell can take an editor; the list decides when one is opened.
  return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

// Only the number of columns shown changes; the cells are left alone. Going from 5 to 3 takes
// columns 3 and 4 from the views, yet their texts stay in the rows and show again when the count
// grows back.
void ListModel::SetColumnCount(int count) {
  count = std::max(count, 1);
  if (count == columns_) return;
  if (count > columns_) {
    beginInsertColumns({}, columns_, count - 1);
    columns_ = count;
    endInsertColumns();
  } else {
    beginRemoveColumns({}, count, columns_ - 1);
    columns_ = count;
    endRemoveColumns();
  }
}

void ListModel::SetHeading(int column, const QString& text) {
  if (column < 0) return;
  while (headings_.size() <= column) headings_.append(QString());
  headings_[column] = text;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

int ListModel::ColumnAlignment(int column) const {
  return column >= 0 && column < int(columnAlignments_.size()) ? columnAlignments_[column] : AlignDefault;
}

void ListModel::SetColumnAlignment(int column, int alignment) {
  if (column < 0) return;
  if (column >= int(columnAlignments_.size())) columnAlignments_.resize(column + 1, AlignDefault);
  columnAlignments_[column] = alignment;
  if (Count() != 0) emit dataChanged(index(0, column), index(int(Count()) - 1, column));
}

namespace {
// The vectors reach only as far as the highest column ever set, and a column past the end reads as
// the fallback. Setting column 3 first therefore fills columns 0 to 2 with the fallback.
int ColumnValue(const std::vector<int>& values, int column, int fallback) {
  return column >= 0 && column < int(values.size()) ? values[column] : fallback;
}
void SetColumnValue(std::vector<int>& values, int column, int value, int fallback) {
  if (column < 0) return;
  if (column >= int(values.size())) values.resize(column + 1, fallback);
  values[column] = value;
}
}  // namespace

int ListModel::ColumnType(int column) const { return ColumnValue(columnTypes_, column, TypeDefault); }

void ListModel::SetColumnType(int column, int type) {
  SetColumnValue(columnTypes_, column, type, TypeDefault);
  if (Count() != 0 && column >= 0) emit dataChanged(index(0, column), index(int(Count()) - 1, column));
}

int ListModel::ColumnAlignmentOffset(int column) const { return ColumnValue(columnOffsets_, column, 0); }

void ListModel::SetColumnAlignmentOffset(int column, int offset) {
  SetColumnValue(columnOffsets_, column, offset, 0);
  if (Count() != 0 && column >= 0) emit dataChanged(index(0, column), index(int(Count()) - 1, column));
}

// Only TypeColumnDefault (-1) defers to the column. A cell set to TypeNormal (0) in a check box
// column stays plain text.
int ListModel::CellType(int row, int column) const {
  const int own = CellAt(row, column).Extras().type;
  return own == TypeColumnDefault ? ColumnType(column) : own;
}

// As with the other setters that write extras, a change to a single cell makes and holds every row
// of a source, because a source can be asked to keep texts but not extras.
void ListModel::SetCellType(int row, int column, int type) {
  if (row < 0 || row >= int(Count()) || column < 0) return;
  MutableCell(row, column).MutableExtras().type = type;
  CellChanged(row, column, {TypeRole});
}

bool ListModel::SetCellCheck(int row, int column, bool checked) {
  if (row < 0 || row >= int(Count()) || column < 0) return false;
  // Compared before MutableCell is called, so setting the value a cell already has neither
  // materializes a source nor allocates extras, and sends no signal.
  if (CellAt(row, column).Extras().checked == checked) return false;
  MutableCell(row, column).MutableExtras().checked = checked;
  CellChanged(row, column, {CheckRole});
  return true;
}

void ListModel::SetCellItalic(int row, int column, bool italic) {
  if (row < 0 || row >= int(Count()) || column < 0) return;
  MutableCell(row, column).MutableExtras().italic = italic;
  CellChanged(row, column, {ItalicRole});
}

void ListModel::SetCellAlignmentOffset(int row, int column, int offset) {
  if (row < 0 || row >= int(Count()) || column < 0) return;
  MutableCell(row, column).MutableExtras().offset = offset;
  CellChanged(row, column, {OffsetRole});
}

// The count lets fills nest: only the outermost one begins and ends the reset, and a method that
// opens its own fill, such as ReplaceRows, joins the one already alive.
ListModel::Fill::Fill(ListModel& model) : model_(model) {
  if (model_.filling_++ == 0) model_.beginResetModel();
}

ListModel::Fill::~Fill() {
  if (--model_.filling_ == 0) model_.endResetModel();
}

int ListModel::AddRow(const QString& firstCell) {
  Materialize();
  // Read after Materialize: while a source is set rows_ is empty, and its size would give row 0
  // whatever the list shows.
  const int row = int(rows_.size());
  if (!filling_) beginInsertRows({}, row, row);
  Row added;
  // The row's other cells usually follow at once: one allocation for all of them.
  added.cells.reserve(std::max(1, columns_));
  added.cells.resize(1);
  added.cells[0].text = firstCell;
  rows_.push_back(std::move(added));
  // Must come before endInsertRows, since views may read the new row at once and At looks it up
  // through order_.
  ShowAddedRows();
  if (!filling_) endInsertRows();
  return row;
}

void ListModel::ReserveFor(size_t more) {
  // Room grows by half again at least: a long list comes in runs, and room for exactly the
  // next run moved every row held so far on each of them.
  const size_t needed = rows_.size() + more;
  // With 900 rows held in room for 1000, adding 200 needs 1100 but reserves 1500, so the next runs
  // fit without another move.
  if (needed > rows_.capacity()) rows_.reserve(std::max(needed, rows_.capacity() + rows_.capacity() / 2));
}

// Reserves exactly what is asked, unlike ReserveFor, so it suits one call with the whole number
// expected rather than a call per run.
void ListModel::ReserveRows(size_t more) {
  Materialize();
  rows_.reserve(rows_.size() + more);
}

void ListModel::AddRows(const std::vector<QStringList>& rows) {
  if (rows.empty()) return;
  Materialize();
  const int first = int(rows_.size());
  if (!filling_) beginInsertRows({}, first, first + int(rows.size()) - 1);
  ReserveFor(rows.size());
  for (const QStringList& texts : rows) {
    Row added;
    // A row given no texts still gets one empty cell.
    added.cells.resize(std::max<qsizetype>(1, texts.size()));
    for (qsizetype column = 0; column < texts.size(); ++column) added.cells[column].text = texts[column];
    rows_.push_back(std::move(added));
  }
  ShowAddedRows();
  if (!filling_) endInsertRows();
}

// The first list alone decides how many rows there are. If it has 10 texts, from 4 with count 8
// adds 6 rows, and so does a negative count. A start outside the first list adds nothing.
void ListModel::AddRowsByColumn(const std::vector<const QStringList*>& columns, qsizetype from, qsizetype count) {
  if (columns.empty() || from < 0 || from >= columns.front()->size()) return;
  const qsizetype left = columns.front()->size() - from;
  count = count < 0 ? left : std::min(count, left);
  if (count == 0) return;
  Materialize();
  const int first = int(rows_.size());
  if (!filling_) beginInsertRows({}, first, first + int(count) - 1);
  ReserveFor(size_t(count));
  for (qsizetype i = from; i < from + count; ++i) {
    Row added;
    added.cells.resize(columns.size());
    for (size_t column = 0; column < columns.size(); ++column) added.cells[column].text = columns[column]->value(i);
    rows_.push_back(std::move(added));
  }
  ShowAddedRows();
  if (!filling_) endInsertRows();
}

void ListModel::RemoveRow(int row) { RemoveRows(row, 1); }

// A range that reaches outside the rows is ignored whole, not trimmed to fit.
void ListModel::RemoveRows(int row, int count) {
  if (row < 0 || count <= 0 || row + count > int(Count())) return;
  if (!filling_) beginRemoveRows({}, row, row + count - 1);
  if (!EraseFromSource(row, count)) {
    Materialize();
    // Rows shown together may be scattered through rows_ after a sort. Once they lie as shown, a
    // single range can be erased and no places in order_ need renumbering.
    KeepInShownOrder();
    rows_.erase(rows_.begin() + row, rows_.begin() + row + count);
  }
  if (!filling_) endRemoveRows();
}

bool ListModel::EraseFromSource(int row, int count) {
  if (!source_) return false;
  if (!order_.empty()) {
    // The source takes the shown order as its own, so the rows shown together are its places.
    if (!source_->Reorder(order_)) return false;
    std::vector<int> shown = std::exchange(order_, {});
    if (shown.size() >= kFreedAside) platform::FreeAside(std::move(shown));
    // The pages were made by the old places, which now belong to other rows.
    pages_.clear();
  }
  // If the source refuses here after a successful Reorder, nothing is out of step: its places are
  // the shown ones and order_ is empty, so RemoveRows can go on to Materialize.
  if (!source_->Erase(size_t(row), size_t(count))) return false;
  sourceCount_ -= size_t(count);
  DropPagesFrom(size_t(row));
  return true;
}

// The page containing the place goes too, as its later rows have shifted. Erasing at place 600
// drops pages 2 and up (600 / 256 = 2) and keeps pages 0 and 1.
void ListModel::DropPagesFrom(size_t place) {
  const size_t page = place / kPageRows;
  pages_.erase(std::remove_if(pages_.begin(), pages_.end(), [&](const auto& held) { return held.first >= page; }),
               pages_.end());
}

void ListModel::SourceRowsAdded(size_t count) {
  if (!source_ || count == 0) return;
  const size_t first = sourceCount_;
  if (!filling_) beginInsertRows({}, int(first), int(first + count) - 1);
  // A non-empty order_ needs one entry per row, or At would read past its end. With 1000 rows
  // sorted and 3 added, places 1000 to 1002 are appended, leaving the new rows unsorted at the
  // bottom.
  if (!order_.empty()) {
    order_.reserve(first + count);
    for (size_t place = first; place < first + count; ++place) order_.push_back(int(place));
  }
  sourceCount_ += count;
  DropPagesFrom(first);  // a last page made short is made again with the rows added
  if (!filling_) endInsertRows();
}

void ListModel::RemoveAllRows() {
  if (Count() == 0) return;
  if (!filling_) beginRemoveRows({}, 0, int(Count()) - 1);
  std::vector<Row> removed;
  std::swap(rows_, removed);
  // Swapping with an empty vector gives the memory back, where clear would keep the capacity.
  std::vector<int>().swap(order_);
  source_.reset();
  pages_.clear();
  if (!filling_) endRemoveRows();
  // Freed last, when the views have already been told that the rows are gone.
  Discard(std::move(removed));
}

// The swap leaves the old rows in the parameter, which is returned. If a source was shown, there
// were no held rows and the answer is empty.
std::vector<ListModel::Row> ListModel::ReplaceRows(std::vector<Row> rows) {
  Fill fill(*this);
  std::swap(rows_, rows);
  std::vector<int>().swap(order_);
  source_.reset();
  pages_.clear();
  return rows;
}

std::vector<ListModel::Row> ListModel::ReplaceRowsWith(std::shared_ptr<RowSource> source) {
  Fill fill(*this);
  std::vector<Row> replaced = std::exchange(rows_, {});
  std::vector<int>().swap(order_);
  pages_.clear();
  // A null source is accepted and leaves the list empty. The count is kept here because later
  // bounds checks use it rather than asking the source again.
  sourceCount_ = source ? source->Count() : 0;
  source_ = std::move(source);
  return replaced;
}

size_t ListModel::RowsHeld() const {
  size_t held = rows_.size();
  for (const auto& page : pages_) held += page.second.size();
  return held;
}

std::vector<double> ListModel::KnownSortNumbers(int column) const {
  return source_ ? InShownOrder(source_->SortNumbers(column)) : std::vector<double>();
}

// Numbers {10, 20, 30} with order_ {2, 0, 1} come out as {30, 10, 20}. While the rows are shown as
// stored, the numbers go back unchanged and between is not called.
std::vector<double> ListModel::InShownOrder(std::vector<double> numbers, const std::function<bool(int)>& between) const {
  if (!source_ || numbers.size() != sourceCount_) return {};
  if (order_.empty()) return numbers;
  if (order_.size() != numbers.size()) return {};
  std::vector<double> shown;
  shown.reserve(numbers.size());
  for (size_t row = 0; row < numbers.size(); ++row) {
    if (between && !between(int(row))) return {};
    shown.push_back(numbers[size_t(order_[row])]);
  }
  return shown;
}

// Place 700 is row 188 of page 2. The reference is good only while that page is held, so it must
// not be kept across reads of many other rows. Const reads come through here too and change
// pages_, so they are not free of side effects.
ListModel::Row& ListModel::Sourced(size_t place) {
  const size_t page = place / kPageRows;
  auto held = std::find_if(pages_.begin(), pages_.end(), [&](const auto& p) { return p.first == page; });
  if (held == pages_.end()) {
    const size_t first = page * kPageRows;
    // The last page may be short: of 600 rows, page 2 holds 88.
    const size_t count = std::min(kPageRows, sourceCount_ - first);
    std::vector<Row> made = source_->Make(first, count);
    // A source may answer a different number of rows than asked; blank rows fill the gap so that
    // the index below stays in range.
    made.resize(count);
    // The page read longest ago goes; a row read just before stays, as callers compare two.
    if (pages_.size() >= kPagesHeld) pages_.erase(pages_.begin());
    pages_.emplace_back(page, std::move(made));
    held = pages_.end() - 1;
  } else if (held != pages_.end() - 1) {
    // Moves the page just read to the end and keeps the others in order: reading B in A B C D
    // gives A C D B, so A is still the next to go.
    std::rotate(held, held + 1, pages_.end());
    held = pages_.end() - 1;
  }
  return held->second[place % kPageRows];
}

// Rows land at their stored places, so order_ stays valid and the views need no signal. References
// to cells obtained before this call are void after it.
void ListModel::Materialize() {
  if (!source_) return;
  std::vector<Row> all;
  all.reserve(sourceCount_);
  for (size_t first = 0; first < sourceCount_; first += kPageRows) {
    Sourced(first);  // its page held, the last read
    std::vector<Row>& page = pages_.back().second;
    std::move(page.begin(), page.end(), std::back_inserter(all));
    // Its rows have been moved from, so the page is dropped before anything can read it again.
    pages_.pop_back();
  }
  pages_.clear();
  source_.reset();
  rows_ = std::move(all);
}

ListModel::~ListModel() { Discard(std::move(rows_)); }

// The rows are taken by value, so an early return frees them right here on the calling thread.
// Only a list of 2000 rows or more, none with an object, is handed on.
void ListModel::Discard(std::vector<Row> rows) {
  if (rows.size() < kFreedAside) return;
  // A record a row stands for may be shared with the window: it is let go here.
  if (std::any_of(rows.cbegin(), rows.cend(), [](const Row& row) { return row.object.has_value(); })) return;
  platform::FreeAside(std::move(rows));
}

void ListModel::ShowAddedRows() {
  if (order_.empty()) return;
  // Follows the capacity of rows_, so that order_ does not reallocate on every run added.
  order_.reserve(rows_.capacity());
  for (int stored = int(order_.size()); stored < int(rows_.size()); ++stored) order_.push_back(stored);
}

// Needs order_ to be a permutation of the rows and any source to be materialized already. With
// rows A B C and order_ {2, 0, 1}, A is held aside, C goes to 0, B to 2 and A to 1, giving C A B,
// which is what was shown. Each row number shows the same row afterwards.
void ListModel::KeepInShownOrder() {
  if (order_.empty()) return;
  // In place, cycle by cycle: a list of millions of rows is not copied into a second one.
  const int n = int(rows_.size());
  std::vector<bool> placed(n);
  for (int start = 0; start < n; ++start) {
    if (placed[start] || order_[start] == start) continue;
    Row held = std::move(rows_[start]);
    int at = start;
    while (order_[at] != start) {
      rows_[at] = std::move(rows_[order_[at]]);
      placed[at] = true;
      at = order_[at];
    }
    rows_[at] = std::move(held);
    placed[at] = true;
  }
  std::vector<int>().swap(order_);
}

// The reference lasts until the rows change or, with a source, until its page is let go; copy the
// text to keep it longer.
const ListModel::Cell& ListModel::CellAt(int row, int column) const {
  if (row < 0 || row >= int(Count()) || column < 0) return kEmptyCell;
  const auto& cells = At(row).cells;
  return column < int(cells.size()) ? cells[column] : kEmptyCell;
}

QString ListModel::Text(int row, int column) const {
  if (source_ && row >= 0 && row < int(Count()) && column >= 0) {
    // The source knows only stored places, so the shown row is translated first.
    if (std::optional<QString> kept = source_->KeptText(order_.empty() ? size_t(row) : size_t(order_[row]), column)) {
      return *std::move(kept);
    }
  }
  return CellAt(row, column).text;
}

// Does not check the row or a negative column: callers do so first. A row of 2 cells asked for
// column 4 grows to 5, with blank cells between.
ListModel::Cell& ListModel::MutableCell(int row, int column) {
  Materialize();
  auto& cells = At(row).cells;
  if (column >= int(cells.size())) cells.resize(column + 1);
  return cells[column];
}

// Columns past the count are stored but not shown, so a change there sends no signal.
void ListModel::CellChanged(int row, int column, const QList<int>& roles) {
  if (column < columns_ && !filling_) emit dataChanged(index(row, column), index(row, column), roles);
}

void ListModel::SetCellText(int row, int column, const QString& text) {
  if (row < 0 || row >= int(Count()) || column < 0) return;
  const size_t place = order_.empty() ? size_t(row) : size_t(order_[row]);
  // The source is asked first, so that editing one text does not make every row. Only when it
  // declines does MutableCell materialize the list.
  if (source_ && source_->SetText(place, column, text)) {
    // The page held shows it at once; one made later has it from the source.
    const size_t page = place / kPageRows;
    for (auto& [held, rows] : pages_) {
      if (held != page || place % kPageRows >= rows.size()) continue;
      auto& cells = rows[place % kPageRows].cells;
      if (column >= int(cells.size())) cells.resize(column + 1);
      cells[column].text = text;
    }
  } else {
    MutableCell(row, column).text = text;
  }
  CellChanged(row, column, {Qt::DisplayRole, Qt::EditRole});
}

void ListModel::SetCellTag(int row, int column, const platform::Variant& tag) {
  if (row < 0 || row >= int(Count()) || column < 0) return;
  MutableCell(row, column).MutableExtras().tag = tag;
  CellChanged(row, column, {TagRole});
}

void ListModel::SetCellBold(int row, int column, bool bold) {
  if (row < 0 || row >= int(Count()) || column < 0) return;
  MutableCell(row, column).MutableExtras().bold = bold;
  CellChanged(row, column, {BoldRole});
}

void ListModel::SetCellAlignment(int row, int column, int alignment) {
  if (row < 0 || row >= int(Count()) || column < 0) return;
  MutableCell(row, column).MutableExtras().alignment = alignment;
  CellChanged(row, column, {AlignmentRole});
}

// The shown order is not updated; a new key counts at the next sort that reads it.
void ListModel::SetCellSortKey(int row, int column, const platform::Variant& key) {
  if (row < 0 || row >= int(Count()) || column < 0) return;
  MutableCell(row, column).SetSortKey(key);  // not shown: no repaint
}

const platform::Variant& ListModel::RowId(int row) const {
  return row >= 0 && row < int(Count()) ? At(row).id : kNoId;
}

void ListModel::SetRowId(int row, const platform::Variant& id) {
  if (row < 0 || row >= int(Count())) return;
  Materialize();
  At(row).id = id;
}

const std::any& ListModel::RowObject(int row) const {
  static const std::any none;
  return row >= 0 && row < int(Count()) ? At(row).object : none;
}

// One row with an object is enough for Discard to free the whole list on the calling thread.
void ListModel::SetRowObject(int row, std::any object) {
  if (row < 0 || row >= int(Count())) return;
  Materialize();
  At(row).object = std::move(object);
}

// The comparison is given row numbers as shown before the sort, and they stay true throughout
// because nothing moves until ApplyOrder. Equal rows keep their present order, so sorting by one
// column and then another leaves the first as the tie-breaker.
void ListModel::SortRows(const std::function<bool(int, int)>& less) {
  const int n = int(Count());
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), less);
  ApplyOrder(std::move(order));
}

// A list of the wrong length is ignored. That it names each row exactly once is not checked, and
// the caller has to see to it.
void ListModel::ApplyOrder(std::vector<int> order) {
  const int n = int(Count());
  if (int(order.size()) != n) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Where the few rows held by persistent indexes (the current and selected ones) go: found in
  // one pass, rather than a position kept for each of millions of rows in a fresh block.
  const QModelIndexList before = persistentIndexList();
  QHash<int, int> newPosition;
  for (const QModelIndex& index : before) newPosition.insert(index.row(), -1);
  if (!newPosition.isEmpty()) {
    for (int i = 0; i < n; ++i) {
      // Must run before order is turned into stored places below, since persistent indexes hold
      // shown rows. If row 5 is selected and order[2] is 5, the selection moves to row 2.
      if (const auto held = newPosition.find(order[i]); held != newPosition.end()) *held = i;
    }
  }
  // The new order is of the shown places; the rows stay where they are kept.
  if (!order_.empty()) {
    // With order_ {2, 0, 1} and a new order {1, 2, 0}, the result is {0, 1, 2}: the rows are back
    // as stored.
    for (int& place : order) place = order_[place];
  }
  // The order replaced goes aside: giving back the pages of millions of places held the window.
  std::vector<int> shown = std::exchange(order_, std::move(order));
  if (shown.size() >= kFreedAside) platform::FreeAside(std::move(shown));
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before) after.append(this->index(newPosition.value(index.row()), index.column()));
  // Has to happen between the two layout signals, with order_ already replaced, so that views find
  // current row and selection on the same records when they lay out again.
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
