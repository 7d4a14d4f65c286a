#pragma once
// The application icon painted over the whole canvas, each axis scaled on its own, through the
// icon's own transparency so that the erased background shows around it.
#include <QWidget>

class IconCanvas : public QWidget {
  Q_OBJECT
public:
  explicit IconCanvas(QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;
};
