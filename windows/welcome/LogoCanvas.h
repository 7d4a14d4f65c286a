#pragma once
// The maker's logo as the canvas's backdrop, drawn at the canvas's top left; a press on it is
// reported and goes no further.
#include <QWidget>

class LogoCanvas : public QWidget {
  Q_OBJECT
public:
  explicit LogoCanvas(QWidget* parent = nullptr) : QWidget(parent) {}

signals:
  void MouseDown();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};
