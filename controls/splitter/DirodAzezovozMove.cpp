// Where the bar may go: its limits and offsets, snapping onto a limit, its proportion, and the
// one move operation that every drag, placement and resize ends in.
#include "controls/splitter/CanvasDirodAzezovozDebugger.h"
#include "controls/splitter/DirodAzezovoz.h"
#include "controls/splitter/PositionedControl.h"

#include "frame/ControlLayout.h"

using namespace PositionedControl;

// Works out where the bar may stand and brings it there. The outermost attached controls, or
// limits given by the window, bound the range; assignLimits turns them into MinLimit, MaxLimit and
// the span for the proportion. setPosition calls moveDistance directly, and setProportion goes
// through behave with a stored proportion. moveDistance applies snapping, offsets and clamps
// before it moves the bar, and only then the controls. The limit and offset setters do not move
// the bar themselves.
void DirodAzezovoz::assignLimits() {
  if (MinLimit == 9999) MinLimit = 0;
  const int extent = Extent(WindowRect(this));
  if (minAttachedControl) {
    // The bar's own extent is taken off so that it can go entirely past the control: with a
    // control at 0 and a bar 8 wide the limit is -8.
    proportionMin = Near(WindowRect(minAttachedControl)) - extent;
    if (!minLimitPropSet) MinLimit = proportionMin;
  }
  if (maxAttachedControl) {
    const QRect r = WindowRect(maxAttachedControl);
    proportionMax = Near(r) + Extent(r);
  } else {
    // An upper limit that no control defines follows the window's growth or shrinkage.
    proportionMax = MaxLimit + WindowExtent() - windowSizeLast;
  }
  if (!maxLimitPropSet) MaxLimit = proportionMax;
  // Renewed only after the difference above was taken, so a second call at the same window size
  // adds nothing. With MaxLimit 500 and a window grown from 600 to 650, the first call gives 550.
  windowSizeLast = WindowExtent();
}

void DirodAzezovoz::moveDistance(int distance, bool fromResize) {
  initializeDirodAzezovoz();
  const QRect self = WindowRect(this);
  const int p = Near(self);
  int d = distance;
  if (MinLimit == 9999) MinLimit = 0;
  // The distance passed in is replaced by the way to the proportional place. From -8 to 592 at 0.5
  // that place is 292, so a bar at 250 gets 42.
  if (fromResize && StayProportional) d = int(proportionMin + (proportionMax - proportionMin) * proportionValue - p);

  // With MinLimit 0 and an offset of 100, a target of 40 snaps to 0, while 50 or 70 is held at
  // 100. During a resize a bar already on the limit stays there.
  if (!StopAtMinOffset && (p + d < MinLimit + MinLimitOffset / 2.0 || (atMinLimit && fromResize))) {
    atMinLimit = true;
    d = MinLimit - p;
  } else {
    atMinLimit = false;
    if (p + d < MinLimit + MinLimitOffset) d = MinLimit + MinLimitOffset - p;
  }
  if (!StopAtMaxOffset && (MaxLimit - MaxLimitOffset / 2.0 < p + d || (atMaxLimit && fromResize))) {
    atMaxLimit = true;
    d = MaxLimit - p;
  } else {
    atMaxLimit = false;
    if (MaxLimit - MaxLimitOffset < p + d) d = MaxLimit - MaxLimitOffset - p;
  }
  // The upper offset can push the target below the lower limit: with limits 0 and 60, an upper
  // offset of 100 and StopAtMaxOffset, a target of 10 becomes -40 and is brought back to 0 here.
  if (p + d < MinLimit) d = MinLimit - p;
  if (MaxLimit < p + d) d = MaxLimit - p;  // last: the upper limit wins when the limits cross

  // A zero span gives 0 (see the set-up), which the clamp keeps.
  const int span = proportionMax - proportionMin;
  proportionValue = span == 0 ? 0.0 : double(p + d - proportionMin) / span;
  proportionValue = std::min(1.0, std::max(0.0, proportionValue));

  // A resize goes on even with no distance, since centring and visibility may still have to
  // change.
  if (d == 0 && !fromResize) return;
  SetWindowPos(this, isVertical ? self.topLeft() + QPoint(d, 0) : self.topLeft() + QPoint(0, d));
  if (mouseDownTriggered && Debug && debugCanvas) debugCanvas->clearP();
  if (!DisableLiveDrag) {
    adjustAttachedControls(d, fromResize);
    emit Moved(d);
  } else if (fromResize) {
    adjustAttachedControls(d, fromResize);
  }
}

void DirodAzezovoz::setPosition(int pos) {
  initializeDirodAzezovoz();
  if (warningIfNonAttached(QStringLiteral("setPosition"))) return;
  const int before = position();
  moveDistance(pos - Near(WindowRect(this)), false);
  // moveDistance has left the controls alone in this mode. They get the distance the bar really
  // went, which limits may have made shorter than the one asked for.
  if (DisableLiveDrag) adjustAttachedControls(position() - before, true);
  refreshDebugCanvas(true);
}

