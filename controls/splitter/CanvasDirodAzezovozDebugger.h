#pragma once
// The splitters' debug overlay: a control that a window places once among its controls. It
// covers the whole window, lets every mouse event through to the controls beneath and stays on
// top; bars in debug mode draw their box, limits, offsets and attached controls into its
// picture, which it paints half transparent (the mask says how much of each pixel shows).
#include <QFont>
#include <QImage>
#include <QWidget>

class DirodAzezovoz;

class CanvasDirodAzezovozDebugger : public QWidget {
  Q_OBJECT
public:
  explicit CanvasDirodAzezovozDebugger(QWidget* parent = nullptr);

  // True while a bar in debug mode has claimed the overlay; only then is there a picture.
  bool debug = false;

  virtual void clearP();
  virtual void markControl(QWidget* control);
  virtual void markSplitter(DirodAzezovoz* bar, int minLimit, int maxLimit, bool vertical);

  // The marks and their coverage (white: clear), and the rectangle that paint copies.
  const QImage& Picture() const { return p; }
  const QImage& Mask() const { return mask_; }
  QRect DrawnRect() const { return QRect(minXdrawn, minYdrawn, maxXdrawn - minXdrawn, maxYdrawn - minYdrawn); }

protected:
  virtual void Event_Open();
  virtual void Event_Paint(QPainter& painter);
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void drawBoxedString(const QString& text, int x, int y, int alignment);
  void drawX(QWidget* control);
  void drawBox(QWidget* control);
  void drawLine(int x1, int y1, int x2, int y2);
  void drawRect(int x, int y, int width, int height);
  bool createP();

  QImage p;
  QImage mask_;
  QColor colour_;  // the picture's current drawing colour
  QFont font_;
  int lastWidth = 0;
  int lastHeight = 0;
  int boxHeight = 0;
  int minXdrawn = 0;
  int minYdrawn = 0;
  int maxXdrawn = 0;
  int maxYdrawn = 0;
  bool alreadyWarned = false;
  bool opened_ = false;
};
