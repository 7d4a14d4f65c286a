#pragma once
// A pop-up menu that keeps an integer record identifier beside every item, so a window lists
// records by name and reads back the chosen record's identifier.
#include "controls/MyPopupMenu.h"

class IDHolderPopup : public MyPopupMenu {
  Q_OBJECT
public:
  explicit IDHolderPopup(QWidget* parent = nullptr) : MyPopupMenu(parent) {}

  // Appends an item for the record id; the same id may stand beside several items.
  void Add(const QString& text, int id);
  // The identifier of an item; -1 for an index without one.
  int GetID(int index) const;
  void Remove(int index) { RemoveRow(index); }
};
