// The splitter's attachment table: which controls follow the bar, with options suggested by
// each control's kind and side, and the messages for a window that misuses it.
#include "controls/splitter/DirodAzezovoz.h"
#include "controls/splitter/PositionedControl.h"

#include "platform/MessageService.h"
#include "frame/ControlLayout.h"

#include <cstdlib>

using namespace PositionedControl;

// Keeps the table of controls that follow the bar, as parallel columns sharing one row index.
// attach judges a control by its place relative to the bar, its kind and its edge locks, fills its
// row, widens the limit offsets and then goes on to the controls inside it. attachNearbyControls
// finds the candidates by geometry, and unAttach undoes a row together with its inner controls.
// The suggest methods supply the starting options, which the window can override afterwards
// through the setters.
void DirodAzezovoz::Warn(const QString& text) const { platform::MessageService::Current().ShowMessage(text); }

int DirodAzezovoz::RowOf(const QWidget* control) const {
  for (int i = 0; i < attachedControl.size(); ++i) {
    // The null test matters because rows of destroyed controls hold null, and a null argument must
    // not match them.
    if (control && attachedControl[i] == control) return i;
  }
  return -1;
}

void DirodAzezovoz::RemoveRow(int i) {
  // All seven columns must lose the same index, or the later rows would pair a control with
  // another one's options.
  attachedControl.removeAt(i);
  attachedControlNormallyVisible.removeAt(i);
  attachedControlShouldCenter.removeAt(i);
  attachedControlMinSizeVisible.removeAt(i);
  attachedControlBehind.removeAt(i);
  attachedControlShouldMove.removeAt(i);
  attachedControlShouldResize.removeAt(i);
}

QList<DirodAzezovoz::Row> DirodAzezovoz::AttachedRows() const {
  QList<Row> rows;
  for (int i = 0; i < attachedControl.size(); ++i) {
    rows.append({attachedControl[i], attachedControlNormallyVisible[i], attachedControlShouldCenter[i],
                 attachedControlMinSizeVisible[i], attachedControlBehind[i], attachedControlShouldMove[i],
                 attachedControlShouldResize[i]});
  }
  return rows;
}

// The row is filled in two steps, because the side and the move and resize options are worked out
// between them. All seven columns must have grown by one before adjustAttachedControls runs.
void DirodAzezovoz::attach(QWidget* control) {
  initializeDirodAzezovoz();
  if (!control || control == this || IsLine(control)) return;
  QWidget* parent = Parent(control);
  bool parentAttached = false;
  for (int i = 0; i < attachedControl.size(); ++i) {
    if (parent && attachedControl[i] == parent) parentAttached = true;
    if (attachedControl[i] == control) {
      if (showWarningsDialogs) {
        Warn(QStringLiteral("The control '") + control->objectName() + QStringLiteral("' is already attached to dirodAzezovoz '") +
             objectName() + QStringLiteral("'.   This attach request will be ignored."));
      }
      return;
    }
  }
  attachedControl.append(control);
  // A control that is hidden at this moment is recorded as not normally visible, so the bar will
  // not bring it back unless setAttachedControlNormallyVisible says so.
  attachedControlNormallyVisible.append(Visible(control));
  attachedControlShouldCenter.append(false);
  attachedControlMinSizeVisible.append(suggestMinSizeControlShouldBeVisible(control));

  const QRect c = WindowRect(control);
  const QRect s = WindowRect(this);
  bool behind = false, move = false, resize = false;
  // The near edges decide the side, so a control that starts before the bar counts as behind it
  // even if it reaches past it.
  if (Near(c) < Near(s)) {
    behind = true;
    if (!parentAttached) {
      resize = suggestWhetherControlShouldResize(control);
    } else {
      const QRect p = WindowRect(parent);
      // Only a control that ends near its container's far edge follows the bar with it.
      resize = std::abs(Near(p) + Extent(p) - Near(c) - Extent(c)) < 5 && suggestWhetherControlShouldResize(control);
    }
    setMinAttachedControl(control, true);
  } else if (!parentAttached) {
    resize = suggestWhetherControlShouldResize(control);
    move = true;
    setMaxAttachedControl(control, true);
  } else {
    // Inside an attached container beyond the bar, both options stay false, so an adjustment
    // decides only whether the control shows.
    setMaxAttachedControl(control, true);
  }
  attachedControlBehind.append(behind);
  attachedControlShouldMove.append(move);
  attachedControlShouldResize.append(resize);

  const int offset = suggestOffsetSizeForControl(control);
  // The largest suggestion so far wins. With a vertical bar, a list box (86) and a plain text
  // field (60) give 86 in either order, if the offset started lower. An offset marked as set is
  // left alone.
  if (behind && !minLimitOffsetPropSet) MinLimitOffset = std::max(MinLimitOffset, offset);
  if (!behind && !maxLimitOffsetPropSet) MaxLimitOffset = std::max(MaxLimitOffset, offset);

  if (!doNotAttachEmbeddedControls && controlCommonlyHasEmbeddedControls(control)) {
    const QList<QWidget*> controls = WindowControls(this);
    for (QWidget* inner : controls) {
      // The container's row is complete by now, so the recursive call finds the parent attached
      // and chooses the options of an inner control.
      if (Parent(inner) == control) attach(inner);
    }
  }
}

