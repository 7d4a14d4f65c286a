/*
 * Runs a table list whose rows are selected whole, on top of a ListModel and a ListCellDelegate.
 * Selection changes, made by the user or by code, come together in Event_Change, which raises
 * Change and then refreshes the bound controls. Methods that touch the selection hold a
 * SelectionBatch, so the window hears once, at the end, and only if the set of selected rows
 * differs. Keys go first to the Edit menu's commands, then to type-ahead and the window's handler,
 * then to the view. Replacing or deleting rows also gives back the row heading's memory once a
 * long list is empty.
 */
#include "controls/MyListbox.h"

#include "frame/Elision.h"

#include "app/SharedLibrary.h"
#include "controls/EditMenuHook.h"
#include "controls/KeyText.h"
#include "controls/ListCellDelegate.h"
#include "platform/Clock.h"
#include "platform/KeyboardState.h"
#include "frame/MainMenu.h"
#include "frame/MyWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QLineEdit>
#include <algorithm>
#include <iterator>
#include <exception>

MyListbox::MyListbox(QWidget* parent)
    : QTableView(parent), model_(new ListModel(this)), delegate_(new ListCellDelegate(this)),
      menuHook_(new EditMenuHook(this)) {
  setModel(model_);
  setItemDelegate(delegate_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab in the list itself goes on to the next control; inside an open cell, Event_CellKeyDown
  // moves the edit from cell to cell.
  setTabKeyNavigation(false);
  setShowGrid(false);
  setWordWrap(false);
  verticalHeader()->hide();
  KeepRowHeadingOutOfReorders();
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(true);

  // setModel gives the view a new selection model, so this connection has to come after it; a
  // later setModel would leave it on the old one.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &MyListbox::SelectionChangedByView);
  // Widths given before the columns exist apply to them as they come and go.
  connect(model_, &QAbstractItemModel::columnsInserted, this, &MyListbox::ApplyColumnWidths);
  connect(model_, &QAbstractItemModel::columnsRemoved, this, &MyListbox::ApplyColumnWidths);
  connect(model_, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { RowsChanged(first, last); });
  connect(model_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to) { RowsChanged(from.row(), to.row()); });
  // A change of the whole table counts as a row change too, so rowChanges_ moves on here just as
  // it does when rows are removed.
  const auto measureAll = [this] {
    measureAll_ = true;
    ++rowChanges_;
    FitFigureColumnsSoon();
  };
  connect(model_, &QAbstractItemModel::modelReset, this, measureAll);
  // Rows that go need no measuring, but a long measuring under way must not read past the end.
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { ++rowChanges_; });
  connect(model_, &QAbstractItemModel::columnsInserted, this, measureAll);
  connect(model_, &QAbstractItemModel::columnsRemoved, this, measureAll);
  connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &MyListbox::FitFigureColumnsSoon);
  model_->HeadingShown = [this](int column) { return ShownHeading(column); };
  // The viewport narrows after the list's own resize (its frame, a vertical scroll bar coming
  // or going); the columns follow, so they never reach past it. Columns the user widened keep
  // their widths until the viewport itself changes.
  connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
    if (!applyingWidths_ && viewport()->width() != property("widthsViewport").toInt()) ApplyColumnWidths();
  });
  connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit DoubleClick(); });
  // An open editor keeps its text when a header press sorts the rows.
  connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this] { CommitEdit(); });
  // Once widths have been given, a section resized by dragging updates the remembered text to
  // match. Resizes made while applyingWidths_ is set are the list's own and must not overwrite it;
  // a list without given widths stays without them.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    if (!applyingWidths_ && !widthsText_.isEmpty()) widthsText_ = ColumnWidths();
  });

  menuHook_->OnChoose(QStringLiteral("EditCopy"), [this] { _EditCopy_Action(); });
  menuHook_->OnChoose(QStringLiteral("EditSelectAll"), [this] { _EditSelectAll_Action(); });
  menuHook_->OnEnable([this] { Event_EnableMenuItems(); });
  Changed = false;
}

MyListbox::~MyListbox() = default;

// ---- selection -------------------------------------------------------------------------

