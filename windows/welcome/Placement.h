#pragma once
// The welcome and help windows open centred on the screen of the front window (the window they
// were opened from), or of the primary screen when no window is open.
class QWidget;

namespace WelcomePlacement {
void CentreOnFrontScreen(QWidget* window);
}  // namespace WelcomePlacement
