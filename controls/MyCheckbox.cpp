#include "controls/MyCheckbox.h"

MyCheckbox::MyCheckbox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
  connect(this, &QCheckBox::toggled, this, [this] { Event_Action(); });
}

void MyCheckbox::Event_Action() {
  // The window's handler runs first: controls it binds are set by this same action.
  emit Action();
  PerformBindings();
}
