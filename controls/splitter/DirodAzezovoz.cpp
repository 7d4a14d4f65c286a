// The splitter's life: its one-time set-up, the toolkit's events it handles (opening, closing,
// painting, mouse entry and the drag), and following the window.
#include "controls/splitter/DirodAzezovoz.h"

#include "controls/splitter/CanvasDirodAzezovozDebugger.h"
#include "controls/splitter/PositionedControl.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

DirodAzezovoz::DirodAzezovoz(QWidget* parent) : QWidget(parent) {
  // The bar erases its background before it draws its handle.
  setAutoFillBackground(true);
}

int DirodAzezovoz::WindowExtent() const {
  const QSize size = PositionedControl::WindowExtent(this);
  return isVertical ? size.width() : size.height();
}

namespace {
// Per-cent brightnesses of a large dimple, rows top to bottom; -1 is not drawn.
constexpr int kDimple[5][5] = {
    {-1, 49, 9, 48, -1}, {48, 2, 22, 29, 56}, {11, 37, 64, 75, 65}, {57, 64, 100, 100, 83}, {-1, 75, 96, 84, -1}};
constexpr int kDimpleDisabled[5][5] = {
    {-1, 62, 42, 62, -1}, {61, 38, 48, 51, 65}, {44, 57, 71, 76, 72}, {67, 70, 88, 89, 80}, {-1, 77, 87, 81, -1}};

QColor Grey(double brightness) { return QColor::fromHsvF(0, 0, brightness); }
}  // namespace

void DirodAzezovoz::initializeDirodAzezovoz() {
  if (initializedDirodAzezovoz || initializingDirodAzezovoz) return;
  initializingDirodAzezovoz = true;
  isVertical = width() < height();
  maxLimitPropSet = MaxLimit != 0;
  minLimitPropSet = MinLimit != 0;
  maxLimitOffsetPropSet = MaxLimitOffset != 0;
  minLimitOffsetPropSet = MinLimitOffset != 0;
  if (Debug) setDebug(true);
  if (SwapOrientation) isVertical = !isVertical;
  const QRect self = PositionedControl::WindowRect(this);
  positionAtOpen = Near(self);
  windowSizeAtOpen = WindowExtent();
  windowSizeLast = windowSizeAtOpen;
  setFocusPolicy(Qt::NoFocus);
  showWarningsDialogs = false;
  MaxLimitOffset = std::max(0, MaxLimitOffset);
  MinLimitOffset = std::max(0, MinLimitOffset);
  atMaxLimit = false;
  atMinLimit = false;
  doNotAttachEmbeddedControls = false;
  if (!minLimitPropSet) MinLimit = 9999;  // no minimum assigned yet
  // The dark look belongs to a window kind with a dark background outside tab panels; no
  // window of this system has that kind, so the bars always stand on a normal background.
  backgroundDark = false;
  colorLight = Grey(0.75);
  colorMedium = Grey(0.62);
  colorDark = Grey(0.55);
  colorLightDisabled = Grey(0.87);
  colorMediumDisabled = Grey(0.82);
  colorDarkDisabled = Grey(0.7);
  if (backgroundDark) {
    colorLight = Grey(0.58);
    colorMedium = Grey(0.5);
    colorDark = Grey(0.42);
    colorLightDisabled = Grey(0.63);
    colorMediumDisabled = Grey(0.55);
    colorDarkDisabled = Grey(0.5);
  }
  assignCursor();
  if (!maxLimitPropSet) MaxLimit = WindowExtent() - Extent(self);
  setHandleType(HandleType);
  const double factor = backgroundDark ? 1.0 : 1.1;
  for (int r = 1; r <= 5; ++r) {
    for (int c = 1; c <= 5; ++c) dimplePixelValue[c][r] = kDimple[r - 1][c - 1] / 100.0 * factor;
  }
  for (int r = 1; r <= 5; ++r) {
    for (int c = 1; c <= 5; ++c) dimplePixelValueDisabled[c][r] = kDimpleDisabled[r - 1][c - 1] / 100.0 * factor;
  }
  unAttachAllControls();
  emit Open();
  if (attachedControl.isEmpty()) attachNearbyControls();
  assignLimits();
  // A zero span (both ends on one place) gives 0: dividing would make a NaN that a later
  // proportional move turns into an integer.
  const int span = proportionMax - proportionMin;
  proportionValue = span == 0 ? 0.0 : double(position() - proportionMin) / span;
  proportionAtOpen = proportionValue;
  initializedDirodAzezovoz = true;
  initializingDirodAzezovoz = false;
}