void DirodAzezovoz::resetPosition() {
  initializeDirodAzezovoz();
  if (StayProportional) {
    setProportion(proportionAtOpen);
    return;
  }
  const int lock = isVertical ? Locks::Right : Locks::Bottom;
  if (LocksOf(this) & lock) {
    // Keeps the distance to the window's far edge: opened at 300 in a window of 500, the bar
    // returns to 500 in one of 700.
    setPosition(WindowExtent() + positionAtOpen - windowSizeAtOpen);
  } else {
    setPosition(positionAtOpen);
  }
}

void DirodAzezovoz::setProportion(const platform::Variant& value) {
  initializeDirodAzezovoz();
  if (warningIfNonAttached(QStringLiteral("setProportion"))) return;
  const bool isDouble = value.GetType() == platform::Variant::Type::Double;
  if (showWarningsDialogs && !isDouble && value.IntegerValue() != 0 && value.IntegerValue() != 1) {
    Warn(QStringLiteral("The value type passed to the DirodAzezovoz '") + objectName() +
         QStringLiteral("' method 'setProportion' is not a single or double.\n\n") +
         QStringLiteral("Proportion must be referenced as a single or double - double is preferred as that is how it is referenced internally."));
    return;
  }
  proportionValue = value.DoubleValue();
  // A limit flag left set would hold the bar on that limit during a resize move, whatever the
  // proportion.
  atMinLimit = false;
  atMaxLimit = false;
  const bool stay = StayProportional;
  // moveDistance reads proportionValue only while this is set, so it is switched on for this one
  // call and then restored.
  StayProportional = true;
  behave();
  StayProportional = stay;
  refreshDebugCanvas(true);
}

void DirodAzezovoz::setMinLimit(int limit) {
  initializeDirodAzezovoz();
  MinLimit = limit;
  // Without this, assignLimits could replace the given limit with the control's edge.
  minAttachedControl = nullptr;
  refreshDebugCanvas(true);
}

void DirodAzezovoz::setMaxLimit(int limit) {
  initializeDirodAzezovoz();
  MaxLimit = limit;
  maxAttachedControl = nullptr;
  refreshDebugCanvas(true);
}

void DirodAzezovoz::setMinLimitOffset(int offset) {
  initializeDirodAzezovoz();
  MinLimitOffset = std::max(offset, 0);
  refreshDebugCanvas(true);
}

void DirodAzezovoz::setMaxLimitOffset(int offset) {
  initializeDirodAzezovoz();
  MaxLimitOffset = std::max(offset, 0);
  refreshDebugCanvas(true);
}

void DirodAzezovoz::setMinLimitOffset(QWidget* control) {
  initializeDirodAzezovoz();
  if (!control) return;  // nothing to measure against; the offset stays
  assignLimits();
  const QRect r = WindowRect(control);
  // With MinLimit -8 and a control from 0 to 120 this gives 128, so the bar is held at 120, right
  // at the control's far edge.
  MinLimitOffset = Near(r) + Extent(r) - MinLimit;
  refreshDebugCanvas(true);
}

void DirodAzezovoz::setMaxLimitOffset(QWidget* control) {
  initializeDirodAzezovoz();
  if (!control) return;
  assignLimits();
  // The bar's extent is added so that its far edge stops at the control: with MaxLimit 500, a bar
  // of 8 and a control at 400, the offset is 108 and the bar stops at 392.
  MaxLimitOffset = MaxLimit + Extent(WindowRect(this)) - Near(WindowRect(control));
  refreshDebugCanvas(true);
}

void DirodAzezovoz::setMinAttachedControl(QWidget* control, bool keepOutermost) {
  initializeDirodAzezovoz();
  if (!control) return;
  // Without keepOutermost the new control always replaces the old one; with it, only a nearer edge
  // does, and a tie changes nothing. MinLimit itself follows at the next assignLimits.
  if (!keepOutermost || !minAttachedControl) {
    minAttachedControl = control;
  } else if (Near(WindowRect(control)) < Near(WindowRect(minAttachedControl))) {
    minAttachedControl = control;
  }
  refreshDebugCanvas(true);
}

void DirodAzezovoz::setMaxAttachedControl(QWidget* control, bool keepOutermost) {
  initializeDirodAzezovoz();
  if (!control) return;
  const auto farEdge = [this](QWidget* c) {
    const QRect r = WindowRect(c);
    return Near(r) + Extent(r);
  };
  if (!keepOutermost || !maxAttachedControl) {
    maxAttachedControl = control;
  } else if (farEdge(maxAttachedControl) < farEdge(control)) {
    maxAttachedControl = control;
  }
  refreshDebugCanvas(true);
}
