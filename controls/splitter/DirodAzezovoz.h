#pragma once
// A splitter bar: a thin control between other controls of a window that the user drags. The
// controls attached to it grow, shrink, slide, stay centred, hide and reappear as it moves; it
// stays within limits, can snap onto them, and can keep its relative place when the window is
// resized. A bar taller than wide moves left and right, any other one up and down.
//
// It sets itself up once, lazily: at its first show or at the first public call that needs it.
// In the middle of that set-up it raises Open, where the placing window attaches its controls,
// sets their options and places the bar. Its events are signals; connect them directly (the
// default for one thread), so that a handler runs inside the step that raises it.
// Not a QSplitter: that one lays out its own children and has no attachment table or limits.
#include "controls/splitter/CanvasDirodAzezovozDebugger.h"
#include "platform/Variant.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

class QPainter;

class DirodAzezovoz : public QWidget {
  Q_OBJECT
public:
  explicit DirodAzezovoz(QWidget* parent = nullptr);

  // Design-time properties, set by the window's layout before the bar opens.
  bool handleLarge = false;
  int MaxLimit = 0;
  int MinLimit = 0;
  int MaxLimitOffset = 0;
  int MinLimitOffset = 0;
  bool StayProportional = false;
  bool handleDimple = false;
  bool doNotAttachEmbeddedControls = false;
  bool StopAtMinOffset = false;
  bool StopAtMaxOffset = false;
  bool showWarningsDialogs = false;
  bool DisableLiveDrag = false;
  int handleCount = 0;
  // A picture the window paints under the handle (tiled over the bar); none by default.
  QImage Backdrop;

  // Attaching (the attachment table).
  virtual void attachNearbyControls();
  virtual void attach(QWidget* control);
  virtual void unAttach(QWidget* control, bool doNotWarn = false);
  virtual void unAttachAllControls();

  // Movement, limits and proportion.
  virtual void setMaxLimit(int limit);
  virtual void setMinLimit(int limit);
  virtual void setMaxLimitOffset(int offset);
  virtual void setMinLimitOffset(int offset);
  virtual void setMaxLimitOffset(QWidget* control);
  virtual void setMinLimitOffset(QWidget* control);
  virtual void resetPosition();
  virtual void setPosition(int pos);
  virtual void moveDistance(int distance, bool fromResize);
  virtual void setMaxAttachedControl(QWidget* control, bool keepOutermost);
  virtual void setMinAttachedControl(QWidget* control, bool keepOutermost);
  virtual void setProportion(const platform::Variant& value);
  // Follows the window's new size; the window calls it from its resize handling.
  virtual void behave();
  virtual double proportion();
  virtual int position();

  // Options of one attached control.
  virtual void setAttachedControlMinSizeVisible(QWidget* control, int size);
  virtual void setAttachedControlShouldResize(QWidget* control, bool value);
  virtual void setAttachedControlShouldMove(QWidget* control, bool value);
  virtual void setAttachedControlShouldCenter(QWidget* control, bool value);
  virtual void setAttachedControlNormallyVisible(QWidget* control, bool value);

  // Look, debug overlay.
  virtual void setDebug(bool on);
  virtual void setConceal(bool value);
  virtual void setHandleType(int type);

