// The keyboard's routes to the small command buttons under the lists. The buttons never take
// the keyboard themselves, so that a click on one leaves it in the list the person works in;
// without these routes adding, editing and deleting a record needed the mouse. Each button's
// tip names its key.
#include "windows/viewer/Viewer.h"

#include "controls/CustomerList.h"
#include "controls/EntryList.h"
#include "controls/ProjectList.h"
#include "frame/MainMenu.h"

#include <QAction>
#include <QPushButton>

namespace {

// The button's tip with its key, as the menus write keys on this platform.
void NameTheKey(QPushButton* button, const QString& key) {
  button->setToolTip(QStringLiteral("%1 (%2)").arg(button->toolTip(), key));
}

QString KeyOfMenuItem(const char* item) {
  QAction* action = MainMenu::Instance().FindItem(QString::fromLatin1(item));
  return action ? action->shortcut().toString(QKeySequence::NativeText) : QString();
}

// Presses the button as a click would, and only when a click could.
bool Press(QPushButton* button) {
  if (!button->isEnabled() || !button->isVisible()) return false;
  button->click();
  return true;
}

}  // namespace

void Viewer::ConnectKeys() {
  // Adding: the two with menu items keep theirs; the others get keys of the same kind.
  btnNewCustomer_->setShortcut(MainMenu::ToKeySequence(QStringLiteral("Cmd+Option+C")));
  btnPaymentReceived_->setShortcut(MainMenu::ToKeySequence(QStringLiteral("Cmd+Option+R")));
  for (QPushButton* button : {btnNewCustomer_, btnPaymentReceived_}) {
    button->setShortcutAutoRepeat(false);
    NameTheKey(button, button->shortcut().toString(QKeySequence::NativeText));
  }
  NameTheKey(btnNewProject_, KeyOfMenuItem("FileNewProject"));
  NameTheKey(btnNewEntry_, KeyOfMenuItem("FileNewEntry"));

  // Editing and deleting: Return and Delete in the list that shows the record, as in a file list.
  const auto route = [](MyListbox* list, QPushButton* edit, QPushButton* remove) {
    NameTheKey(edit, QStringLiteral("Return in the list"));
    NameTheKey(remove, QStringLiteral("Delete in the list"));
    list->KeyDown = [edit, remove](const QString& key) {
      const char16_t code = key.isEmpty() ? 0 : key.at(0).unicode();
      if (code == 13 || code == 3) return Press(edit);
      if (code == 127 || code == 8) return Press(remove);
      return false;
    };
  };
  route(lstCustomers_, btnEditCustomer_, btnDeleteCustomer_);
  route(lstProjects_, btnEditProject_, btnDeleteProject_);
  route(lstEntries_, btnEditEntry_, btnDeleteEntry_);
}