MyListbox::SelectionBatch::SelectionBatch(MyListbox& list) : list_(list), outermost_(list.batchDepth_ == 0) {
  // Only the outermost batch remembers the selection. A nested one, as when CopyRow's SetListIndex
  // is called inside another batch, merely deepens the count and reports nothing itself.
  if (outermost_) before_ = list.SelectedRows();
  ++list.batchDepth_;
}

// The window's Change handler runs from here and may throw, hence noexcept(false). While another
// exception is unwinding the report is left out, as a second one escaping would end the program.
// The depth goes down first, so that selection changes the handler makes are reported in their own
// right. A selection cleared and then set back to the same rows raises nothing.
MyListbox::SelectionBatch::~SelectionBatch() noexcept(false) {
  --list_.batchDepth_;
  if (!outermost_ || std::uncaught_exceptions() > 0) return;
  if (list_.SelectedRows() != before_) list_.Event_Change();
}

// The ranges come in no fixed order and may touch the same row more than once, so rows are sorted
// and made unique: ranges 5 to 6 and 2 to 3 give 2, 3, 5, 6. RemoveSelectedRows and the comparison
// in SelectionBatch depend on that order.
std::vector<int> MyListbox::SelectedRows() const {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// Inside a batch the view's reports are swallowed; the outermost batch makes the one report when
// it ends.
void MyListbox::SelectionChangedByView() {
  if (batchDepth_ == 0) Event_Change();
}

// The topmost selected row, or -1 with no selection. It can differ from the view's current row,
// which may be unselected or lie further down.
int MyListbox::ListIndex() const {
  int lowest = -1;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    if (lowest < 0 || range.top() < lowest) lowest = range.top();
  }
  return lowest;
}

// A row outside the list, such as -1, clears the selection. Otherwise the row becomes both current
// and the only one selected, and selecting it again when it already stands alone raises no Change.
void MyListbox::SetListIndex(int row) {
  SelectionBatch batch(*this);
  if (row < 0 || row >= RowCount()) {
    selectionModel()->clearSelection();
    return;
  }
  const QModelIndex index = model_->index(row, 0);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
}

int MyListbox::SelCount() const { return int(SelectedRows().size()); }

bool MyListbox::Selected(int row) const { return selectionModel()->isRowSelected(row, {}); }

