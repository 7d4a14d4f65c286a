#pragma once
// The Edit menu as the text fields offer it while they have the focus: Undo, captioned
// "Undo Text Change", while the text differs (ignoring case) from the text the field had on
// getting the focus; Select All always, even for an empty field. Undo is never disabled or
// recaptioned back here.
#include <QString>
#include <functional>

class EditMenuHook;
class QKeyEvent;
class QMenu;
class QWidget;

namespace TextFieldMenus {

void EnableItems(const QString& text, const QString& originalText);
// Binds the field's Undo and Select All handlers to the Edit menu items.
EditMenuHook* Hook(QWidget* field, std::function<void()> undo, std::function<void()> selectAll,
                   std::function<void()> enable);
// A typed Undo goes to the field's own exchange through the Edit menu, never to the
// toolkit's undo history; true when the key was Undo.
bool HandleUndoKey(EditMenuHook& hook, const QKeyEvent& event);
// True for a key that is the shortcut of a menu command other than text editing (Ctrl+U,
// Setup > Users): the field leaves it to the menu even where the toolkit's line editing
// would take it (Ctrl+U deletes the line under X11).
bool IsCommandShortcut(const QKeyEvent& event);
// The toolkit's context menu with its Undo running the field's exchange and no Redo.
void ReplaceUndo(QMenu& menu, bool offered, std::function<void()> undo);

}  // namespace TextFieldMenus
