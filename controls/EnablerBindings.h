#pragma once
// The controls whose enabled state follows one condition of a source control, in the order
// they were bound; a control may be bound more than once. Nothing is applied at binding
// time: the source applies its condition at the moments its own rules name.
#include <QPointer>
#include <QWidget>
#include <vector>

class EnablerBindings {
public:
  void Add(QWidget* control) {
    if (control) controls_.emplace_back(control);
  }
  void Clear() { controls_.clear(); }
  // Sets every bound control that still exists, first to last.
  void Apply(bool enabled) const {
    for (const auto& control : controls_) {
      if (control) control->setEnabled(enabled);
    }
  }
  std::size_t Count() const { return controls_.size(); }

private:
  std::vector<QPointer<QWidget>> controls_;
};
