#pragma once
// A small self-painted triangle that steps something back or forward: every mouse press
// raises Action once (no repeat while held); while pressed it sits one pixel right of and
// below its rest position. It takes no focus and paints nothing but the triangle.
#include <QColor>
#include <QWidget>

class ArrowButton : public QWidget {
  Q_OBJECT
public:
  explicit ArrowButton(QWidget* parent = nullptr);

  int ArrowDirection = 0;  // 1 points right; any other value points left
  QColor ArrowColor{102, 102, 102};
  // The rest position, recorded when the control first opens.
  int OriginalTop = 0;
  int OriginalLeft = 0;

signals:
  void Action();

protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  bool opened_ = false;
};
