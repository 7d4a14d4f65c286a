// The two lists of the "Columns" tab: one row per column of a viewer list, ticked when the
// column is shown, in display order; up and down move a row, a double click flips its tick.
#include "windows/preferences/Preferences.h"

#include "app/Prefs.h"
#include "app/SharedLibrary.h"
#include "controls/ListModel.h"

#include <QMouseEvent>
#include <QStyle>
#include <algorithm>

namespace {

constexpr char kHidden[] = "99";

// The list control flips a check-box cell on any click in it. Here a row is selected to be
// moved, so only a click on the box itself flips it; a click on the heading selects the row,
// and a double click on it flips the tick once.
class HeadingClicks : public QObject {
public:
  explicit HeadingClicks(MyListbox* list) : QObject(list), list_(list) { list->viewport()->installEventFilter(this); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) {
      return QObject::eventFilter(watched, event);
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = list_->indexAt(mouse->position().toPoint());
    const int boxRight = list_->visualRect(index).left() + 2 + list_->style()->pixelMetric(QStyle::PM_IndicatorWidth);
    if (mouse->button() != Qt::LeftButton || !index.isValid() || mouse->position().x() < boxRight) {
      return QObject::eventFilter(watched, event);
    }
    list_->setFocus(Qt::MouseFocusReason);
    list_->SetListIndex(index.row());
    if (event->type() == QEvent::MouseButtonDblClick) emit list_->DoubleClick();
    return true;
  }

private:
  MyListbox* list_;
};

}  // namespace

void Preferences::ColumnList_Open(MyListbox* list, const QString& prefix, QPushButton* up, QPushButton* down) {
  list->SetColumnCount(1);
  list->SetHasHeading(false);
  list->SetSingleSelection(true);
  list->SetDefaultRowHeight(18);
  list->SetColumnType(0, ListModel::TypeCheckbox);
  list->SetColumnWidths(QStringLiteral("100%"));
  new HeadingClicks(list);
  LoadColumnHeadings(list, prefix);
  list->AddEnablerBinding(down);
  list->AddEnablerBinding(up);
  connect(up, &QPushButton::clicked, list, [list] { MoveRow(list, -1); });
  connect(down, &QPushButton::clicked, list, [list] { MoveRow(list, 1); });
  connect(list, &MyListbox::DoubleClick, list, [list] { ColumnList_DoubleClick(list); });
}

void Preferences::LoadColumnHeadings(MyListbox* list, const QString& prefix) {
  QStringList names;
  QStringList values;
  SharedLibrary::Pref->GetMultiple(prefix, names, values);
  // Sorted as (code, name) pairs: shown columns in display order, then the hidden ones by
  // name, letter case ignored first so that the order is alphabetical and stable.
  std::vector<std::pair<QString, QString>> columns;
  for (qsizetype i = 0; i < names.size(); ++i) columns.emplace_back(values.value(i), names[i]);
  std::sort(columns.begin(), columns.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    const int folded = a.second.compare(b.second, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a.second < b.second;
  });
  for (const auto& [code, name] : columns) {
    QString heading = name;
    heading.remove(heading.indexOf(prefix, 0, Qt::CaseInsensitive), prefix.size());
    const int row = list->AddRow(heading);
    list->SetCellCheck(row, 0, code != QLatin1String(kHidden));
  }
}

void Preferences::SaveColumnHeadings(MyListbox* list, const QString& prefix) {
  int position = 1;
  for (int row = 0; row < list->RowCount(); ++row) {
    QString code = QLatin1String(kHidden);
    if (list->CellCheck(row, 0)) code = QStringLiteral("%1").arg(position++, 2, 10, QLatin1Char('0'));
    SharedLibrary::Pref->UpdatePreference(prefix + list->Cell(row, 0), code);
  }
}

void Preferences::MoveRow(MyListbox* list, int by) {
  const int row = list->ListIndex();
  const int other = row + by;
  if (row < 0 || other < 0 || other >= list->RowCount()) return;
  const QString text = list->Cell(row, 0);
  const bool checked = list->CellCheck(row, 0);
  list->SetCell(row, 0, list->Cell(other, 0));
  list->SetCellCheck(row, 0, list->CellCheck(other, 0));
  list->SetCell(other, 0, text);
  list->SetCellCheck(other, 0, checked);
  list->SetListIndex(other);
}

void Preferences::ColumnList_DoubleClick(MyListbox* list) {
  if (list->SelCount() != 1) return;
  const int row = list->ListIndex();
  list->SetCellCheck(row, 0, !list->CellCheck(row, 0));
}
