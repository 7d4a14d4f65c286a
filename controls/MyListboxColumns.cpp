// The list's column types, check-box and editable cells, widths text and its smaller options.
#include "controls/Elision.h"
#include "controls/ListCellDelegate.h"
#include "controls/ListColumnWidths.h"
#include "controls/MyListbox.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>

void MyListbox::CommitEdit() {
  if (!IsEditing()) return;
  if (QWidget* editor = indexWidget(currentIndex())) delegate_->CommitAndClose(editor);
}

void MyListbox::SetCellCheck(int row, int column, bool checked) {
  if (model_->SetCellCheck(row, column, checked)) Event_CellAction(row, column);
}

bool MyListbox::EditSelectedRowOnReturn() {
  if (SelCount() != 1 || IsEditing()) return false;
  const int row = ListIndex();
  for (int column = 0; column < ColumnCount(); ++column) {
    if (CellType(row, column) == ListModel::TypeTextField) {
      EditCell(row, column);
      return true;
    }
  }
  return false;
}

void MyListbox::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  CommitEdit();
  if (!index.isValid() || event->button() != Qt::LeftButton) {
    QTableView::mousePressEvent(event);
    return;
  }
  const int row = index.row();
  const int column = index.column();
  const bool wasSelected = Selected(row) && SelCount() == 1;
  QTableView::mousePressEvent(event);
  switch (CellType(row, column)) {
    case ListModel::TypeCheckbox: SetCellCheck(row, column, !CellCheck(row, column)); break;
    case ListModel::TypeTextField:
      if (wasSelected) EditCell(row, column);
      break;
    default: break;
  }
}

void MyListbox::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  emit GotFocus();
}

void MyListbox::contextMenuEvent(QContextMenuEvent* event) {
  emit ContextMenu(event->pos());
  event->accept();
}

void MyListbox::leaveEvent(QEvent* event) {
  QTableView::leaveEvent(event);
  emit MouseExit();
}

void MyListbox::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  ApplyColumnWidths();
}

QRect MyListbox::CellTextRect(int row, int column) const {
  const QModelIndex index = model_->index(row, column);
  if (!index.isValid() || Cell(row, column).isEmpty()) return {};
  return delegate_->TextRect(visualRect(index), index);
}

void MyListbox::SetColumnWidths(const QString& text) {
  widthsText_ = text;
  ApplyColumnWidths();
}

void MyListbox::ApplyColumnWidths() {
  if (widthsText_.isEmpty()) return;
  applyingWidths_ = true;
  setProperty("widthsViewport", viewport()->width());
  // A hidden column (a key kept beyond the shown ones) takes no share of the width.
  QStringList items = widthsText_.split(u',');
  for (int column = 0; column < ColumnCount(); ++column) {
    if (!isColumnHidden(column)) continue;
    while (items.size() <= column) items << QStringLiteral("*");
    items[column] = QStringLiteral("0");
  }
  std::vector<int> widths = ListColumnWidths::ToPixels(items.join(u','), ColumnCount(), viewport()->width());
  // Pixel widths that add up to more than the viewport end at its edge: the last shown column
  // gives up the surplus, rather than the list scrolling sideways for a few pixels.
  int total = 0;
  int last = -1;
  for (int column = 0; column < int(widths.size()); ++column) {
    if (isColumnHidden(column)) continue;
    total += widths[column];
    last = column;
  }
  if (last >= 0 && total > viewport()->width()) widths[last] = std::max(0, widths[last] - (total - viewport()->width()));
  for (int column = 0; column < int(widths.size()); ++column) setColumnWidth(column, widths[column]);
  applyingWidths_ = false;
  FitFigureColumns();
}

void MyListbox::FitFigureColumnsSoon() {
  if (fitPending_) return;
  fitPending_ = true;
  QMetaObject::invokeMethod(this, [this] { FitFigureColumns(); }, Qt::QueuedConnection);
}

void MyListbox::FitFigureColumns() {
  fitPending_ = false;
  const int columns = ColumnCount();
  const int rows = RowCount();
  if (columns < 2 || rows == 0) return;
  std::vector<int> shortfall(columns, 0);
  std::vector<bool> names(columns, false);
  bool short_ = false;
  for (int column = 0; column < columns; ++column) {
    if (isColumnHidden(column) || columnWidth(column) == 0) continue;
    // Figures of a column differ little in width for their length: only the longest few are
    // measured, so a long list costs one pass over its texts.
    qsizetype longest = 0;
    std::vector<int> candidates;
    for (int row = 0; row < rows; ++row) {
      const QString& text = model_->CellAt(row, column).text;
      if (text.size() + 2 < longest) {
        if (!names[column] && !text.isEmpty() && !Elision::IsFigure(text)) names[column] = true;
        continue;
      }
      if (!Elision::IsFigure(text)) {
        names[column] = names[column] || !text.isEmpty();
        continue;
      }
      if (text.size() > longest) longest = text.size();
      candidates.push_back(row);
    }
    int need = 0;
    for (int row : candidates) {
      if (model_->CellAt(row, column).text.size() + 2 >= longest)
        need = std::max(need, delegate_->NeededWidth(model_->index(row, column)));
    }
    shortfall[column] = std::max(0, need - columnWidth(column));
    short_ = short_ || shortfall[column] > 0;
  }
  if (!short_) return;
  // The widest column of names that has no figure to fit gives way.
  int giver = -1;
  for (int column = 0; column < columns; ++column) {
    if (!names[column] || shortfall[column] > 0 || isColumnHidden(column)) continue;
    if (giver < 0 || columnWidth(column) > columnWidth(giver)) giver = column;
  }
  applyingWidths_ = true;
  for (int column = 0; column < columns; ++column) {
    if (shortfall[column] == 0) continue;
    const int taken = giver >= 0 ? std::min(shortfall[column], std::max(0, columnWidth(giver) - 20)) : 0;
    if (giver >= 0) setColumnWidth(giver, columnWidth(giver) - taken);
    setColumnWidth(column, columnWidth(column) + (giver >= 0 ? taken : shortfall[column]));
  }
  applyingWidths_ = false;
}

QString MyListbox::ColumnWidths() const {
  std::vector<int> widths;
  for (int column = 0; column < ColumnCount(); ++column) widths.push_back(columnWidth(column));
  return ListColumnWidths::FromPixels(widths);
}

void MyListbox::SetHasHeading(bool shown) { horizontalHeader()->setVisible(shown); }

bool MyListbox::HasHeading() const { return !horizontalHeader()->isHidden(); }

void MyListbox::SetColumnsResizable(bool resizable) {
  horizontalHeader()->setSectionResizeMode(resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void MyListbox::SetSingleSelection(bool single) {
  setSelectionMode(single ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}
