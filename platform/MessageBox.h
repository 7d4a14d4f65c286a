#pragma once
// The box the default message service shows. A message taller than the screen (the invoice
// run's list of customers whose invoices did not go out, say) comes in a window that fits the
// screen: its text in a scrolling, selectable field, with Copy and OK always reachable.
#include <QString>
#include <memory>

class QDialog;
class QRect;

namespace platform {

// The box for one message, not yet shown; `screen` is the available screen area. No box is
// wider or taller than it: long words wrap, a long text scrolls.
std::unique_ptr<QDialog> MakeMessageBox(const QString& text, const QRect& screen);

// The text as a box shows it: a run of more than 30 characters without a blank (a 250-character
// name, a path, a pasted line) may break after any character, so it wraps inside the box
// instead of widening it past the screen. Only zero-width break opportunities are added.
QString BreakableText(const QString& text);

}  // namespace platform
