// The list's column types, check-box and editable cells, widths text and its smaller options.
#include "frame/Elision.h"
#include "controls/ListCellDelegate.h"
#include "controls/ListColumnWidths.h"
#include "controls/MyListbox.h"

#include "controls/FocusFrame.h"

#include <QPainter>
#include "platform/EventLoop.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>
#include <array>
#include <map>
#include <optional>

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
      if (wasSelected || (editOnFirstClick_ && Selected(row))) EditCell(row, column);
      break;
    default: break;
  }
}

void MyListbox::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  viewport()->update();
  emit GotFocus();
}

void MyListbox::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  // The list with the keyboard shows it, as a focus ring does: Return, Delete and the arrows act
  // on it, and nothing else on screen would say so.
  if (!hasFocus()) return;
  QPainter painter(viewport());
  DrawFocusFrame(painter, *this, viewport()->rect());
  painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
  painter.drawRect(viewport()->rect().adjusted(1, 1, -2, -2));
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

QString MyListbox::CellShownText(int row, int column) const {
  const QModelIndex index = model_->index(row, column);
  return index.isValid() ? delegate_->ShownText(visualRect(index), index) : QString();
}

QFont MyListbox::CellShownFont(int row, int column) const {
  const QModelIndex index = model_->index(row, column);
  return index.isValid() ? delegate_->CellFont(index, rowHeight(row)) : font();
}

void MyListbox::SetColumnWidths(const QString& text) {
  widthsText_ = text;
  ApplyColumnWidths();
}

void MyListbox::ApplyColumnWidths() {
  if (widthsText_.isEmpty()) return;
  LayOutColumns();
  FitFigureColumns();
}

void MyListbox::LayOutColumns() {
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
}

void MyListbox::FitFigureColumnsSoon() {
  if (fitPending_) return;
  fitPending_ = true;
  QMetaObject::invokeMethod(this, [this] { FitFigureColumns(); }, Qt::QueuedConnection);
}

namespace {

// Only the longest few names of a change are measured, so a long list costs one pass over its
// texts: figures differ little in width for their length, names a little more.
constexpr int kMeasuredNames = 32;

}  // namespace

void MyListbox::RowsChanged(int first, int last) {
  if (first < 0 || last < first) return;
  ++rowChanges_;
  dirtyFirst_ = dirtyFirst_ < 0 ? first : std::min(dirtyFirst_, first);
  dirtyLast_ = std::max(dirtyLast_, last);
  FitFigureColumnsSoon();
}

bool MyListbox::MeasureRows(int first, int last) {
  const int columns = ColumnCount();
  if (int(needs_.size()) != columns) needs_.resize(columns);
  last = std::min(last, RowCount() - 1);
  const bool longRange = last - first + 1 >= kRowsMeasuredBesideTheEventLoop;
  const quint64 changes = rowChanges_;
  // Hidden columns too: one shown later has its texts measured already.
  for (int column = 0; column < columns; ++column) {
    std::vector<int> figures;
    std::vector<std::pair<qsizetype, int>> names;  // length, row
    const auto longestFirst = [](const auto& a, const auto& b) { return a.first > b.first; };
    // Rows made together often share one text (a search list's types, ranks and repeated
    // descriptions): a text shared with the one just looked at needs no second look.
    const QString* previous = nullptr;
    for (int row = first; row <= last; ++row) {
      if (longRange && (row - first) % 8192 == 8191) {
        platform::YieldToEventLoop();
        if (rowChanges_ != changes) return false;
        previous = nullptr;
        // Only the longest names are measured: the others need not be kept.
        if (names.size() > 8 * kMeasuredNames) {
          std::nth_element(names.begin(), names.begin() + kMeasuredNames, names.end(), longestFirst);
          names.resize(kMeasuredNames);
        }
      }
      const ListModel::Cell& cell = model_->CellAt(row, column);
      const QString& text = cell.text;
      if (text.isEmpty()) continue;
      if (previous && !cell.HasExtras() && text.isSharedWith(*previous)) continue;
      previous = cell.HasExtras() ? nullptr : &text;
      if (Elision::IsFigure(text)) {
        if (text.size() + 2 < needs_[column].longestFigure) continue;
        needs_[column].longestFigure = std::max(needs_[column].longestFigure, text.size());
        figures.push_back(row);
      } else {
        names.emplace_back(text.size(), row);
      }
    }
    MeasureFigures(column, figures);
    const auto measured = names.begin() + std::min<qsizetype>(kMeasuredNames, names.size());
    std::partial_sort(names.begin(), measured, names.end(), longestFirst);
    for (auto it = names.begin(); it != measured; ++it)
      needs_[column].names = std::max(needs_[column].names, delegate_->NeededWidth(model_->index(it->second, column)));
  }
  return true;
}

