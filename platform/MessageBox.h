#pragma once
// The boxes the default message service shows. Each is laid out at the width it is measured at
// and fits the screen: a message taller than the screen (the invoice run's list of customers
// whose invoices did not go out, say) comes in a box whose first line stays in sight and whose
// text scrolls below it, all of it, selectable, with Copy and the buttons always reachable.
#include <QString>
#include <memory>
#include <vector>

class QDialog;
class QRect;

namespace platform {

struct BoxButton {
  QString caption;
  QString name;  // the button's object name
  bool accepts = true;    // the box's result is Accepted when it is pressed, else Rejected
  bool isDefault = false;  // the one Return presses
};

// A box for a message and its explanation (may be empty), with those buttons, not yet shown;
// `screen` is the available screen area. No box is wider or taller than it: long words wrap, a
// long text scrolls.
std::unique_ptr<QDialog> MakeBox(const QString& text, const QString& explanation, const QRect& screen,
                                 const std::vector<BoxButton>& buttons);

// The box for one message, with OK.
std::unique_ptr<QDialog> MakeMessageBox(const QString& text, const QRect& screen);

// The text as a box shows it: a run of more than 30 characters without a blank (a 250-character
// name, a path, a pasted line) may break after any character, so it wraps inside the box
// instead of widening it past the screen. Only zero-width break opportunities are added.
QString BreakableText(const QString& text);

}  // namespace platform
