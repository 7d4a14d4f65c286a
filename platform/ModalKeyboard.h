#pragma once
// Where the keyboard goes when no window manager decides it: with an open box, and on to the
// window left in front when the one that had it closes.
//
// Keeps the keyboard with an open box. Without a window manager to refuse it, a click on a
// window behind an application-modal box gives that window the keyboard, and the toolkit drops
// every key typed into a window a box blocks: Ctrl+Q, or anything else, would be lost in
// silence. The toolkit hands the keyboard back to the box itself, but stamped with the time of
// its own last event, which the X server refuses after a newer focus change; here it is handed
// back at the server's current time, and a key already typed into the blocked window is sent
// on to the box. Does nothing on a platform other than X11.
namespace platform {

// Call once, after the application object exists.
void KeepKeysWithOpenBox();

// Hands the keyboard on when the window that had it closes (a window saved and closed, a box
// answered), as the front window takes it on the Mac: to the open box, else to the window that
// had the keyboard last. Without a window manager the X server gives it to no window, and every
// key typed after, Ctrl+Q among them, would be lost. Does nothing while another program's
// window has the keyboard, nor on a platform other than X11. Call once, as above.
void HandOnTheKeyboardOfAClosedWindow();

// Gives the keyboard to a window of the application when it comes on screen in front (a window
// a command opens), as a window manager does; without one the keyboard stayed with the window
// that opened it. Not a menu or tip, not a window a box blocks, and never taken from another
// program's window. Does nothing on a platform other than X11. Call once, as above.
void GiveTheKeyboardToAWindowOpenedInFront();

}  // namespace platform
