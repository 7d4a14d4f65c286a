#pragma once
// The radio button of the windows: Action is raised once for each choice, when the user
// clicks the button or code checks it, and never for the button that was unchosen.
#include <QRadioButton>

class MyRadioButton : public QRadioButton {
  Q_OBJECT
public:
  explicit MyRadioButton(QWidget* parent = nullptr);
  explicit MyRadioButton(const QString& caption, QWidget* parent = nullptr);

  bool Value() const { return isChecked(); }
  void SetValue(bool value) { setChecked(value); }

signals:
  void Action();

protected:
  virtual void Event_Action() { emit Action(); }
};
