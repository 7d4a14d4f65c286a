#pragma once
// Types into a field, as a person would, while long work runs beside the window.
#include <QString>
#include <functional>

class QWidget;

namespace typedahead {

// Runs the work and, every few milliseconds while it holds the windows' input back (a cancel
// watcher lives), types the next letter of "abcdefghij…" into the field with real key events.
// Returns the letters typed during the work; none means the work never let the window answer.
QString TypeWhileWorkRuns(QWidget* field, const std::function<void()>& work);

}  // namespace typedahead
