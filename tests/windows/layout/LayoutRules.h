#pragma once
// What a user must be able to see in an open window, as rules over its widgets: every text
// fits the rectangle it is drawn in; a text shown shorter (a label, a cell, a heading, a closed
// menu's item) is cut after a whole character, marked at its logical end, and is never a
// figure; list columns lie in their list's viewport; sibling controls do not overlap unless
// one holds the other; a disabled control draws unlike its enabled self; and the window lies
// wholly on a 1280x800 screen, placed by its own code.
#include <QRect>
#include <QString>
#include <vector>

class QWidget;

namespace layoutcheck {

struct Finding {
  QString rule;     // "text", "shortened", "columns", "overlap", "disabled", "screen"
  QString control;  // object name (or class) path below the window
  QString detail;
  QString text;     // the text the finding is about, for the text rule
};

// A place where a window draws clipped or overlapping on purpose: one control, one rule and
// the one text it excuses, nothing else on that control.
struct Allowance {
  const char* window;   // object name or class of the window
  const char* control;  // the control's whole path
  const char* rule;
  const char* text;     // the exact text excused; "*" any text of that control and rule
  const char* reason;
};

// The findings for a shown window, none when every rule holds. Disabled controls are briefly
// enabled to be drawn both ways; nothing else is changed.
std::vector<Finding> Check(QWidget* window, const QRect& screen = QRect(0, 0, 1280, 800));

// The findings no allowance covers, one per control and rule (the first; the detail says how
// many more there were).
std::vector<Finding> NotAllowed(const QWidget* window, const std::vector<Finding>& findings,
                                const std::vector<Allowance>& allowances);

QString Describe(const std::vector<Finding>& findings);

// What the program's windows draw clipped or overlapping on purpose.
const std::vector<Allowance>& KnownAllowances();

}  // namespace layoutcheck
