/*
 * Both constructors end in the one with a caption, so toggled is connected once; unchecking is
 * dropped.
 */
#include "controls/MyRadioButton.h"

MyRadioButton::MyRadioButton(QWidget* parent) : MyRadioButton(QString(), parent) {}

MyRadioButton::MyRadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {
  connect(this, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Event_Action();
  });
}