void DirodAzezovoz::attachNearbyControls() {
  initializeDirodAzezovoz();
  const QRect s = WindowRect(this);
  QWidget* parent = Parent(this);
  const bool onPanel = IsTabPanel(parent) || IsPagePanel(parent);
  for (int i = 0; i < WindowControls(this).size(); ++i) {
    // The list is asked for anew on each pass, and value(i) gives null if it has become shorter
    // meanwhile.
    QWidget* control = WindowControls(this).value(i);
    if (!control || Parent(control) != parent) continue;
    // Controls on other pages of the same panel may share these coordinates, so only those of the
    // bar's own page count.
    if (onPanel && PanelIndex(control) != PanelIndex(this)) continue;
    const QRect c = WindowRect(control);
    // Along the bar (the other axis) the extents must overlap, across it the edges must touch.
    const int sa = isVertical ? s.top() : s.left(), sl = isVertical ? s.height() : s.width();
    const int ca = isVertical ? c.top() : c.left(), cl = isVertical ? c.height() : c.width();
    // The third test is for a control longer than the bar at both ends. For a bar from 100 to 300
    // and a control from 60 to 400, neither end of the control lies within the bar's range.
    const bool overlap = (sa - 5 < ca && ca < sa + sl + 5) || (sa - 5 < ca + cl && ca + cl < sa + sl + 5) ||
                         (ca - 5 < sa && sa + sl < ca + cl + 5);
    // Either side of the bar will do, with a gap or an overlap below 5: for a bar at 200, a
    // control ending at 196 touches and one ending at 195 does not.
    const bool touching = std::abs(Near(s) - (Near(c) + Extent(c))) < 5 || std::abs(Near(s) + Extent(s) - Near(c)) < 5;
    if (overlap && touching) attach(control);
  }
}

void DirodAzezovoz::unAttach(QWidget* control, bool doNotWarn) {
  const int i = RowOf(control);
  if (i < 0) {
    if (!doNotWarn) warningForControlNotAttached(control, QStringLiteral("unAttach"));
    return;
  }
  RemoveRow(i);
  if (controlCommonlyHasEmbeddedControls(control)) {
    const QList<QWidget*> controls = WindowControls(this);
    for (QWidget* inner : controls) {
      // Inner controls may never have been attached or may already be detached, so their absence
      // raises no warning.
      if (Parent(inner) == control) unAttach(inner, true);
    }
  }
}

void DirodAzezovoz::unAttachAllControls() {
  while (!attachedControl.isEmpty()) RemoveRow(0);
  // With these cleared, assignLimits no longer takes the limits from controls that have left the
  // table.
  minAttachedControl = nullptr;
  maxAttachedControl = nullptr;
}

