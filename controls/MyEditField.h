#pragma once
// The single-line text field of the forms. It remembers the text it had when it last got the
// focus (OriginalText) and offers Undo as an exchange with it; it keeps a changed flag; and
// its bound controls are enabled exactly while its text is not empty. Every change of the
// text, typed, pasted or assigned by code, raises TextChange once. A figure (an amount, hours,
// a quantity) wider than the field is drawn smaller until it fits, as the windows' figure
// labels are, rather than shown cut.
#include "controls/EnablerBindings.h"

#include <QFont>
#include <QLineEdit>
#include <functional>
#include <optional>

class EditMenuHook;

class MyEditField : public QLineEdit {
  Q_OBJECT
public:
  explicit MyEditField(QWidget* parent = nullptr);

  QString OriginalText;
  // Grows each time the field takes the focus: an edit's beginning, for LiveValue.
  int FocusCount = 0;
  bool Changed = false;
  // The window's key handler, run before the key is typed; true consumes the key.
  std::function<bool(const QString& key)> KeyDown;

  void AddEnablerBinding(QWidget* control) { enabledBinds_.Add(control); }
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

  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void PerformBindings();
  // Text set by code is shown from its start; the first key typed puts the insertion point
  // back at its end, where typing went before (a click places it where it lands).
  void ResumeAtEnd();
  // Sets the font the figure needs to be seen whole: the field's own, or a smaller one.
  void FitFigure();

  EnablerBindings enabledBinds_;
  EditMenuHook* menuHook_;
  int selectionStartOnLeave_ = -1;
  int limitText_ = 0;
  // True while an edit of the user's runs: only those are cut to the limit.
  bool userEditing_ = false;
  QString lastText_;
  bool shownFromStart_ = false;
  bool parking_ = false;
  // The field's own font while a smaller one shows a figure; fitting_ marks the change as ours.
  std::optional<QFont> ownFont_;
  bool fitting_ = false;
};
