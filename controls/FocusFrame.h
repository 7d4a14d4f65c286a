#pragma once
// The style's focus frame around a control that paints itself, drawn while it has the keyboard:
// a control reached by Tab shows that it is the one the keys go to.
class QPainter;
class QRect;
class QWidget;

void DrawFocusFrame(QPainter& painter, const QWidget& control);
// The same inside a given rectangle of the painter's device (a list's rows, around the rows
// it paints itself).
void DrawFocusFrame(QPainter& painter, const QWidget& control, const QRect& area);

// Whether the key presses the focused control, as Space and Return press a button.
bool PressesControl(int key);