void MyListbox::SetSelected(int row, bool selected) {
  if (row < 0 || row >= RowCount()) return;
  SelectionBatch batch(*this);
  selectionModel()->select(model_->index(row, 0), (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                      QItemSelectionModel::Rows);
}

void MyListbox::SelectAll() {
  const int rows = RowCount();
  if (rows == 0) return;
  SelectionBatch batch(*this);
  // One range over column 0, widened to whole rows by the Rows flag, spares a selection call per
  // row. The empty list has returned already, since it has no first or last index to span.
  selectionModel()->select(QItemSelection(model_->index(0, 0), model_->index(rows - 1, 0)),
                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void MyListbox::SelectNone() {
  SelectionBatch batch(*this);
  selectionModel()->clearSelection();
}

// ---- rows and cells --------------------------------------------------------------------

int MyListbox::AddRow(const QString& firstCell) {
  lastIndex_ = model_->AddRow(firstCell);
  return lastIndex_;
}

void MyListbox::AddRows(const std::vector<QStringList>& rows) {
  if (rows.empty()) return;
  model_->AddRows(rows);
  lastIndex_ = RowCount() - 1;
}

void MyListbox::AddRowsByColumn(const std::vector<const QStringList*>& columns, qsizetype from, qsizetype count) {
  // Only the first column is tested: if it is empty nothing is added and lastIndex_ keeps its
  // value, whatever the other columns hold.
  if (columns.empty() || columns.front()->isEmpty()) return;
  model_->AddRowsByColumn(columns, from, count);
  lastIndex_ = RowCount() - 1;
}

void MyListbox::SourceRowsAdded(size_t count) {
  model_->SourceRowsAdded(count);
  lastIndex_ = RowCount() - 1;
}

// The selection wanted afterwards is worked out before the row goes, with rows below it moved up
// by one: with 2, 5 and 7 selected, removing 5 keeps 2 and 6. Since the batch compares row
// numbers, a selected row that merely moves up also raises Change.
void MyListbox::RemoveRow(int row) {
  SelectionBatch batch(*this);
  std::vector<int> kept;
  for (int selected : SelectedRows()) {
    if (selected != row) kept.push_back(selected > row ? selected - 1 : selected);
  }
  // A single-selection view would hand the removed current row's selection to a neighbour;
  // here the selection goes with its row, so the window hears that nothing is selected.
  if (const QModelIndex current = currentIndex(); current.isValid() && current.row() == row) {
    // NoUpdate drops the current row without touching the selection.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
  model_->RemoveRow(row);
  // The other selected rows stay selected, and no row is selected in place of the removed one.
  if (SelectedRows() != kept) {
    selectionModel()->clearSelection();
    for (int selected : kept) {
      selectionModel()->select(model_->index(selected, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
}

void MyListbox::RemoveSelectedRows() {
  SelectionBatch batch(*this);
  const std::vector<int> rows = SelectedRows();
  // Contiguous runs from the end, so the indexes of the runs still to go stay valid.
  for (auto last = rows.rbegin(); last != rows.rend();) {
    // From last, first walks up while the rows are neighbours. With 2, 3, 4 and 8 selected, the
    // first pass removes one row at 8 and the second removes three rows from 2.
    auto first = last;
    while (std::next(first) != rows.rend() && *std::next(first) == *first - 1) ++first;
    model_->RemoveRows(*first, *last - *first + 1);
    last = std::next(first);
  }
}

void MyListbox::DeleteAllRows() {
  const int before = RowCount();
  {
    // The inner block ends the batch, and so runs the window's Change handler, before the row
    // heading is replaced. If that handler fills the list again, ReleaseRowSections finds rows and
    // leaves the heading alone. The old count is taken beforehand because it is gone by then.
    SelectionBatch batch(*this);
    model_->RemoveAllRows();
    lastIndex_ = -1;
  }
  ReleaseRowSections(before);
}

void MyListbox::ReleaseRowSections(int rowsBefore) {
  // The row heading keeps room for as many rows as the list ever held (32 MB after a search
  // list of two million rows); a new one, set up alike, gives it back once a long list is gone.
  if (rowsBefore < kRowsMeasuredBesideTheEventLoop || RowCount() > 0) return;
  const QHeaderView* old = verticalHeader();
  auto* fresh = new QHeaderView(Qt::Vertical, this);
  fresh->setMinimumSectionSize(old->minimumSectionSize());
  fresh->setSectionResizeMode(QHeaderView::Fixed);
  fresh->setDefaultSectionSize(old->defaultSectionSize());
  // isHidden is asked rather than isVisible, because a heading in a list not yet on screen is not
  // visible even when nobody has hidden it.
  fresh->setVisible(!old->isHidden());
  setVerticalHeader(fresh);  // the view deletes the old heading
  // The view connects the new heading to the model when it takes it over, so the layout signals
  // have to be cut again, after setVerticalHeader.
  KeepRowHeadingOutOfReorders();
}

// Cuts the row heading's own slots from the model's layout signals, so that a reorder of the rows
// does not make it go through its sections. The view's connections stay. It acts on the heading in
// place at the time, so it is needed once for each new one.
void MyListbox::KeepRowHeadingOutOfReorders() {
  disconnect(model_, &QAbstractItemModel::layoutAboutToBeChanged, verticalHeader(), nullptr);
  disconnect(model_, &QAbstractItemModel::layoutChanged, verticalHeader(), nullptr);
}

std::vector<ListModel::Row> MyListbox::ReplaceRows(std::vector<ListModel::Row> rows) {
  return Replacing([&] { return model_->ReplaceRows(std::move(rows)); });
}

std::vector<ListModel::Row> MyListbox::ReplaceRowsWith(std::shared_ptr<ListModel::RowSource> source) {
  return Replacing([&] { return model_->ReplaceRowsWith(std::move(source)); });
}

std::vector<ListModel::Row> MyListbox::Replacing(const std::function<std::vector<ListModel::Row>()>& replace) {
  const int before = RowCount();
  // Declared before the batch, so it runs after it: the selection is restored, Change is raised,
  // and only then may the heading be replaced. It also runs if replace throws.
  const auto release = qScopeGuard([this, before] { ReleaseRowSections(before); });
  SelectionBatch batch(*this);
  const std::vector<int> selected = SelectedRows();
  const int current = currentIndex().row();
  std::vector<ListModel::Row> replaced = replace();
  lastIndex_ = RowCount() - 1;
  // Selection is carried over by position, not by content: with 2 and 5 selected and four new
  // rows, 2 stays selected and 5 is dropped, which raises Change. If the same positions stay
  // selected there is no Change, even though the rows there may now say something else.
  for (int row : selected) {
    if (row < RowCount()) selectionModel()->select(model_->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  if (current >= 0 && current < RowCount()) selectionModel()->setCurrentIndex(model_->index(current, 0), QItemSelectionModel::NoUpdate);
  return replaced;
}

void MyListbox::SetDefaultRowHeight(int height) {
  // The minimum goes down to 1 so that the style's smallest section size does not stand in the way
  // of low rows; Fixed keeps them from being dragged to another height.
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(height);
}

int MyListbox::EffectiveTextSize() const {
  // QFontInfo gives the pixel size really in use; the font's own pixelSize is -1 when it was sized
  // in points.
  return TextSize > 0 ? TextSize : QFontInfo(font()).pixelSize();
}

QString MyListbox::RowText(int row) const {
  QStringList cells;
  for (int column = 0; column < ColumnCount(); ++column) cells << Cell(row, column);
  return cells.join(QChar(9));
}

void MyListbox::EditCell(int row, int column) {
  const QModelIndex index = model_->index(row, column);
  if (!index.isValid()) return;
  setCurrentIndex(index);
  // AllEditTriggers forces the edit past the NoEditTriggers set in the constructor, which keeps
  // clicks and keys from opening a cell. The model must still mark the cell as editable.
  edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

// ---- bindings and rows between lists -----------------------------------------------------

void MyListbox::PerformBindings() {
  // The first group needs a selected row, the alternative group only a list that is not empty, so
  // rows without a selection enable just the second.
  enabledBinds_.Apply(SelCount() >= 1 && ListIndex() != -1 && RowCount() >= 1);
  altEnabledBinds_.Apply(RowCount() > 0);
}

void MyListbox::ClearEnablerBindings() {
  enabledBinds_.Clear();
  altEnabledBinds_.Clear();
}

// Column 3 identifies a row, compared without regard to case. If the target already holds it, that
// row is selected instead of a second one being added; the search runs to the end, so of matches
// at 1 and 4, row 4 is taken. A new row gets columns 0 to 3 only, and the target's selection stays
// as it was.
void MyListbox::CopyRow(int row, MyListbox* target) {
  if (!target) return;
  const QString key = Cell(row, 3);
  int found = -1;
  for (int i = 0; i < target->RowCount(); ++i) {
    if (target->Cell(i, 3).compare(key, Qt::CaseInsensitive) == 0) found = i;
  }
  if (found < 0) {
    const int added = target->AddRow(QString());
    for (int column = 0; column <= 3; ++column) target->SetCell(added, column, Cell(row, column));
  } else {
    target->SetListIndex(found);
  }
  target->PerformBindings();
}

// ---- the toolkit's notifications ----------------------------------------------------------

void MyListbox::showEvent(QShowEvent* event) {
  QTableView::showEvent(event);
  if (opened_) return;
  // Set before Event_Open, so that a handler which hides and shows the list does not open it
  // twice. Later showings do not open it again.
  opened_ = true;
  Event_Open();
}

void MyListbox::Event_Open() {
  PrevListIndex = -1;
  LastKeySeconds = 0;
  LastKeysTyped.clear();
  // A list nobody has headed yet gets a blank first heading rather than the view's row
  // number. A list opens at its first showing, after its window's set-up may have headed it;
  // that heading stays.
  if (Heading(0).isEmpty()) SetHeading(0, QStringLiteral(" "));
  emit Open();
  PerformBindings();
}

void MyListbox::Event_Change() {
  // While the handlers run, PrevListIndex still holds the row of the change before, and
  // ListIndex() the new one. Changed is set last, so a handler that clears it finds it set again
  // afterwards.
  emit Change();
  PerformBindings();
  PrevListIndex = ListIndex();
  Changed = true;
}

// Keys less than a second apart build up one prefix, and the first row whose first cell starts
// with it is selected. "s" at 10.0 and "m" at 10.4 look for "sm"; "i" at 11.5, 1.1 seconds later,
// starts afresh with "i". The pause is measured from the latest key, not the first. With no match
// the selection stays. Keys typed with the command key held are left out.
void MyListbox::TypeAhead(const QString& key) {
  if (platform::KeyboardState::Current().CommandKey()) return;
  const double now = platform::Clock::Current().Now().toMSecsSinceEpoch() / 1000.0;
  if (LastKeySeconds == 0 || now - LastKeySeconds >= 1.0) {
    LastKeysTyped = key;
  } else {
    LastKeysTyped += key;
  }
  LastKeySeconds = now;
  const int length = int(LastKeysTyped.size());
  // Rows made as they are read are looked for by their source, which needs not make them all.
  if (model_->MadeWhenRead()) {
    // Held: the window may answer while the source looks, and replace the rows meanwhile.
    const std::shared_ptr<ListModel::RowSource> source = model_->Source();
    // An answer without a value lets the row-by-row search below run; a negative one means no row
    // matches and ends the search. A row found is selected only if the model still has the same
    // source, as its number would mean nothing in another.
    if (const std::optional<int> found = source->FirstStartingWith(0, LastKeysTyped, model_->ShownPlaces())) {
      if (*found >= 0 && model_->Source() == source) SetListIndex(*found);
      return;
    }
  }
  for (int row = 0; row < RowCount(); ++row) {
    if (Cell(row, 0).left(length).compare(LastKeysTyped, Qt::CaseInsensitive) == 0) {
      SetListIndex(row);
      return;
    }
  }
}

bool MyListbox::Event_KeyDown(const QString& key) {
  // Type-ahead comes first, so the window's handler sees the selection already moved, and
  // consuming the key does not undo that.
  TypeAhead(key);
  return KeyDown && KeyDown(key);
}

bool MyListbox::event(QEvent* event) {
  if (event->type() == MyWindow::ClosingEventType()) emit Close();
  // Copy and Select All typed in the list go through the Edit menu, not the view's own copy.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
      // Accepting the override makes the toolkit deliver the key as an ordinary press instead of
      // triggering a shortcut; keyPressEvent then hands it to the menu hook.
      event->accept();
      return true;
    }
  }
  return QTableView::event(event);
}

void MyListbox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    menuHook_->ChooseFromKeyboard(QStringLiteral("EditCopy"));
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    menuHook_->ChooseFromKeyboard(QStringLiteral("EditSelectAll"));
    return;
  }
  const QString key = KeyText(*event);
  if (!key.isEmpty() && Event_KeyDown(key)) return;
  // Reached only when the window's handler did not consume the key; if no edit starts, Return goes
  // on to the view like other keys.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && EditSelectedRowOnReturn()) return;
  QTableView::keyPressEvent(event);
}

// Tab goes through the cells row by row. With three rows of four columns, Tab in row 0, column 3
// opens row 1, column 0, and Shift+Tab there goes back. At the first cell backwards and the last
// cell forwards toRow stays -1: the editor stays open and the key is still consumed.
bool MyListbox::Event_CellKeyDown(int row, int column, const QString& key, bool shift) {
  const QChar code = key.isEmpty() ? QChar() : key.at(0);
  if (code.unicode() == 9) {
    int toRow = -1;
    int toColumn = -1;
    const int columns = ColumnCount();
    if (shift) {
      if (column == 0 && row > 0) {
        toRow = row - 1;
        toColumn = columns - 1;
      } else if (column > 0) {
        toRow = row;
        toColumn = column - 1;
      }
    } else if (column < columns - 1) {
      toRow = row;
      toColumn = column + 1;
    } else if (row < RowCount() - 1) {
      toRow = row + 1;
      toColumn = 0;
    }
    if (toRow >= 0) {
      // The open editor has to go first, since the view starts no second edit while one is under
      // way.
      if (QWidget* editor = indexWidget(model_->index(row, column))) delegate_->CommitAndClose(editor);
      EditCell(toRow, toColumn);
    }
    return true;
  }
  if (code.unicode() == 3) return true;
  return CellKeyDown && CellKeyDown(row, column, key);
}

void MyListbox::Event_CellGotFocus(int row, int column, QWidget* editor) {
  // The whole text is selected so that typing replaces it; editors that are not line edits are
  // left as they open.
  if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setSelection(0, int(line->text().size()));
  emit CellGotFocus(row, column);
  PerformBindings();
}

// While a cell is being edited, its editor holds text the model does not have yet, so that text is
// preferred; without an open line edit the cell's stored text is returned.
QString MyListbox::CellEditText(int row, int column) const {
  if (const auto* editor = qobject_cast<QLineEdit*>(indexWidget(model_->index(row, column)))) return editor->text();
  return Cell(row, column);
}

void MyListbox::Event_CellLostFocus(int row, int column) {
  emit CellLostFocus(row, column);
  PerformBindings();
}

void MyListbox::Event_CellTextChange(int row, int column) {
  emit CellTextChange(row, column);
  PerformBindings();
}

void MyListbox::Event_CellAction(int row, int column) {
  emit CellAction(row, column);
  // Typing in a cell raises CellTextChange without setting Changed; the cell's action sets it,
  // after the window's handler has run.
  Changed = true;
}

void MyListbox::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  viewport()->update();
}

// ---- Edit menu -------------------------------------------------------------------------

void MyListbox::Event_EnableMenuItems() {
  if (QAction* selectAll = MainMenu::Instance().EditSelectAll()) {
    selectAll->setVisible(true);
    selectAll->setEnabled(true);
  }
  // The menu bar turns Copy on for every focused widget; a list offers it only with a
  // selection to copy.
  if (QAction* copy = MainMenu::Instance().EditCopy()) copy->setEnabled(SelCount() > 0);
}

bool MyListbox::_EditCopy_Action() {
  QStringList lines;
  // Lines run from top to bottom whatever order the rows were selected in, with the cells of a row
  // separated by tabs.
  for (int row : SelectedRows()) lines << RowText(row);
  QApplication::clipboard()->setText(lines.join(SharedLibrary::EndOfLine));
  return false;
}

bool MyListbox::_EditSelectAll_Action() {
  SelectAll();
  return false;
}

// Builds the same style option the header would draw with, to learn how much room the label really
// has. An empty heading, or one whose section has no width, is returned unmeasured.
QString MyListbox::ShownHeading(int column) const {
  const QString text = Heading(column);
  const QHeaderView* header = horizontalHeader();
  if (text.isEmpty() || !header || header->sectionSize(column) <= 0) return text;
  QStyleOptionHeader option;
  option.initFrom(header);
  // A header not laid out yet may have no height; the font's height then stands in, so the style
  // gets a usable rectangle.
  option.rect = QRect(0, 0, header->sectionSize(column), std::max(header->height(), header->fontMetrics().height()));
  option.section = column;
  option.text = text;
  option.orientation = Qt::Horizontal;
  if (header->isSortIndicatorShown() && header->sortIndicatorSection() == column) {
    // Ascending is paired with SortDown, as the header view itself does. The indicator must be set
    // before measuring, or a heading beside the arrow would be given too much room.
    option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                              : QStyleOptionHeader::SortUp;
  }
  // The style's own label rectangle: the margins and the sort arrow are taken off it.
  const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
  const int room = label.width();
  // With 60 pixels of room a heading 58 wide is returned whole and one 72 wide is shortened. In a
  // very narrow section the margins can leave less than nothing, which counts as 0.
  if (header->fontMetrics().horizontalAdvance(text) <= room) return text;
  return Elision::Shorten(header->fontMetrics(), text, std::max(room, 0));
}

