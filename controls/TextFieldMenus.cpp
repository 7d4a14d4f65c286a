/*
 * Connects a text field's undo and select-all to the application's shared Edit menu. Hook binds
 * the field's handlers to the menu items by name, and EnableItems updates the items from the
 * field's text. HandleUndoKey and IsCommandShortcut let a field sort out keys that are not plain
 * typing, and ReplaceUndo brings the context menu into line with the same undo.
 */
#include "controls/TextFieldMenus.h"

#include "controls/EditMenuHook.h"
#include "frame/MainMenu.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace TextFieldMenus {

void EnableItems(const QString& text, const QString& originalText) {
  if (text.compare(originalText, Qt::CaseInsensitive) != 0) {
    if (QAction* undo = MainMenu::Instance().EditUndo()) {
      undo->setEnabled(true);
      undo->setText(QStringLiteral("Undo Text Change"));
    }
  }
  if (QAction* selectAll = MainMenu::Instance().EditSelectAll()) {
    selectAll->setVisible(true);
    selectAll->setEnabled(true);
  }
}

EditMenuHook* Hook(QWidget* field, std::function<void()> undo, std::function<void()> selectAll,
                   std::function<void()> enable) {
  auto* hook = new EditMenuHook(field);
  hook->OnChoose(QStringLiteral("EditUndo"), std::move(undo));
  hook->OnChoose(QStringLiteral("EditSelectAll"), std::move(selectAll));
  hook->OnEnable(std::move(enable));
  return hook;
}

bool HandleUndoKey(EditMenuHook& hook, const QKeyEvent& event) {
  if (!event.matches(QKeySequence::Undo)) return false;
  hook.ChooseFromKeyboard(QStringLiteral("EditUndo"));
  return true;
}

bool IsCommandShortcut(const QKeyEvent& event) {
  // The Edit menu's text items act on the field itself.
  static const QStringList textEditing = {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"};
  // Holds a single key with its modifiers, so a menu shortcut made of several strokes does not
  // match.
  const QKeySequence typed(event.keyCombination());
  for (const MainMenu::Menu& menu : MainMenu::Instance().Menus()) {
    for (const MainMenu::Item* item : menu.items) {
      if (item->action && !item->action->shortcut().isEmpty() && item->action->shortcut() == typed &&
          !textEditing.contains(item->name)) {
        return true;
      }
    }
  }
  return false;
}

void ReplaceUndo(QMenu& menu, bool offered, std::function<void()> undo) {
  // The entries are found by object name, so translated captions do not matter. actions() returns
  // a list of its own, which removeAction does not disturb.
  for (QAction* action : menu.actions()) {
    if (action->objectName() == QStringLiteral("edit-redo")) {
      menu.removeAction(action);
    } else if (action->objectName() == QStringLiteral("edit-undo")) {
      // Drops the toolkit's own undo from the entry; otherwise one click would run both exchanges.
      action->disconnect();
      action->setEnabled(offered);
      QObject::connect(action, &QAction::triggered, &menu, std::move(undo));
    }
  }
}

}  // namespace TextFieldMenus
