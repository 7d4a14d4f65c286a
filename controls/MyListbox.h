#pragma once
// The list control of the windows: a multi-column list with type-ahead on column 0, its own
// row and cell painting, Copy and Select All from the Edit menu, Tab and Shift+Tab between
// cell editors, copying rows into another list, and two sets of bound controls (enabled
// while a row is selected, and while the list has rows).
//
// Events reach the window as signals; the two that answer whether a key was consumed are
// handler functions (an unset handler answers false). A selection change raises Change once,
// whether the user or code made it.
#include "controls/EnablerBindings.h"
#include "controls/ListModel.h"

#include <QColor>
#include <QImage>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

class EditMenuHook;
class ListCellDelegate;

class MyListbox : public QTableView {
  Q_OBJECT
  friend class ListCellDelegate;

public:
  explicit MyListbox(QWidget* parent = nullptr);
  ~MyListbox() override;

  // The selected-row index after the window's Change handler of the latest selection change
  // had returned; -1 once the list has opened.
  int PrevListIndex = 0;
  QImage CellIcon;  // drawn at the left of column 0 when set
  bool CalculateFontSize = false;
  bool UseCustomHighlight = false;
  bool UseCustomBackground = false;
  QColor HighlightColor{0, 0, 0};
  QColor BackgroundColor1{255, 255, 255};
  QColor BackgroundColor2{255, 255, 255};
  // True after the first selection change or cell action.
  bool Changed = false;
  // The list's text size in pixels; 0 for the font's own size.
  int TextSize = 0;

  // Window handlers of the events that answer whether a key was consumed.
  std::function<bool(const QString& key)> KeyDown;
  std::function<bool(int row, int column, const QString& key)> CellKeyDown;

  void AddEnablerBinding(QWidget* control) { enabledBinds_.Add(control); }
  void AddAltEnablerBinding(QWidget* control) { altEnabledBinds_.Add(control); }
  void ClearEnablerBindings();
  void SelectAll();
  void SelectNone();
  // Copies cells 0 to 3 of a row into the target unless the target has a row with the same
  // key in cell 3 (ignoring case); that row is then selected instead.
  void CopyRow(int row, MyListbox* target);

  // The list facilities the windows use.
  ListModel& Model() { return *model_; }
  const ListModel& Model() const { return *model_; }
  int RowCount() const { return model_->rowCount(); }
  int ColumnCount() const { return model_->columnCount(); }
  void SetColumnCount(int count) { model_->SetColumnCount(count); }
  QString Heading(int column) const { return model_->Heading(column); }
  // The heading shortened with "…" to the room its label has in the header (the sort arrow's
  // taken off): a heading is never cut at both ends or inside a letter.
  QString ShownHeading(int column) const;
  void SetHeading(int column, const QString& text) { model_->SetHeading(column, text); }
  int AddRow(const QString& firstCell);
  // Rows this many are measured for their columns' widths with the window answering now and
  // then: the whole search list of a large business held the window for most of a second, and
  // Generate Invoices' hundred thousand customers for a tenth.
  static constexpr int kRowsMeasuredBesideTheEventLoop = 16384;
  // Appends rows of cell texts (hidden cells too) in one step; many rows go in at once.
  void AddRows(const std::vector<QStringList>& rows);
  // The same from texts held per column: row i takes element i of each list, from `from` on
  // (at most count rows; all when negative).
  void AddRowsByColumn(const std::vector<const QStringList*>& columns, qsizetype from = 0, qsizetype count = -1);
  int LastIndex() const { return lastIndex_; }
  void RemoveRow(int row);
  // Removes every selected row in one pass; the others keep their order.
  void RemoveSelectedRows();
  void DeleteAllRows();
  // Puts rows made elsewhere in place of every row in one step; selected rows that still
  // exist stay selected. Answers the rows replaced, for the caller to free where it likes.
  std::vector<ListModel::Row> ReplaceRows(std::vector<ListModel::Row> rows);
  // The same with rows made as they are read (a list too long to hold).
  std::vector<ListModel::Row> ReplaceRowsWith(std::shared_ptr<ListModel::RowSource> source);
  // The rows' source was given count more rows at its end.
  void SourceRowsAdded(size_t count);
  QString Cell(int row, int column) const { return model_->Text(row, column); }
  void SetCell(int row, int column, const QString& text) { model_->SetCellText(row, column, text); }
  platform::Variant CellTag(int row, int column) const { return model_->CellAt(row, column).Extras().tag; }
  void SetCellTag(int row, int column, const platform::Variant& tag) { model_->SetCellTag(row, column, tag); }
  void SetCellBold(int row, int column, bool bold) { model_->SetCellBold(row, column, bold); }
  // A number the sort compares in place of the cell's text ("$1,000.00" sorts as 1000).
  void SetCellSortKey(int row, int column, const platform::Variant& key) { model_->SetCellSortKey(row, column, key); }
  void SetCellAlignment(int row, int column, int alignment) { model_->SetCellAlignment(row, column, alignment); }
  void SetColumnAlignment(int column, int alignment) { model_->SetColumnAlignment(column, alignment); }
  // A record a row stands for (a std::shared_ptr of any record type); it goes with its row.
  void SetRowObject(int row, std::any object) { model_->SetRowObject(row, std::move(object)); }
  template <class T>
  std::shared_ptr<T> RowObject(int row) const {
    const auto* held = std::any_cast<std::shared_ptr<T>>(&model_->RowObject(row));
    return held ? *held : nullptr;
  }
  void SetDefaultRowHeight(int height);
  // Where a cell's text is drawn, in the viewport; empty for an empty cell.
  QRect CellTextRect(int row, int column) const;
  // The cell's text as it is drawn (shortened to its room), and the font it is drawn in.
  QString CellShownText(int row, int column) const;
  QFont CellShownFont(int row, int column) const;
  int EffectiveTextSize() const;

