#include "controls/MyPopupMenu.h"

MyPopupMenu::MyPopupMenu(QWidget* parent) : QComboBox(parent) {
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
