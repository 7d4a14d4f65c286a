// The list's column types, check-box and editable cells, widths text and its smaller options.
#include "controls/ListCellDelegate.h"
#include "controls/ListColumnWidths.h"
#include "controls/MyListbox.h"

#include <QHeaderView>
#include <QMouseEvent>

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

void MyListbox::SetColumnWidths(const QString& text) {
  widthsText_ = text;
  ApplyColumnWidths();
}

void MyListbox::ApplyColumnWidths() {
  if (widthsText_.isEmpty()) return;
  applyingWidths_ = true;
  const std::vector<int> widths = ListColumnWidths::ToPixels(widthsText_, ColumnCount(), viewport()->width());
  for (int column = 0; column < int(widths.size()); ++column) setColumnWidth(column, widths[column]);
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
