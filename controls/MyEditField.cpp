#include "controls/MyEditField.h"

#include "controls/EditMenuHook.h"
#include "controls/KeyText.h"
#include "controls/TextFieldMenus.h"
#include "controls/TextLimit.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

namespace {
// Cuts the user's insertions to the field's limit; the line edit applies a validator's rewrite
// of the text as one change.
class LimitValidator : public QValidator {
public:
  LimitValidator(MyEditField* field, const bool& userEditing, const QString& lastText)
      : QValidator(field), field_(field), userEditing_(userEditing), lastText_(lastText) {}
  State validate(QString& input, int& pos) const override {
    if (userEditing_) {
      const TextLimit::Edit cut = TextLimit::Cut(lastText_, input, pos, field_->LimitText());
      input = cut.text;
      pos = cut.cursor;
    }
    return Acceptable;
  }

private:
  MyEditField* field_;
  const bool& userEditing_;
  const QString& lastText_;
};

// Marks the span of one user edit.
class UserEdit {
public:
  explicit UserEdit(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~UserEdit() { flag_ = was_; }

private:
  bool& flag_;
  bool was_;
};
// Below this a figure is no longer read at a glance; it scrolls instead.
constexpr int kSmallestPixelSize = 8;

// An amount, hours or a quantity as the windows show and people type them: digits with
// separators, a sign or brackets, a currency symbol, a percent sign.
bool IsFigure(const QString& text) {
  static const QRegularExpression figure(QStringLiteral("^\\s*[-+(]?\\s*\\p{Sc}?\\s*[-+(]?\\d[\\d.,'\\s\\x{00a0}]*[)%]?\\s*$"));
  return figure.match(text).hasMatch();
}
}  // namespace

MyEditField::MyEditField(QWidget* parent) : QLineEdit(parent) {
  setValidator(new LimitValidator(this, userEditing_, lastText_));
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    lastText_ = text;
    // Text put in by code while the user is elsewhere shows its start, as a form is read: a
    // long name would otherwise show only its tail, a phone number lose its leading "+".
    // Typing still goes where it went before: see ResumeAtEnd.
    if (!userEditing_ && !hasFocus()) {
      parking_ = true;
      setCursorPosition(0);
      parking_ = false;
      shownFromStart_ = true;
    }
    FitFigure();
    Event_TextChange();
  });
  // An insertion point placed since, by code or by the user, is kept.
  connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
    if (!parking_) shownFromStart_ = false;
  });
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
  ++FocusCount;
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
  if (isReadOnly()) return false;
  const QString kept = text();
  setText(OriginalText);
  OriginalText = kept;
  return false;
}

bool MyEditField::event(QEvent* event) {
  // Menu commands reach the menu while the field has the focus.
  if (event->type() == QEvent::ShortcutOverride && TextFieldMenus::IsCommandShortcut(*static_cast<QKeyEvent*>(event))) {
    event->ignore();
    return true;
  }
  return QLineEdit::event(event);
}

// Menus opening over the field take and give back the focus with the popup reason; that is
// not the user leaving or entering the field.
void MyEditField::ResumeAtEnd() {
  if (!shownFromStart_) return;
  shownFromStart_ = false;
  if (!hasSelectedText()) end(false);
}

void MyEditField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // A click places the insertion point itself; Tab selects the whole text, which typing
  // replaces; a window giving its first field the focus leaves it showing its start.
  if (event->reason() == Qt::MouseFocusReason) shownFromStart_ = false;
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
  if (!event->text().isEmpty()) ResumeAtEnd();
  UserEdit edit(userEditing_);
  QLineEdit::keyPressEvent(event);
}

void MyEditField::dropEvent(QDropEvent* event) {
  UserEdit edit(userEditing_);
  QLineEdit::dropEvent(event);
}

void MyEditField::inputMethodEvent(QInputMethodEvent* event) {
  UserEdit edit(userEditing_);
  QLineEdit::inputMethodEvent(event);
}

void MyEditField::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> menu(createStandardContextMenu());
  TextFieldMenus::ReplaceUndo(*menu, text().compare(OriginalText, Qt::CaseInsensitive) != 0,
                              [this] { _EditUndo_Action(); });
  UserEdit edit(userEditing_);
  menu->exec(event->globalPos());
}

void MyEditField::FitFigure() {
  const QFont own = ownFont_.value_or(font());
  QFont fitted = own;
  if (IsFigure(text())) {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // The line edit keeps a few pixels of its own about the text.
    const double room = inside.width() - textMargins().left() - textMargins().right() - 4;
    // The windows size their fonts in pixels; a font in points is measured in points.
    const bool pixels = fitted.pixelSize() > 0;
    const auto size = [&] { return pixels ? double(fitted.pixelSize()) : fitted.pointSizeF() * logicalDpiY() / 72.0; };
    while (QFontMetricsF(fitted, this).horizontalAdvance(text()) > room && size() - 1 >= kSmallestPixelSize) {
      if (pixels)
        fitted.setPixelSize(fitted.pixelSize() - 1);
      else
        fitted.setPointSizeF(fitted.pointSizeF() - 0.5);
    }
  }
  const bool smaller = fitted != own;
  fitting_ = true;
  if (smaller) {
    ownFont_ = own;
    setFont(fitted);
  } else if (ownFont_) {
    setFont(*ownFont_);
    ownFont_.reset();
  }
  fitting_ = false;
}

void MyEditField::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  FitFigure();
}

void MyEditField::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  // A font set by the window becomes the field's own; the figure is fitted from it.
  if (event->type() == QEvent::FontChange && !fitting_) {
    ownFont_.reset();
    FitFigure();
  }
}
