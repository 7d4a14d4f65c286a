/*
 * Answers questions about a window's widgets and moves or resizes them, keeping no state of its
 * own. Geometry goes through ControlLayout, which supplies the content widget that serves as the
 * origin, the list of placed controls and the logical sizes. Parent searches that list, and
 * PanelIndex starts from what Parent finds. The kind tests rest on qobject_cast or on the
 * controlKind property, and both answer false for a null pointer.
 */
#include "controls/splitter/PositionedControl.h"

#include "controls/ToolbarIcon.h"
#include "controls/splitter/CanvasDirodAzezovozDebugger.h"
#include "controls/splitter/DirodAzezovoz.h"
#include "frame/ControlLayout.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

namespace PositionedControl {

QList<QWidget*> WindowControls(const QWidget* control) {
  const ControlLayout* layout = ControlLayout::Of(control);
  return layout ? layout->Controls() : QList<QWidget*>();
}

QSize WindowExtent(const QWidget* control) { return ControlLayout::ContentOf(control)->size(); }

QRect WindowRect(const QWidget* control) {
  const QWidget* content = ControlLayout::ContentOf(control);
  // mapTo expects an ancestor as its target, so the content widget itself gets (0, 0) directly.
  const QPoint pos = control == content ? QPoint() : control->mapTo(content, QPoint());
  return {pos, ControlLayout::LogicalSize(control)};
}

void SetWindowPos(QWidget* control, QPoint pos) {
  const QWidget* content = ControlLayout::ContentOf(control);
  const QWidget* parent = control->parentWidget();
  // QWidget::move counts from the parent widget, so the parent's own window position is taken off
  // first. With a parent at (20, 30), a request for (50, 70) becomes move(30, 40). A direct child
  // of the content area needs no shift.
  const QPoint origin = parent && parent != content ? parent->mapTo(content, QPoint()) : QPoint();
  control->move(pos - origin);
}

void SetExtent(QWidget* control, QSize size) { ControlLayout::SetLogicalSize(control, size); }

QWidget* Parent(const QWidget* control) {
  const QWidget* content = ControlLayout::ContentOf(control);
  const QList<QWidget*> controls = WindowControls(control);
  // Climbs past widgets that are not in the layout's list, such as a bare tab page, until it meets
  // a listed one. Without a layout the list is empty and the answer is null.
  for (QWidget* up = control->parentWidget(); up && up != content; up = up->parentWidget()) {
    if (controls.contains(up)) return up;
  }
  return nullptr;
}

int PanelIndex(const QWidget* control) {
  const QWidget* parent = Parent(control);
  // A null parent fails both tests, so a control directly on the window leaves here with -1.
  if (!IsTabPanel(parent) && !IsPagePanel(parent)) return -1;
  // The page is the ancestor that sits directly in a stack (a tab panel keeps its pages in one).
  for (const QWidget* page = control; page && page != parent; page = page->parentWidget()) {
    // Tested before the climb reaches parent, so this also works when parent is itself the stack.
    // The cast is needed because indexOf takes a non-const pointer; the widget is not changed.
    if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget())) return stack->indexOf(const_cast<QWidget*>(page));
  }
  return -1;
}

// isHidden, unlike isVisible, ignores hidden ancestors: a control on a tab page that is not in
// front still counts as visible.
bool Visible(const QWidget* control) { return !control->isHidden(); }

int LocksOf(const QWidget* control) {
  const ControlLayout* layout = ControlLayout::Of(control);
  return layout ? layout->LocksOf(control) : 0;
}

namespace {
// An unset property reads as an empty string and so matches none of the kinds.
bool Marked(const QWidget* c, const char* kind) { return c && c->property("controlKind").toString() == QLatin1String(kind); }
}  // namespace

bool IsListBox(const QWidget* c) { return qobject_cast<const QAbstractItemView*>(c); }
bool IsCheckBox(const QWidget* c) { return qobject_cast<const QCheckBox*>(c); }
bool IsRadioButton(const QWidget* c) { return qobject_cast<const QRadioButton*>(c); }
bool IsTextField(const QWidget* c) {
  return qobject_cast<const QLineEdit*>(c) || qobject_cast<const QTextEdit*>(c) || qobject_cast<const QPlainTextEdit*>(c);
}
bool IsPopupMenu(const QWidget* c) { return qobject_cast<const QComboBox*>(c); }
bool IsStaticText(const QWidget* c) { return qobject_cast<const QLabel*>(c); }
bool IsGroupBox(const QWidget* c) { return qobject_cast<const QGroupBox*>(c); }
bool IsTabPanel(const QWidget* c) { return qobject_cast<const QTabWidget*>(c); }
bool IsPagePanel(const QWidget* c) { return qobject_cast<const QStackedWidget*>(c); }
bool IsCanvas(const QWidget* c) {
  return qobject_cast<const DirodAzezovoz*>(c) || qobject_cast<const CanvasDirodAzezovozDebugger*>(c) ||
         qobject_cast<const ToolbarIcon*>(c) || Marked(c, "canvas");
}
bool IsRectangle(const QWidget* c) { return Marked(c, "rectangle"); }
bool IsSeparator(const QWidget* c) {
  auto* frame = qobject_cast<const QFrame*>(c);
  // A frame marked "line" is excluded even if its shape is HLine or VLine, so it never counts as
  // both.
  return frame && !IsLine(c) && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine);
}
bool IsPlacard(const QWidget* c) { return Marked(c, "placard"); }
bool IsImageWell(const QWidget* c) { return Marked(c, "imageWell"); }
bool IsLine(const QWidget* c) { return Marked(c, "line"); }

bool HasHorizontalScrollBar(const QWidget* c) {
  auto* area = qobject_cast<const QAbstractScrollArea*>(c);
  // Reads the policy and not the bar's present state: ScrollBarAsNeeded gives true even while
  // everything fits.
  return area && area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}
bool HasVerticalScrollBar(const QWidget* c) {
  auto* area = qobject_cast<const QAbstractScrollArea*>(c);
  return area && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}
bool IsMultiline(const QWidget* c) {
  // A label is judged by word wrap alone; a QLineEdit falls through to false.
  if (auto* label = qobject_cast<const QLabel*>(c)) return label->wordWrap();
  return qobject_cast<const QTextEdit*>(c) || qobject_cast<const QPlainTextEdit*>(c);
}

}  // namespace PositionedControl
