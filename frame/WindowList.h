#pragma once
// The open windows, front window first, as the user last activated them.
#include <functional>
#include <vector>

class MyWindow;

namespace WindowList {

int WindowCount();
// Window i of the list, window 0 being the front window; nothing past the end.
MyWindow* Window(int index);
MyWindow* Front();
// Brings a window to the front of the screen and of the list.
void BringToFront(MyWindow* window);

// Run when the user closes the last open window.
void SetLastWindowClosedHandler(std::function<void()> handler);
void LastWindowClosed();

// Kept by MyWindow itself.
void Add(MyWindow* window);
void Activated(MyWindow* window);
void Remove(MyWindow* window);

}  // namespace WindowList
