#pragma once
// A label for a text that may be longer than its place: a name (a customer's in a window's
// heading) ends in "…" where the label cuts it, never mid-letter, and shows whole in the
// label's tip; a figure (an amount) is never cut: it is drawn smaller until it fits, in width
// and in height.
// text() stays the whole text.
#include <QLabel>

class ElidingLabel : public QLabel {
  Q_OBJECT
public:
  explicit ElidingLabel(QWidget* parent = nullptr);

  // The text as drawn, and the font it is drawn in.
  QString ShownText() const;
  QFont ShownFont() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

private:
  int Room() const;
  bool WithinHeight(const QFont& font) const;
};