  // The lowest selected row, or -1; assigning selects that one row (-1 selects none).
  int ListIndex() const;
  void SetListIndex(int row);
  int SelCount() const;
  bool Selected(int row) const;
  void SetSelected(int row, bool selected);
  // Opens the cell editor on a cell, with the focus in it.
  void EditCell(int row, int column);
  // A single click in an editable text cell edits it in place; by default a click selects the
  // row and a click on the row already selected edits.
  void SetEditOnFirstClick(bool on) { editOnFirstClick_ = on; }
  // Ends an open cell editor keeping its text (before a save, a sort or any other action).
  void CommitEdit();
  bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
  // The text of the cell as the user sees it: its open editor's while one is open (the
  // editor's text reaches the cell only when editing ends), else the cell's own.
  QString CellEditText(int row, int column) const;

  // Column types (ListModel::CellType) and per-cell overrides: a click on an editable cell of
  // the selected row, or Return, opens its editor; a click on a check-box cell toggles it.
  void SetColumnType(int column, int type) { model_->SetColumnType(column, type); }
  void SetCellType(int row, int column, int type) { model_->SetCellType(row, column, type); }
  int CellType(int row, int column) const { return model_->CellType(row, column); }
  bool CellCheck(int row, int column) const { return model_->CellAt(row, column).Extras().checked; }
  // A change of the value, by click or by code, raises CellAction once.
  void SetCellCheck(int row, int column, bool checked);
  void SetCellItalic(int row, int column, bool italic) { model_->SetCellItalic(row, column, italic); }
  // Pixels added to the aligned text's left edge.
  void SetColumnAlignmentOffset(int column, int offset) { model_->SetColumnAlignmentOffset(column, offset); }
  void SetCellAlignmentOffset(int row, int column, int offset) { model_->SetCellAlignmentOffset(row, column, offset); }

