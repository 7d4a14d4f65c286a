#include "controls/ListModel.h"

#include <algorithm>
#include <numeric>

namespace {
const ListModel::Cell kEmptyCell;
const platform::Variant kNoId;
}  // namespace

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Cell& cell = CellAt(index.row(), index.column());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return cell.text;
    case TagRole: return cell.tag.StringValue();
    case BoldRole: return cell.bold;
    case AlignmentRole: return cell.alignment;
    case IdRole: return RowId(index.row()).StringValue();
    default: return {};
  }
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  SetCellText(index.row(), index.column(), value.toString());
  return true;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return Heading(section);
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
  // Every cell can take an editor; the list decides when one is opened.
  return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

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
  if (!rows_.empty()) emit dataChanged(index(0, column), index(int(rows_.size()) - 1, column));
}

int ListModel::AddRow(const QString& firstCell) {
  const int row = int(rows_.size());
  beginInsertRows({}, row, row);
  Row added;
  added.cells.resize(1);
  added.cells[0].text = firstCell;
  rows_.push_back(std::move(added));
  endInsertRows();
  return row;
}

void ListModel::RemoveRow(int row) {
  if (row < 0 || row >= int(rows_.size())) return;
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

void ListModel::RemoveAllRows() {
  if (rows_.empty()) return;
  beginRemoveRows({}, 0, int(rows_.size()) - 1);
  rows_.clear();
  endRemoveRows();
}

const ListModel::Cell& ListModel::CellAt(int row, int column) const {
  if (row < 0 || row >= int(rows_.size()) || column < 0) return kEmptyCell;
  const auto& cells = rows_[row].cells;
  return column < int(cells.size()) ? cells[column] : kEmptyCell;
}

ListModel::Cell& ListModel::MutableCell(int row, int column) {
  auto& cells = rows_.at(row).cells;
  if (column >= int(cells.size())) cells.resize(column + 1);
  return cells[column];
}

void ListModel::CellChanged(int row, int column, const QList<int>& roles) {
  if (column < columns_) emit dataChanged(index(row, column), index(row, column), roles);
}

void ListModel::SetCellText(int row, int column, const QString& text) {
  if (row < 0 || row >= int(rows_.size()) || column < 0) return;
  MutableCell(row, column).text = text;
  CellChanged(row, column, {Qt::DisplayRole, Qt::EditRole});
}

void ListModel::SetCellTag(int row, int column, const platform::Variant& tag) {
  if (row < 0 || row >= int(rows_.size()) || column < 0) return;
  MutableCell(row, column).tag = tag;
  CellChanged(row, column, {TagRole});
}

void ListModel::SetCellBold(int row, int column, bool bold) {
  if (row < 0 || row >= int(rows_.size()) || column < 0) return;
  MutableCell(row, column).bold = bold;
  CellChanged(row, column, {BoldRole});
}

void ListModel::SetCellAlignment(int row, int column, int alignment) {
  if (row < 0 || row >= int(rows_.size()) || column < 0) return;
  MutableCell(row, column).alignment = alignment;
  CellChanged(row, column, {AlignmentRole});
}

const platform::Variant& ListModel::RowId(int row) const {
  return row >= 0 && row < int(rows_.size()) ? rows_[row].id : kNoId;
}

void ListModel::SetRowId(int row, const platform::Variant& id) {
  if (row >= 0 && row < int(rows_.size())) rows_[row].id = id;
}

void ListModel::SortRows(const std::function<bool(int, int)>& less) {
  const int n = int(rows_.size());
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), less);

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newPosition(n);
  std::vector<Row> sorted;
  sorted.reserve(n);
  for (int i = 0; i < n; ++i) {
    newPosition[order[i]] = i;
    sorted.push_back(std::move(rows_[order[i]]));
  }
  rows_ = std::move(sorted);
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before) after.append(this->index(newPosition[index.row()], index.column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
