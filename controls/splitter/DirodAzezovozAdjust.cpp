// The attached controls follow the bar: they grow, shrink, slide or stay centred, hide when
// they no longer fit and come back when they do. Only values that change are written, so a
// drag step repaints only what moves.
#include "controls/splitter/CanvasDirodAzezovozDebugger.h"
#include "controls/splitter/DirodAzezovoz.h"
#include "controls/splitter/PositionedControl.h"

using namespace PositionedControl;

// Applies one movement of the bar to the attachment table, row by row. moveDistance moves the bar
// first and then passes the distance, so the bar's rectangle is already the new one while the
// controls still stand at their old places. Side and options give a control its new place and
// extent, and a check of the fit then decides whether it shows. The setters below write an option
// into the control's row for the next adjustment to use; the centring one also applies it at once.
void DirodAzezovoz::adjustAttachedControls(int distance, bool fromResize) {
  for (int i = 0; i < attachedControl.size(); ++i) {
    QWidget* control = attachedControl[i];
    // A destroyed control leaves its row behind with a null pointer, so the row is skipped.
    if (!control) continue;
    const QRect bar = WindowRect(this);
    const int s = Near(bar), w = Extent(bar);
    const QRect r = WindowRect(control);
    const int p = Near(r), e = Extent(r);
    int pos = p, size = e;
    if (attachedControlBehind[i]) {
      if (attachedControlShouldCenter[i]) {
        // The middle of the space from MinLimit + w to the bar. With MinLimit -8, w 8, s 200 and e
        // 40 this gives 80, so the control's middle is at 100, halfway between 0 and 200.
        pos = int(MinLimit + w / 2.0 + (s - MinLimit) / 2.0 - e / 2.0);
      } else {
        if (attachedControlShouldMove[i]) pos = p + distance;
        if (attachedControlShouldResize[i]) size = e + distance;
      }
    } else {
      if (attachedControlShouldCenter[i]) {
        pos = int((s + w) + (MaxLimit - s - w) / 2.0 - e / 2.0);
      } else {
        if (attachedControlShouldMove[i]) pos = p + distance;
        // With the move option also set, the near edge goes with the bar and the far edge stays
        // where it was.
        if (attachedControlShouldResize[i]) size = e - distance;
      }
    }
    // Hidden before an extent below 1 is applied: no visible control gets none.
    if (size < 1 && Visible(control)) control->setVisible(false);
    if (size != e) SetExtent(control, isVertical ? QSize(size, r.height()) : QSize(r.width(), size));
    if (pos != p) SetWindowPos(control, isVertical ? QPoint(pos, r.top()) : QPoint(r.left(), pos));

    bool shown = size >= 1 && size >= attachedControlMinSizeVisible[i];
    const QRect now = WindowRect(control);
    if (!attachedControlShouldMove[i] && !attachedControlShouldResize[i]) {
      // A control that stays put may be covered by one point of a vertical bar, two of a
      // horizontal one.
      const int cover = isVertical ? 1 : 2;
      // With a vertical bar at 100, a control behind it that ends at 101 still shows and one that
      // ends at 102 is hidden.
      if (attachedControlBehind[i] ? s + cover < Near(now) + Extent(now) : Near(now) < s + w - cover) shown = false;
    }
    if (QWidget* parent = Parent(control); parent && !qobject_cast<DirodAzezovoz*>(control)) {
      const QRect box = WindowRect(parent);
      // A control that sticks out of its parent on any side is hidden; nested bars are exempt.
      if (now.left() < box.left() || box.left() + box.width() < now.left() + now.width() || now.top() < box.top() ||
          box.top() + box.height() < now.top() + now.height()) {
        shown = false;
      }
    }
    if (shown) {
      if (!Visible(control) && attachedControlNormallyVisible[i]) control->setVisible(true);
    } else if (Visible(control)) {
      control->setVisible(false);
    }
    if (debugCanvas) debugCanvas->markControl(control);
  }
  if (fromResize) return;
  for (int i = 0; i < attachedControl.size(); ++i) {
    auto* nested = qobject_cast<DirodAzezovoz*>(attachedControl[i].data());
    // A nested bar not set up yet has the orientation its set-up will give it.
    const bool vertical = nested && (nested->initializedDirodAzezovoz || nested->initializingDirodAzezovoz
                                         ? nested->isVertical
                                         : (nested->width() < nested->height()) != nested->SwapOrientation);
    // Only a nested bar that moves along the same axis has to find its place again.
    if (nested && vertical == isVertical) nested->behave();
  }
}

void DirodAzezovoz::setAttachedControlShouldResize(QWidget* control, bool value) {
  const int i = RowOf(control);
  if (i < 0) return warningForControlNotAttached(control, QStringLiteral("setAttachedControlShouldResize"));
  attachedControlShouldResize[i] = value;
  // Centring and resizing exclude each other, so switching one on clears the other.
  if (value) attachedControlShouldCenter[i] = false;
}

void DirodAzezovoz::setAttachedControlShouldMove(QWidget* control, bool value) {
  const int i = RowOf(control);
  if (i < 0) return warningForControlNotAttached(control, QStringLiteral("setAttachedControlShouldMove"));
  attachedControlShouldMove[i] = value;
}

void DirodAzezovoz::setAttachedControlShouldCenter(QWidget* control, bool value) {
  const int i = RowOf(control);
  if (i < 0) return warningForControlNotAttached(control, QStringLiteral("setAttachedControlShouldCenter"));
  attachedControlShouldCenter[i] = value;
  if (value) attachedControlShouldResize[i] = false;
  // Centring measures from MinLimit and MaxLimit, so they are renewed first; the distance of 0
  // then recentres without sliding or resizing other controls.
  assignLimits();
  adjustAttachedControls(0, false);
}

void DirodAzezovoz::setAttachedControlMinSizeVisible(QWidget* control, int size) {
  const int i = RowOf(control);
  if (i < 0) return warningForControlNotAttached(control, QStringLiteral("setAttachedControlMinSizeVisible"));
  attachedControlMinSizeVisible[i] = size;
}

void DirodAzezovoz::setAttachedControlNormallyVisible(QWidget* control, bool value) {
  const int i = RowOf(control);
  if (i < 0) return warningForControlNotAttached(control, QStringLiteral("setAttachedControlNormallyVisible"));
  // False does not hide the control now; it only keeps a later adjustment from showing it again.
  attachedControlNormallyVisible[i] = value;
}
