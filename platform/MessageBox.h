#pragma once
// The box the default message service shows. A message taller than the screen (the invoice
// run's list of customers whose invoices did not go out, say) comes in a window that fits the
// screen: its text in a scrolling, selectable field, with Copy and OK always reachable.
#include <QString>
#include <memory>

class QDialog;
class QRect;

namespace platform {

// The box for one message, not yet shown; `screen` is the available screen area.
std::unique_ptr<QDialog> MakeMessageBox(const QString& text, const QRect& screen);

}  // namespace platform
