#pragma once
// The pop-up menu of the windows: a changed flag, the index selected before the latest
// change, and bound controls enabled exactly while an item is selected. Every change of the
// selected item, by the user or by code, raises Change once; adding items never selects one.
#include "controls/EnablerBindings.h"

#include <QComboBox>

class MyPopupMenu : public QComboBox {
  Q_OBJECT
public:
  explicit MyPopupMenu(QWidget* parent = nullptr);

  // The selected index as it stood after the latest change; while the window's Change
  // handler runs, still the index from before it.
  int PrevListIndex = 0;
  bool Changed = false;

  void AddEnablerBinding(QWidget* control) { enabledBinds_.Add(control); }

  // Items, in the toolkit's terms.
  int ListCount() const { return count(); }
  int ListIndex() const { return currentIndex(); }
  void SetListIndex(int index) { setCurrentIndex(index); }
  QString List(int index) const { return itemText(index); }
  QString Text() const { return currentText(); }
  // An item's text as the menu draws it: the tab that separates an item's parts ("Standard\t:\t40")
  // shows as one blank, so the parts stay together within the menu's width.
  QString ShownText(int index) const;
  // The item as the closed menu shows it in its field: whole when it fits; otherwise its
  // longest part that is no figure (the name) ends in "…", and its figures (an amount) stay whole.
  QString ClosedText(int index) const;
  // The width the closed menu has for its item's text.
  int FieldWidth() const;
  // Appends an item; the selection stays as it was (none in a new menu).
  void AddRow(const QString& text);
  // Removes an item; removing the selected item leaves none selected.
  void RemoveRow(int index);
  void DeleteAllRows() { clear(); }

signals:
  void Change();

protected:
  void paintEvent(QPaintEvent* event) override;
  virtual void Event_Change();
  // Raises Change to the window; a derived menu may do its own work around it.
  virtual void RaiseChange() { emit Change(); }

private:
  void PerformBindings();

  EnablerBindings enabledBinds_;
};
