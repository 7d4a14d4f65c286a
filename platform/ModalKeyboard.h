#pragma once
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

}  // namespace platform