// A figure is digits, separators and signs, which faces neither join nor kern: its width is
// the sum of its characters' advances. That sum, from a table, picks the few figures to
// measure as drawn: of each width within a few pixels of the widest, some (digits of one
// width make most figures of a length alike), and every cell with a font of its own. Measured
// as drawn one by one, a list of 100,000 amounts took a third of its filling.
void MyListbox::MeasureFigures(int column, const std::vector<int>& rows) {
  ColumnNeed& need = needs_[column];
  std::vector<std::pair<int, int>> plain;  // estimated width, row
  std::optional<QFontMetrics> metrics;
  std::array<int, 128> ascii;
  ascii.fill(-1);
  int widest = 0;
  for (int row : rows) {
    const ListModel::Cell& cell = model_->CellAt(row, column);
    if (cell.text.size() + 2 < need.longestFigure) continue;
    if (cell.HasExtras()) {
      need.figures = std::max(need.figures, delegate_->NeededWidth(model_->index(row, column)));
      continue;
    }
    if (!metrics) metrics.emplace(delegate_->CellFont(model_->index(row, column), rowHeight(row)));
    int width = 0;
    for (const QChar c : cell.text) {
      if (c.unicode() < ascii.size()) {
        int& advance = ascii[c.unicode()];
        if (advance < 0) advance = metrics->horizontalAdvance(c);
        width += advance;
      } else {
        width += metrics->horizontalAdvance(c);
      }
    }
    widest = std::max(widest, width);
    plain.emplace_back(width, row);
  }
  constexpr int kTolerance = 4;
  constexpr int kPerWidth = 8;
  std::map<int, int> measuredOfWidth;
  for (const auto& [width, row] : plain) {
    if (width < widest - kTolerance || measuredOfWidth[width]++ >= kPerWidth) continue;
    need.figures = std::max(need.figures, delegate_->NeededWidth(model_->index(row, column)));
  }
}

