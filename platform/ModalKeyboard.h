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
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <vector>

class QKeyEvent;
class QWidget;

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

// While a box is up, keeps keys from answering it before a person could have read it: on
// screen (first drawn) for kReadingTime. A key typed ahead of the box, into the window that had
// the keyboard before the box was there to take it (40 products typed in a row, the box of one
// refused among them), is held and goes, once the box closes, in order, to the widget that had
// the keyboard as the box opened, where it was typed. A key pressed at the box before it could
// be read is dropped: it answers nothing, and sent on to the window behind, Return would press
// its default button a second time. Keys pressed at the box after it could be read are its own.
// Lives as long as the box's modal loop.
class KeysHeldUntilReadable : public QObject {
public:
  static constexpr int kReadingTime = 400;  // milliseconds
  explicit KeysHeldUntilReadable(QWidget* box);
  ~KeysHeldUntilReadable() override;
  KeysHeldUntilReadable(const KeysHeldUntilReadable&) = delete;
  KeysHeldUntilReadable& operator=(const KeysHeldUntilReadable&) = delete;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool Readable() const { return drawn_.isValid() && drawn_.elapsed() >= kReadingTime; }
  QPointer<QWidget> box_;
  QPointer<QWidget> typedInto_;
  QElapsedTimer drawn_;
  struct Key {
    int type, key, modifiers;
    QString text;
    bool autoRepeat;
  };
  std::vector<Key> held_;
};

}  // namespace platform
