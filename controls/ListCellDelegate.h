#pragma once
// Paints a list's cells the list's own way (row backgrounds, highlight, text colour, text
// sizes, icon, two-line cells) and hands the cell editor's focus, keys, text changes and
// commits to the list as its cell events.
#include <QStyledItemDelegate>

class MyListbox;

class ListCellDelegate : public QStyledItemDelegate {
public:
  explicit ListCellDelegate(MyListbox* list);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

  // Where the cell's text is drawn, in the list's viewport.
  QRect TextRect(const QRect& cell, const QModelIndex& index) const;
  // The text as drawn in a cell of that rectangle: a text too long for it ends in "…", unless
  // it is a figure (an amount, a date, a time), which is never cut: its column is widened.
  QString ShownText(const QRect& cell, const QModelIndex& index) const;
  // The room a cell's whole text needs, margins included.
  int NeededWidth(const QModelIndex& index) const;
  // The font the cell's text is drawn in, in a row of that height.
  QFont CellFont(const QModelIndex& index, int rowHeight) const;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  // Ends an open editor, keeping its text, so another cell can take the editor.
  void CommitAndClose(QWidget* editor);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The background the list paints itself, or an invalid colour when the style paints it.
  QColor OwnBackground(int row, bool selected) const;
  void PaintText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                 const QColor& background) const;

  int IconWidth(const QModelIndex& index) const;
  // The room about a cell's text that is not the text's.
  int Margins(const QModelIndex& index) const;

  MyListbox* list_;
};