void MyListbox::FitFigureColumns() {
  fitPending_ = false;
  if (measuring_) {  // asked for from a long measuring's turn of the event loop
    fitAgain_ = true;
    return;
  }
  const int columns = ColumnCount();
  const int rows = RowCount();
  const bool all = measureAll_;
  const int first = dirtyFirst_;
  const int last = dirtyLast_;
  measureAll_ = false;
  dirtyFirst_ = dirtyLast_ = -1;
  measuring_ = true;
  bool measured = true;
  if (all) {
    needs_.assign(columns, ColumnNeed{});
    // Rows made as they are read are measured as far as the first page: reading them all
    // would make every page of a search of millions of rows.
    const int measuredRows = model_->MadeWhenRead() ? std::min(rows, int(ListModel::kPageRows)) : rows;
    if (rows > 0) measured = MeasureRows(0, measuredRows - 1);
  } else if (first >= 0) {
    // So are rows added to such a list: half a million customers moved into Generate
    // Invoices' list would have had every name read.
    measured = MeasureRows(first, model_->MadeWhenRead() ? std::min(last, first + int(ListModel::kPageRows) - 1) : last);
  }
  measuring_ = false;
  if (!measured || fitAgain_) {
    // The rows changed meanwhile: the range is measured again with the change.
    fitAgain_ = false;
    if (!measured && all) measureAll_ = true;
    if (!measured && !all) {
      dirtyFirst_ = dirtyFirst_ < 0 ? first : std::min(dirtyFirst_, first);
      dirtyLast_ = std::max(dirtyLast_, last);
    }
    FitFigureColumnsSoon();
    if (!measured) return;
  }
  // Rows replaced as a whole (a load) are fitted from the widths as laid out: a fit of part of
  // them, made while the load let the event loop in, had given away room a heading now needs.
  if (all && !widthsText_.isEmpty()) LayOutColumns();
  if (columns < 2 || rows == 0 || int(needs_.size()) != columns) return;
  struct Need {
    int figures = 0;
    int names = 0;
    int heading = 0;
    int Whole() const { return std::max({figures, names, heading}); }
  };
  std::vector<Need> need(columns);
  const QHeaderView* heading = horizontalHeader();
  const int headingMargins = 2 * heading->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, heading);
  for (int column = 0; column < columns; ++column) {
    if (isColumnHidden(column) || columnWidth(column) == 0) continue;
    need[column].figures = needs_[column].figures;
    need[column].names = needs_[column].names;
    if (!heading->isHidden() && !Heading(column).trimmed().isEmpty()) {
      need[column].heading = heading->fontMetrics().horizontalAdvance(Heading(column)) + headingMargins;
      // The sort arrow shares the heading's room.
      if (heading->isSortIndicatorShown() && heading->sortIndicatorSection() == column)
        need[column].heading += heading->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, heading) + headingMargins / 2;
    }
  }

  applyingWidths_ = true;
  const auto slack = [&](int column) { return std::max(0, columnWidth(column) - need[column].Whole()); };
  // Moves up to `wanted` pixels from one column to another; answers how many moved.
  const auto move = [this](int from, int to, int wanted, int keep) {
    const int moved = std::clamp(std::min(wanted, columnWidth(from) - keep), 0, wanted);
    setColumnWidth(from, columnWidth(from) - moved);
    setColumnWidth(to, columnWidth(to) + moved);
    return moved;
  };
  // First what others have to spare; then the one that would be cut anyway.
  const auto fit = [&](int column, int wanted, bool figures) {
    for (int other = 0; other < columns && wanted > 0; ++other) {
      if (other != column && !isColumnHidden(other)) wanted -= move(other, column, std::min(wanted, slack(other)), 0);
    }
    if (wanted <= 0) return;
    // The widest column whose names are shortened anyway; its own figures stay whole.
    int giver = -1;
    for (int other = 0; other < columns; ++other) {
      if (other == column || isColumnHidden(other) || need[other].names <= columnWidth(other)) continue;
      if (giver < 0 || columnWidth(other) > columnWidth(giver)) giver = other;
    }
    if (figures) {
      // Amounts are never cut: the names give way down to a few letters, else the list scrolls.
      if (giver >= 0) wanted -= move(giver, column, wanted, std::max(20, need[giver].figures));
      if (wanted > 0) setColumnWidth(column, columnWidth(column) + wanted);
    } else if (giver >= 0 && columnWidth(giver) - wanted >= std::max({60, columnWidth(giver) * 2 / 5, need[giver].figures})) {
      // A short text is shown whole when a column of longer names, shortened anyway, can spare it.
      move(giver, column, wanted, 60);
    }
  };
  for (int column = 0; column < columns; ++column) {
    if (!isColumnHidden(column) && need[column].figures > columnWidth(column))
      fit(column, need[column].figures - columnWidth(column), true);
  }
  // Widths given in pixels (a window's own "200,100,100,90") are kept for names: a long name
  // ends in "…" in its column. Shares and percentages let a name take room others spare.
  const bool pixelWidths = std::none_of(widthsText_.begin(), widthsText_.end(),
                                        [](QChar c) { return c == u'*' || c == u'%'; });
  for (int column = 0; column < columns && !pixelWidths; ++column) {
    if (!isColumnHidden(column) && std::max(need[column].names, need[column].heading) > columnWidth(column))
      fit(column, need[column].Whole() - columnWidth(column), false);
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
