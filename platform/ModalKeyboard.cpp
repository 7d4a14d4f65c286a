#include "platform/ModalKeyboard.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace platform {

namespace {

// The application's window with that X window, if any.
QWindow* WindowWithId(xcb_window_t id) {
  for (QWindow* window : QGuiApplication::allWindows()) {
    if (window->handle() && window->winId() == id) return window;
  }
  return nullptr;
}

bool WithinBox(const QWindow* window, const QWindow* box) {
  for (const QWindow* w = window; w; w = w->parent() ? w->parent() : w->transientParent()) {
    if (w == box) return true;
  }
  return false;
}

class BoxKeepsTheKeyboard : public QAbstractNativeEventFilter {
public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const int type = event->response_type & 0x7f;
    if (type != XCB_FOCUS_IN && type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
    // A menu or list open over the box has the keyboard on purpose.
    if (QApplication::activePopupWidget()) return false;
    // Only a box that blocks every other window: one modal to a single window leaves the rest free.
    QWidget* box = QApplication::activeModalWidget();
    if (box && box->windowModality() != Qt::ApplicationModal) box = nullptr;
    QWindow* boxWindow = box ? box->windowHandle() : nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!boxWindow || !boxWindow->handle() || !x11 || !x11->connection()) return false;
    const auto boxId = static_cast<xcb_window_t>(boxWindow->winId());
    xcb_connection_t* connection = x11->connection();
    if (type == XCB_FOCUS_IN) {
      const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
      // A pointer grab moving the focus about (a menu) is not a window taking the keyboard.
      if (focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_UNGRAB) return false;
      const QWindow* focused = WindowWithId(focus->event);
      if (!focused || WithinBox(focused, boxWindow)) return false;
      xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, boxId, XCB_CURRENT_TIME);
      xcb_flush(connection);
      // The toolkit still sees the focus change and asks for the box itself.
      return false;
    }
    // A key typed before the keyboard was back (at once after the click): it goes to the box,
    // after the focus change above, rather than to the window that would drop it.
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    const QWindow* typedInto = WindowWithId(key->event);
    if (!typedInto || WithinBox(typedInto, boxWindow)) return false;
    xcb_key_press_event_t moved = *key;
    moved.event = boxId;
    moved.child = XCB_NONE;
    moved.same_screen = 1;
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, boxId, XCB_CURRENT_TIME);
    xcb_send_event(connection, 0, boxId, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&moved));
    xcb_flush(connection);
    return true;
  }
};

}  // namespace

void KeepKeysWithOpenBox() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  static BoxKeepsTheKeyboard filter;
  static bool installed = false;
  if (installed) return;
  installed = true;
  qApp->installNativeEventFilter(&filter);
}

}  // namespace platform
