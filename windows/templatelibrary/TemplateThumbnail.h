#pragma once
// The reduced picture of a template's sample page beside a template list: a white page in a
// thin frame with a shadow, the picture scaled into it keeping its proportions. Without a
// picture the page stays blank.
#include <QImage>
#include <QWidget>

class TemplateThumbnail : public QWidget {
  Q_OBJECT
public:
  explicit TemplateThumbnail(QWidget* parent = nullptr);

  // A null picture shows the blank page.
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }

  // The page's rectangle inside the control, where the picture is drawn.
  QRect PageRect() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage picture_;
};
