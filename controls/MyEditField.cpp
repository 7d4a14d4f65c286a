#include "controls/MyEditField.h"

#include "controls/EditMenuHook.h"
#include "controls/KeyText.h"
#include "controls/TextFieldMenus.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMenu>

MyEditField::MyEditField(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] { Event_TextChange(); });
  menuHook_ = TextFieldMenus::Hook(this, [this] { _EditUndo_Action(); }, [this] { _EditSelectAll_Action(); },
                                   [this] { Event_EnableMenuItems(); });
  Changed = false;
}

void MyEditField::Event_TextChange() {
  Changed = true;
  emit TextChange();
  PerformBindings();
}

void MyEditField::PerformBindings() { enabledBinds_.Apply(!text().isEmpty()); }

void MyEditField::Event_GotFocus() {
  OriginalText = text();
  emit GotFocus();
}

void MyEditField::Event_LostFocus() {
  // Nothing stays selected, the insertion point where the selection began.
  if (selectionStartOnLeave_ >= 0) setCursorPosition(selectionStartOnLeave_);
  emit LostFocus();
}

void MyEditField::Event_EnableMenuItems() {
  TextFieldMenus::EnableItems(text(), OriginalText);
  emit EnableMenuItems2();
}

bool MyEditField::Event_KeyDown(const QString& key) { return KeyDown && KeyDown(key); }

bool MyEditField::_EditSelectAll_Action() {
  selectAll();
  return false;
}

bool MyEditField::_EditUndo_Action() {
  const QString kept = text();
  setText(OriginalText);
  OriginalText = kept;
  return false;
}

// Menus opening over the field take and give back the focus with the popup reason; that is
// not the user leaving or entering the field.
void MyEditField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (event->reason() != Qt::PopupFocusReason) Event_GotFocus();
}

void MyEditField::focusOutEvent(QFocusEvent* event) {
  // The line edit's own focus handling drops the selection and leaves the cursor at its end.
  selectionStartOnLeave_ = hasSelectedText() ? selectionStart() : -1;
  QLineEdit::focusOutEvent(event);
  if (event->reason() != Qt::PopupFocusReason) Event_LostFocus();
}

void MyEditField::keyPressEvent(QKeyEvent* event) {
  if (TextFieldMenus::HandleUndoKey(*menuHook_, *event)) return;
  const QString key = KeyText(*event);
  if (!key.isEmpty() && Event_KeyDown(key)) return;
  QLineEdit::keyPressEvent(event);
}

void MyEditField::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> menu(createStandardContextMenu());
  TextFieldMenus::ReplaceUndo(*menu, text().compare(OriginalText, Qt::CaseInsensitive) != 0,
                              [this] { _EditUndo_Action(); });
  menu->exec(event->globalPos());
}
