/*
 * Leads selection changes through Event_Change, whether the combo box signals them or RemoveRow,
 * which mutes that signal, calls it directly. Painting fits the selected item to the field of the
 * closed menu, while the open list draws through the delegate. Both work on a copy of the text, so
 * the stored item keeps the tabs that mark its parts.
 */
#include "controls/MyPopupMenu.h"

#include "frame/Elision.h"

#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

// Draws the open menu's items as ShownText does.
class ItemDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->text.replace(u'\t', u' ');
  }
};

}  // namespace

MyPopupMenu::MyPopupMenu(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new ItemDelegate(this));
  connect(this, &QComboBox::currentIndexChanged, this, [this] { Event_Change(); });
  Changed = false;
}

void MyPopupMenu::AddRow(const QString& text) {
  const int selected = currentIndex();
  const QSignalBlocker blocker(this);
  addItem(text);
  // The combo box selects the first item put into an empty menu; a menu here starts empty.
  if (currentIndex() != selected) setCurrentIndex(selected);
}

void MyPopupMenu::RemoveRow(int index) {
  if (index < 0 || index >= count()) return;
  const bool wasSelected = index == currentIndex();
  {
    // Removing the selected item makes the combo box pick a neighbour; the blocker hides that step
    // and the reset to -1. It must end with this block, as it would also mute the Change raised
    // below.
    const QSignalBlocker blocker(this);
    removeItem(index);
    if (wasSelected) setCurrentIndex(-1);
  }
  if (wasSelected) Event_Change();
}

void MyPopupMenu::Event_Change() {
  Changed = true;
  RaiseChange();
  PerformBindings();
  PrevListIndex = currentIndex();
}

void MyPopupMenu::PerformBindings() { enabledBinds_.Apply(currentIndex() != -1); }

QString MyPopupMenu::ShownText(int index) const { return itemText(index).replace(u'\t', u' '); }

int MyPopupMenu::FieldWidth() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width();
}

QString MyPopupMenu::ClosedText(int index) const {
  // An item "Standard\t:\t40" goes in as three parts, "Standard", ":" and "40", so one can be
  // shortened alone.
  return Elision::FitParts(QFontMetrics(font()), itemText(index).split(u'\t'), FieldWidth() - Elision::kSlack);
}

void MyPopupMenu::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  if (!isEditable()) option.currentText = ClosedText(currentIndex());
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  if (!isEditable()) painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