  // Read-only views for tests and the overlay.
  bool IsVertical() const { return isVertical; }
  bool AtMinLimit() const { return atMinLimit; }
  bool AtMaxLimit() const { return atMaxLimit; }
  bool Initialized() const { return initializedDirodAzezovoz; }
  bool InDebug() const { return Debug; }
  CanvasDirodAzezovozDebugger* DebugCanvas() const { return debugCanvas; }
  QWidget* MinAttachedControl() const { return minAttachedControl; }
  QWidget* MaxAttachedControl() const { return maxAttachedControl; }
  // The attachment table, one row per control in the order of attachment.
  struct Row {
    QWidget* control;
    bool normallyVisible, shouldCenter;
    int minSizeVisible;
    bool behind, shouldMove, shouldResize;
  };
  QList<Row> AttachedRows() const;

signals:
  void Open();
  void Moved(int distance);
  void MouseDown(int x, int y);
  void MouseUp(int x, int y);
  void Paint(QPainter* painter);
  void Close();
  void MouseEnter();
  void MouseDrag(int x, int y);

protected:
  int mouseDownX = 0;
  int mouseDownY = 0;
  int positionAtOpen = 0;
  int windowSizeAtOpen = 0;
  int windowSizeLast = 0;
  double proportionValue = 0;
  double proportionAtOpen = 0;
  int positionAtMouseDown = 0;
  bool mouseDownTriggered = false;
  bool SwapOrientation = false;
  bool minLimitOffsetPropSet = false;
  bool minLimitPropSet = false;

  // The toolkit's events.
  virtual void Event_Close();
  virtual void Event_MouseEnter();
  virtual void Event_MouseUp(int x, int y);
  virtual void Event_MouseDrag(int x, int y);
  virtual bool Event_MouseDown(int x, int y);
  virtual void Event_Open();
  virtual void Event_Paint(QPainter& painter);

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void adjustAttachedControls(int distance, bool fromResize);
  int suggestMinSizeControlShouldBeVisible(QWidget* control) const;
  bool suggestWhetherControlShouldResize(QWidget* control) const;
  void assignLimits();
  int suggestOffsetSizeForControl(QWidget* control) const;
  bool controlCommonlyHasEmbeddedControls(QWidget* control) const;
  void warningForControlNotAttached(QWidget* control, const QString& methodName);
  bool warningIfNonAttached(const QString& methodName);
  void assignCursor();
  void refreshDebugCanvas(bool clear);
  void drawBar(QPainter& p, int x, int y);
  void drawHandle(QPainter& p);
  void drawDimple(QPainter& p, int x, int y);
  void initializeDirodAzezovoz();

  // Helpers of the axis: position and extent of a rectangle, and of the window.
  int Near(const QRect& r) const { return isVertical ? r.left() : r.top(); }
  int Extent(const QRect& r) const { return isVertical ? r.width() : r.height(); }
  int WindowExtent() const;
  int RowOf(const QWidget* control) const;
  void RemoveRow(int i);
  bool DisabledLook() const;
  void Warn(const QString& text) const;

  bool isVertical = false;
  QColor colorLight, colorDark, colorMedium;
  QColor colorLightDisabled, colorMediumDisabled, colorDarkDisabled;
  // The attachment table's seven columns.
  QList<QPointer<QWidget>> attachedControl;
  QList<int> attachedControlMinSizeVisible;
  QList<bool> attachedControlShouldResize;
  QList<bool> attachedControlShouldMove;
  QList<bool> attachedControlBehind;
  QList<bool> attachedControlShouldCenter;
  QList<bool> attachedControlNormallyVisible;
  QPointer<QWidget> maxAttachedControl;
  QPointer<QWidget> minAttachedControl;
  bool atMinLimit = false;
  bool atMaxLimit = false;
  // Large-dimple brightnesses, indexed [column][row] from 1 to 5.
  double dimplePixelValue[6][6] = {};
  double dimplePixelValueDisabled[6][6] = {};
  bool conceal = false;
  bool Debug = false;
  bool maxLimitOffsetPropSet = false;
  bool maxLimitPropSet = false;
  int HandleType = 0;
  bool backgroundDark = false;
  bool initializedDirodAzezovoz = false;
  QPointer<CanvasDirodAzezovozDebugger> debugCanvas;
  int proportionMin = 0;
  int proportionMax = 0;
  bool initializingDirodAzezovoz = false;

  bool opened_ = false;
  bool windowClosing_ = false;
  QPointer<QWidget> watchedWindow_;
};
