#include "controls/IDHolderPopup.h"

namespace {
constexpr int kIdRole = Qt::UserRole + 1;
}

void IDHolderPopup::Add(const QString& text, int id) {
  AddRow(text);
  // Kept in the item itself, so removals cannot separate an identifier from its item.
  setItemData(count() - 1, id, kIdRole);
}

int IDHolderPopup::GetID(int index) const {
  const QVariant id = itemData(index, kIdRole);
  return id.isValid() ? id.toInt() : -1;
}