// The first matching kind wins. An adjustment hides the control below this extent: a list box
// disappears at 19 and returns at 20.
int DirodAzezovoz::suggestMinSizeControlShouldBeVisible(QWidget* c) const {
  if (IsListBox(c)) return 20;
  if (isVertical && (IsCheckBox(c) || IsRadioButton(c))) return 18;
  if (isVertical && IsTextField(c)) return 20;
  if (isVertical && IsPopupMenu(c)) return 18;
  if (IsGroupBox(c) || IsPagePanel(c) || IsTabPanel(c)) return 28;
  return 2;
}

bool DirodAzezovoz::suggestWhetherControlShouldResize(QWidget* c) const {
  // A bar of the same orientation would only get thicker by resizing, so it is left to slide.
  if (auto* bar = qobject_cast<DirodAzezovoz*>(c); bar && (bar->width() < bar->height()) == isVertical) return false;
  const int locks = LocksOf(c);
  // A control locked to both edges along the bar's axis already stretches with the window, so it
  // stretches with the bar too.
  const int both = isVertical ? (Locks::Left | Locks::Right) : (Locks::Top | Locks::Bottom);
  if ((locks & both) == both) return true;
  if (IsSeparator(c) || IsRectangle(c) || IsPlacard(c)) return true;
  if (IsImageWell(c) || IsCanvas(c) || IsListBox(c)) return true;
  if (IsTextField(c) && (isVertical || IsMultiline(c))) return true;
  if (IsStaticText(c) && !isVertical && IsMultiline(c)) return true;
  if (IsPopupMenu(c) && isVertical) return true;
  if (IsGroupBox(c) || IsPagePanel(c) || IsTabPanel(c)) return true;
  return false;
}

// How far from the limit the bar is held. moveDistance snaps at half of it, so a tab panel's 140
// lets the bar jump onto the limit when it comes nearer than 70.
int DirodAzezovoz::suggestOffsetSizeForControl(QWidget* c) const {
  if (IsTabPanel(c)) return 140;
  if (IsGroupBox(c) || IsPagePanel(c)) return 100;
  if (IsListBox(c) && isVertical) return 86;
  // Vertical bars have returned above, so this case is for a horizontal bar only.
  if (IsListBox(c) && HasHorizontalScrollBar(c)) return 66;
  if (IsTextField(c) && isVertical) return HasVerticalScrollBar(c) ? 80 : 60;
  if (IsTextField(c) && IsMultiline(c) && HasHorizontalScrollBar(c)) return 46;
  if ((IsCheckBox(c) || IsRadioButton(c)) && isVertical) return 60;
  if ((IsPopupMenu(c) || IsStaticText(c)) && isVertical) return 40;
  return 30;
}

bool DirodAzezovoz::controlCommonlyHasEmbeddedControls(QWidget* c) const {
  // attach and unAttach both ask this, so that detaching a container visits the same kinds as
  // attaching it did.
  return IsTabPanel(c) || IsPagePanel(c) || IsGroupBox(c) || IsCanvas(c) || IsRectangle(c) || IsTextField(c) || IsListBox(c);
}

void DirodAzezovoz::warningForControlNotAttached(QWidget* control, const QString& methodName) {
  if (!showWarningsDialogs) return;
  if (!control) {
    Warn(QStringLiteral("The control passed to the DirodAzezovoz '") + objectName() + QStringLiteral("' method '") + methodName +
         QStringLiteral("' is NIL.\n\nDon't go calling this method with nonexistent controls!"));
  } else {
    Warn(QStringLiteral("The control '") + control->objectName() + QStringLiteral("' passed to the DirodAzezovoz '") + objectName() +
         QStringLiteral("' method '") + methodName +
         QStringLiteral("' has not been attached.\n\nControl must be attached BEFORE calling this method."));
  }
}

bool DirodAzezovoz::warningIfNonAttached(const QString& methodName) {
  if (!attachedControl.isEmpty()) return false;
  if (showWarningsDialogs) {
    Warn(QStringLiteral("DirodAzezovoz '") + objectName() + QStringLiteral("' method '") + methodName +
         QStringLiteral("' WARNING:\n\nAll controls should be attached BEFORE calling this method.   Call will be ignored."));
  }
  // True tells the caller to stop, whether or not a message was shown.
  return true;
}
