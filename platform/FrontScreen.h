#pragma once
// Where a box, a dialog or a popup opens: on the screen of the window it answers (the window in
// front), wholly on it. Placed on the main screen, a box opened on another monitor than the
// window that asked, away from where the person was looking.
#include <QRect>

class QScreen;
class QWidget;

namespace platform {

// The screen of the application's window in front: an open box, else the active window, else
// the window with the keyboard, else a shown window of the application; the main screen when
// there is none of these.
QScreen* ScreenInFront();
// Its available rectangle (without panels and docks); 1280x800 without any screen.
QRect AreaInFront();
// Centres a window not yet shown on the screen in front, no larger than its available area.
void PlaceInFront(QWidget& window);

}  // namespace platform