  // The column widths as text ("60%,40%", "1*,2*,60"; see ListColumnWidths); kept while the
  // list resizes. Read back as shares of the current widths.
  void SetColumnWidths(const QString& text);
  QString ColumnWidths() const;
  void SetHasHeading(bool shown);
  bool HasHeading() const;
  void SetColumnsResizable(bool resizable);
  // One row at most selected, or several.
  void SetSingleSelection(bool single);

signals:
  void Change();
  void Open();
  void DoubleClick();
  void CellGotFocus(int row, int column);
  void CellAction(int row, int column);
  void CellTextChange(int row, int column);
  void CellLostFocus(int row, int column);
  void GotFocus();
  void ContextMenu(const QPoint& position);  // in the viewport's coordinates
  void MouseExit();
  // The list's window is closing.
  void Close();

protected:
  // The list's handlers of the toolkit's notifications.
  virtual void Event_Open();
  virtual void Event_Change();
  virtual bool Event_KeyDown(const QString& key);
  virtual bool Event_CellKeyDown(int row, int column, const QString& key, bool shift);
  virtual void Event_CellGotFocus(int row, int column, QWidget* editor);
  virtual void Event_CellLostFocus(int row, int column);
  virtual void Event_CellTextChange(int row, int column);
  virtual void Event_CellAction(int row, int column);
  virtual void Event_EnableMenuItems();
  virtual bool _EditCopy_Action();
  virtual bool _EditSelectAll_Action();

  // Code that changes the selection in several steps runs inside one of these: the window
  // then hears of the change once, at the end, and only when the selection differs.
  class SelectionBatch {
  public:
    explicit SelectionBatch(MyListbox& list);
    ~SelectionBatch() noexcept(false);
    SelectionBatch(const SelectionBatch&) = delete;
    SelectionBatch& operator=(const SelectionBatch&) = delete;

  private:
    MyListbox& list_;
    std::vector<int> before_;
    bool outermost_;
  };

  void keyboardSearch(const QString&) override {}  // type-ahead replaces the view's own search
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

private:
  std::vector<ListModel::Row> Replacing(const std::function<std::vector<ListModel::Row>()>& replace);
  void PerformBindings();
  void ApplyColumnWidths();
  // Lays the widths text over the viewport as it is now, as yet unfitted.
  void LayOutColumns();
  // Widens a column whose figures (amounts, dates) do not fit, taking the room from the
  // widest column of names, which then end in "…"; soon after the rows change. The widest
  // texts of each column are kept, so that only rows added or changed since are measured.
  void FitFigureColumns();
  void FitFigureColumnsSoon();
  void RowsChanged(int first, int last);
  // False when the rows changed while a long range let the window answer; what changed is
  // measured again by the fitting that change asked for.
  bool MeasureRows(int first, int last);
  void ReleaseRowSections(int rowsBefore);
  // Keeps the row heading out of the rows' reorders: its sections are all alike (one height,
  // none hidden, the heading itself hidden), so a sort moves none of them, and its walk over
  // every section (a million in a search list) held the window at the end of each sort.
  void KeepRowHeadingOutOfReorders();
  struct ColumnNeed {
    int figures = 0;              // the widest figure, margins included
    int names = 0;                // the widest other text
    qsizetype longestFigure = 0;  // in characters, so that shorter figures need no measuring
  };
  // Widens the column's figure need by the widest of those rows' figures.
  void MeasureFigures(int column, const std::vector<int>& rows);
  bool EditSelectedRowOnReturn();
  void TypeAhead(const QString& key);
  void SelectionChangedByView();
  std::vector<int> SelectedRows() const;
  QString RowText(int row) const;

  ListModel* model_;
  ListCellDelegate* delegate_;
  EditMenuHook* menuHook_;
  EnablerBindings enabledBinds_;
  EnablerBindings altEnabledBinds_;
  double LastKeySeconds = 0;
  QString LastKeysTyped;
  int lastIndex_ = -1;
  int batchDepth_ = 0;
  bool opened_ = false;
  bool editOnFirstClick_ = false;
  QString widthsText_;
  bool applyingWidths_ = false;
  bool fitPending_ = false;
  std::vector<ColumnNeed> needs_;
  bool measureAll_ = true;
  int dirtyFirst_ = -1, dirtyLast_ = -1;  // rows added or changed since the last measuring
  quint64 rowChanges_ = 0;                // counts the changes that ask for measuring
  bool measuring_ = false;                // a long measuring lets the event loop run
  bool fitAgain_ = false;                 // a fitting asked for while measuring
};