void DirodAzezovoz::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (opened_) return;
  opened_ = true;
  // Closing the window closes its bars: watched here, since Qt tells only the window.
  watchedWindow_ = window();
  watchedWindow_->installEventFilter(this);
  Event_Open();
}

bool DirodAzezovoz::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedWindow_) {
    if (event->type() == QEvent::Close) windowClosing_ = true;
    if (event->type() == QEvent::Show) windowClosing_ = false;
    // An accepted close hides the window right after its close event.
    if (event->type() == QEvent::Hide && windowClosing_ && !event->spontaneous()) {
      windowClosing_ = false;
      Event_Close();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DirodAzezovoz::Event_Open() { initializeDirodAzezovoz(); }

void DirodAzezovoz::Event_Close() {
  unAttachAllControls();
  debugCanvas = nullptr;
  emit Close();
}

void DirodAzezovoz::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!Backdrop.isNull()) painter.drawTiledPixmap(rect(), QPixmap::fromImage(Backdrop));
  Event_Paint(painter);
}

void DirodAzezovoz::Event_Paint(QPainter& painter) {
  drawHandle(painter);
  emit Paint(&painter);
}

void DirodAzezovoz::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  Event_MouseEnter();
}

void DirodAzezovoz::Event_MouseEnter() {
  assignCursor();
  emit MouseEnter();
}

void DirodAzezovoz::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() != Qt::LeftButton || !Event_MouseDown(at.x(), at.y())) event->ignore();
}

void DirodAzezovoz::mouseMoveEvent(QMouseEvent* event) {
  // The pointer's place relative to the bar where it is now, which earlier steps have moved.
  const QPoint at = event->position().toPoint();
  if (mouseDownTriggered) Event_MouseDrag(at.x(), at.y());
}

void DirodAzezovoz::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (mouseDownTriggered && event->button() == Qt::LeftButton) Event_MouseUp(at.x(), at.y());
}

bool DirodAzezovoz::Event_MouseDown(int x, int y) {
  if (conceal) return false;
  assignLimits();
  mouseDownTriggered = true;
  mouseDownX = x;
  mouseDownY = y;
  positionAtMouseDown = Near(PositionedControl::WindowRect(this));
  refreshDebugCanvas(true);
  emit MouseDown(x, y);
  return true;
}

void DirodAzezovoz::Event_MouseDrag(int x, int y) {
  moveDistance(isVertical ? x - mouseDownX : y - mouseDownY, false);
  if (debugCanvas) debugCanvas->markSplitter(this, MinLimit, MaxLimit, isVertical);
  emit MouseDrag(x, y);
}

void DirodAzezovoz::Event_MouseUp(int x, int y) {
  if (DisableLiveDrag) {
    const int d = position() - positionAtMouseDown;
    adjustAttachedControls(d, false);
    emit Moved(d);
  }
  mouseDownTriggered = false;
  if (DisableLiveDrag) window()->update();
  refreshDebugCanvas(true);
  emit MouseUp(x, y);
}

void DirodAzezovoz::behave() {
  initializeDirodAzezovoz();
  assignLimits();
  moveDistance(0, true);
  refreshDebugCanvas(false);
}

int DirodAzezovoz::position() {
  initializeDirodAzezovoz();
  return Near(PositionedControl::WindowRect(this));
}

double DirodAzezovoz::proportion() {
  initializeDirodAzezovoz();
  return proportionValue;
}
