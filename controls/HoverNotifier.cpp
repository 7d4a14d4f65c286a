/*
 * Calls one function when the mouse enters the watched widget and another when it leaves; either
 * may be empty.
 */
#include "controls/HoverNotifier.h"

#include <QEvent>
#include <QWidget>

HoverNotifier::HoverNotifier(QWidget* widget, std::function<void()> enter, std::function<void()> exit)
    : QObject(widget), enter_(std::move(enter)), exit_(std::move(exit)) {
  // The widget is also the parent, so it deletes this filter with itself.
  widget->installEventFilter(this);
}

HoverNotifier* HoverNotifier::Watch(QWidget* widget, std::function<void()> enter, std::function<void()> exit) {
  return new HoverNotifier(widget, std::move(enter), std::move(exit));
}

bool HoverNotifier::eventFilter(QObject* watched, QEvent* event) {
  // Filters see the events before a disabled widget drops them.
  if (event->type() == QEvent::Enter && enter_) enter_();
  if (event->type() == QEvent::Leave && exit_) exit_();
  return QObject::eventFilter(watched, event);
}
