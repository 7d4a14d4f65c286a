#pragma once
// A self-painted toolbar button: a picture centred at the top and a short caption, by default
// at the bottom. While pressed it sits 2 pixels right of and below its rest position; a
// release inside it raises Action.
#include <QColor>
#include <QImage>
#include <QWidget>

class ToolbarIcon : public QWidget {
  Q_OBJECT
public:
  // Reached by Tab (Space or Return presses it); a click leaves the keyboard where it was.
  explicit ToolbarIcon(QWidget* parent = nullptr) : QWidget(parent) { setFocusPolicy(Qt::TabFocus); }

  QString ToolbarText;
  QImage ToolbarImage;
  int TextSize = 0;  // pixels
  QColor TextColor{0, 0, 0};
  QString TextFont = QStringLiteral("System");
  bool TextAtBottom = true;

  // Shows the picture and sets the enabled state; there is no disabled look of its own.
  void EnableMe(bool enabled, const QImage& picture);
  // A new rest position, taken at the next press or release; the button does not move now.
  void SetNewPosition(int top, int left);
  // Raises Action at once, enabled or not.
  void Push() { emit Action(); }

  // The caption's lines and text size for a width: one line at the given size when it fits,
  // else one word per line at the size the widest word needs.
  struct Caption {
    QStringList lines;
    int size = 0;
  };
  static Caption FitCaption(const QString& text, QFont font, int width);

signals:
  void Open();
  void MouseEnter();
  void Action();

protected:
  int OriginalTop = 0;
  int OriginalLeft = 0;

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  bool opened_ = false;
};
