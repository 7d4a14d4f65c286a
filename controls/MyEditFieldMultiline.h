#pragma once
// The multi-line text field of the forms: the same remembered text, Undo exchange, changed
// flag and bindings as MyEditField, and a typed Return is put into the text by the field
// itself instead of reaching the window.
#include "controls/EnablerBindings.h"

#include <QPlainTextEdit>
#include <functional>

class EditMenuHook;

class MyEditFieldMultiline : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit MyEditFieldMultiline(QWidget* parent = nullptr);

  QString OriginalText;
  bool Changed = false;
  // The window's key handler for every key but Return; true consumes the key.
  std::function<bool(const QString& key)> KeyDown;

  void AddEnablerBinding(QWidget* control) { enabledBinds_.Add(control); }
  QString Text() const { return toPlainText(); }
  void SetText(const QString& text) { setPlainText(text); }
  int SelStart() const { return textCursor().selectionStart(); }
  int SelLength() const { return textCursor().selectionEnd() - textCursor().selectionStart(); }
  void SetSelection(int start, int length);
  // The most characters the user may type or paste in (0: no limit); text set by code is kept whole.
  int LimitText() const { return limitText_; }
  void SetLimitText(int limit) { limitText_ = limit; }

signals:
  void LostFocus();
  void GotFocus();
  void EnableMenuItems2();
  void TextChange();

protected:
  virtual void Event_TextChange();
  virtual void Event_LostFocus();
  virtual void Event_EnableMenuItems();
  virtual void Event_GotFocus();
  virtual bool Event_KeyDown(const QString& key);
  virtual bool _EditSelectAll_Action();
  virtual bool _EditUndo_Action();

  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void PerformBindings();

  EnablerBindings enabledBinds_;
  EditMenuHook* menuHook_;
  QString lastText_;  // the text the latest TextChange reported
  int limitText_ = 0;
};
