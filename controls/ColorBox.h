#pragma once
// A colour swatch framed in dark grey. A click opens the colour picker (always starting on
// black); a confirmed colour becomes the box's colour, and every click ends with Changed.
#include <QColor>
#include <QWidget>

class ColorBox : public QWidget {
  Q_OBJECT
public:
  // Reached by Tab (Space or Return opens the picker); a click leaves the keyboard where it was.
  explicit ColorBox(QWidget* parent = nullptr) : QWidget(parent) { setFocusPolicy(Qt::TabFocus); }

  // Shows a colour without raising Changed.
  void SetColor(const QColor& color);
  QColor getColor() const { return CurrentColor; }

signals:
  void Changed();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void FinishClick();

  QColor CurrentColor{0, 0, 0};
  bool clickOpen_ = false;
};
