#pragma once
// The check box of the windows. Every change of its value, clicked or assigned by code,
// raises Action once; after the window's handler it sets each bound control's enabled state
// to the value, or to the opposite with ReverseEnabling.
#include "controls/EnablerBindings.h"

#include <QCheckBox>

class MyCheckbox : public QCheckBox {
  Q_OBJECT
public:
  explicit MyCheckbox(const QString& caption = QString(), QWidget* parent = nullptr);
  // As a design (uic) makes it.
  explicit MyCheckbox(QWidget* parent) : MyCheckbox(QString(), parent) {}

  bool ReverseEnabling = false;

  void AddEnablerBinding(QWidget* control) { enabledBinds_.Add(control); }
  bool Value() const { return isChecked(); }
  void SetValue(bool value) { setChecked(value); }

signals:
  void Action();

protected:
  virtual void Event_Action();

private:
  void PerformBindings() { enabledBinds_.Apply(isChecked() != ReverseEnabling); }

  EnablerBindings enabledBinds_;
};
