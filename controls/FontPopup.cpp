/*
 * Fills the menu with the installed fonts and keeps CurrentFont in step with the selection after
 * each load or change.
 */
#include "controls/FontPopup.h"

#include <QFontDatabase>

void FontPopup::Load(const QString& name) {
  const int before = currentIndex();
  int match = 0;
  {
    // The refill is one change of the menu, reported once below.
    const QSignalBlocker blocker(this);
    clear();
    addItem(QStringLiteral("System"));
    const QStringList families = QFontDatabase::families();
    for (int i = 0; i < families.size(); ++i) {
      addItem(families[i]);
      // "System" holds index 0, so families[2] is item 3.
      if (families[i].compare(name, Qt::CaseInsensitive) == 0) match = i + 1;
    }
    setCurrentIndex(match);
  }
  if (match != before) Event_Change();
  CurrentFont = currentText();
}

void FontPopup::RaiseChange() {
  CurrentFont = currentText();
  emit Change();
}

void FontPopup::showEvent(QShowEvent* event) {
  MyPopupMenu::showEvent(event);
  if (opened_) return;
  opened_ = true;
  // Selects "System"; Open follows, so its receivers can load another name afterwards.
  Load(QString());
  emit Open();
}
