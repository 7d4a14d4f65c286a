#include "controls/MyEditFieldMultiline.h"

#include "app/SharedLibrary.h"
#include "controls/EditMenuHook.h"
#include "controls/KeyText.h"
#include "controls/TextFieldMenus.h"
#include "controls/TextLimit.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QMimeData>

MyEditFieldMultiline::MyEditFieldMultiline(QWidget* parent) : QPlainTextEdit(parent) {
  // The field's own Undo exchange replaces the toolkit's history.
  setUndoRedoEnabled(false);
  // The document reports layout and format work as changes too; only a different text counts.
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (toPlainText() != lastText_) Event_TextChange();
  });
  menuHook_ = TextFieldMenus::Hook(this, [this] { _EditUndo_Action(); }, [this] { _EditSelectAll_Action(); },
                                   [this] { Event_EnableMenuItems(); });
  Changed = false;
}

void MyEditFieldMultiline::SetSelection(int start, int length) {
  QTextCursor cursor = textCursor();
  cursor.setPosition(start);
  cursor.setPosition(start + length, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

void MyEditFieldMultiline::Event_TextChange() {
  lastText_ = toPlainText();
  Changed = true;
  emit TextChange();
  PerformBindings();
}

void MyEditFieldMultiline::PerformBindings() { enabledBinds_.Apply(!toPlainText().isEmpty()); }

void MyEditFieldMultiline::Event_GotFocus() {
  OriginalText = toPlainText();
  emit GotFocus();
}

void MyEditFieldMultiline::Event_LostFocus() {
  SetSelection(SelStart(), 0);
  emit LostFocus();
}

void MyEditFieldMultiline::Event_EnableMenuItems() {
  TextFieldMenus::EnableItems(toPlainText(), OriginalText);
  emit EnableMenuItems2();
}

bool MyEditFieldMultiline::Event_KeyDown(const QString& key) {
  // A text that is only read takes no line break: Return goes on to the window's default button.
  if (!key.isEmpty() && key.at(0).unicode() == 13 && !isReadOnly()) {
    // The line ending of this platform goes in at the selection, replacing it.
    const int start = SelStart();
    const QString text = toPlainText();
    setPlainText(text.left(start) + SharedLibrary::EndOfLine + text.mid(start + SelLength()));
    SetSelection(start + 1, 0);
    return true;
  }
  return KeyDown && KeyDown(key);
}

bool MyEditFieldMultiline::_EditSelectAll_Action() {
  selectAll();
  return false;
}

bool MyEditFieldMultiline::_EditUndo_Action() {
  if (isReadOnly()) return false;
  const QString kept = toPlainText();
  setPlainText(OriginalText);
  OriginalText = kept;
  return false;
}

// Menus opening over the field take and give back the focus with the popup reason; that is
// not the user leaving or entering the field.
void MyEditFieldMultiline::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  if (event->reason() != Qt::PopupFocusReason) Event_GotFocus();
}

void MyEditFieldMultiline::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  if (event->reason() != Qt::PopupFocusReason) Event_LostFocus();
}

void MyEditFieldMultiline::keyPressEvent(QKeyEvent* event) {
  if (TextFieldMenus::HandleUndoKey(*menuHook_, *event)) return;
  const QString key = KeyText(*event);
  if (!key.isEmpty() && Event_KeyDown(key)) return;
  // A typed character (or line break) that would take the text past its limit is not typed.
  const bool typing = !event->text().isEmpty() && (event->text().at(0).isPrint() || event->key() == Qt::Key_Return ||
                                                   event->key() == Qt::Key_Enter);
  if (typing && !event->matches(QKeySequence::Paste) &&
      TextLimit::Room(int(toPlainText().size()), SelLength(), limitText_) < int(event->text().size())) {
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void MyEditFieldMultiline::insertFromMimeData(const QMimeData* source) {
  if (limitText_ <= 0 || !source->hasText()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  const int room = TextLimit::Room(int(toPlainText().size()), SelLength(), limitText_);
  textCursor().insertText(source->text().left(room));
  ensureCursorVisible();
}

void MyEditFieldMultiline::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
  TextFieldMenus::ReplaceUndo(*menu, toPlainText().compare(OriginalText, Qt::CaseInsensitive) != 0,
                              [this] { _EditUndo_Action(); });
  menu->exec(event->globalPos());
}
