#include "platform/ModalKeyboard.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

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

// Set on a box's window once the X server has given it the keyboard: a key typed into another
// of the application's windows before then was typed before the box was there to be seen.
constexpr char kHadTheKeyboard[] = "tabrixHadTheKeyboard";

// The keys typed into another window before the box they were moved to had the keyboard, by the
// server's time and key code, until the box sees them arrive.
struct TypedAheadKey {
  xcb_timestamp_t time;
  xcb_keycode_t code;
  bool press;
};
std::deque<TypedAheadKey>& TypedAheadKeys() {
  static std::deque<TypedAheadKey> keys;
  return keys;
}

// Whether the key reaching a box is one typed ahead of it; taken off the list when it is
// (a shortcut look at the press leaves it for the press itself).
bool TypedAhead(const QKeyEvent& event, bool take) {
  auto& keys = TypedAheadKeys();
  const bool press = event.type() != QEvent::KeyRelease;
  for (auto it = keys.begin(); it != keys.end(); ++it) {
    if (it->time != static_cast<xcb_timestamp_t>(event.timestamp()) || it->code != event.nativeScanCode() ||
        it->press != press) {
      continue;
    }
    if (take) keys.erase(it);
    return true;
  }
  return false;
}

void NoteTypedAhead(const xcb_key_press_event_t& key) {
  auto& keys = TypedAheadKeys();
  // Bounded: a key the toolkit never delivered (its window went) is forgotten in time.
  if (keys.size() >= 256) keys.pop_front();
  keys.push_back({key.time, key.detail, (key.response_type & 0x7f) == XCB_KEY_PRESS});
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
      QWindow* focused = WindowWithId(focus->event);
      if (focused == boxWindow) boxWindow->setProperty(kHadTheKeyboard, true);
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
    // Typed before the box had the keyboard: meant for the window it was typed into.
    if (!boxWindow->property(kHadTheKeyboard).toBool()) NoteTypedAhead(*key);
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

// The application's windows that had the keyboard, the last first.
std::vector<QPointer<QWindow>>& KeyboardOrder() {
  static std::vector<QPointer<QWindow>> order;
  return order;
}

// True when the X server gives the keyboard to no client's window: none, the pointer's, or the
// root (where a window that unmapped with it hands it).
bool KeyboardWithNoWindow(xcb_connection_t* connection, xcb_window_t root) {
  xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
  if (!reply) return false;
  const xcb_window_t focus = reply->focus;
  free(reply);
  return focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == root;
}

QWidget* WindowTakingTheKeyboard(const QWindow* window);

// The application's window in front that takes the keyboard, by the X server's stacking order.
QWindow* FrontWindow(xcb_connection_t* connection, xcb_window_t root) {
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
  if (!tree) return nullptr;
  QWindow* front = nullptr;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  // Bottom to top: the last one found is in front.
  for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
    QWindow* window = WindowWithId(children[i]);
    if (window && window->isVisible() && WindowTakingTheKeyboard(window)) front = window;
  }
  free(tree);
  return front;
}

void HandOnTheKeyboard() {
  auto& order = KeyboardOrder();
  order.erase(std::remove_if(order.begin(), order.end(), [](const QPointer<QWindow>& w) { return !w || !w->isVisible(); }),
              order.end());
  QWindow* next = nullptr;
  if (QWidget* box = QApplication::activeModalWidget()) next = box->windowHandle();
  if (!next && !order.empty()) next = order.front();
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* connection = x11->connection();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen || !KeyboardWithNoWindow(connection, screen->root)) return;
  // None of the windows that had the keyboard is left (a window opened behind the ones that
  // took it, and they closed): the window in front, as a window manager would choose.
  if (!next) next = FrontWindow(connection, screen->root);
  if (!next || !next->handle()) return;
  // At the server's current time: the toolkit's own request carries the time of its last
  // event, older than the closing that left the keyboard nowhere, and the server refuses it.
  xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(next->winId()), XCB_CURRENT_TIME);
  xcb_flush(connection);
}

// A window or box of the application leaving the screen: the keyboard it may have had is
// handed on once the closing is done (a window that closes may open or show the next itself).
// The toolkit forgets a destroyed window's keyboard without a word, so its own change of
// keyboard is not enough to go by.
class WindowLeavesTheScreen : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      const Qt::WindowType type = widget->windowType();
      if (widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen) {
        QTimer::singleShot(0, qApp, HandOnTheKeyboard);
      }
    }
    return false;
  }
};

// A window that takes the keyboard when it comes on screen: a document window or a box, not a
// menu, a tip or a window that asks to be shown without it.
QWidget* WindowTakingTheKeyboard(const QWindow* window) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowHandle() != window) continue;
    const Qt::WindowType type = widget->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop) return nullptr;
    if (widget->testAttribute(Qt::WA_ShowWithoutActivating) || widget->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
      return nullptr;
    }
    return widget;
  }
  return nullptr;
}

// A window of the application mapped in front: it takes the keyboard from the window that opened
// it, as the front window does under a window manager. Without one the X server leaves the
// keyboard where it was, and letters typed for the new window went into the opener's fields.
class OpenedWindowTakesTheKeyboard : public QAbstractNativeEventFilter {
public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) return false;
    const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
    if (map->override_redirect) return false;
    QWindow* window = WindowWithId(map->window);
    QWidget* widget = window ? WindowTakingTheKeyboard(window) : nullptr;
    if (!widget) return false;
    // A window that an open box blocks leaves the keyboard with the box.
    if (QWidget* box = QApplication::activeModalWidget(); box && box != widget && !box->isAncestorOf(widget)) return false;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return false;
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // Never taken from another program's window.
    if (!screen || !(KeyboardWithNoWindow(connection, screen->root) || KeyboardWithOwnWindow(connection))) return false;
    // At the server's current time, for the reason HandOnTheKeyboard gives.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, map->window, XCB_CURRENT_TIME);
    xcb_flush(connection);
    return false;
  }

private:
  static bool KeyboardWithOwnWindow(xcb_connection_t* connection) {
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (!reply) return false;
    const xcb_window_t focus = reply->focus;
    free(reply);
    return WindowWithId(focus) != nullptr;
  }
};

}  // namespace

void GiveTheKeyboardToAWindowOpenedInFront() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  static OpenedWindowTakesTheKeyboard filter;
  static bool installed = false;
  if (installed) return;
  installed = true;
  qApp->installNativeEventFilter(&filter);
}

void HandOnTheKeyboardOfAClosedWindow() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  static bool installed = false;
  if (installed) return;
  installed = true;
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* focused) {
    if (!focused) return;
    auto& order = KeyboardOrder();
    order.erase(std::remove(order.begin(), order.end(), focused), order.end());
    order.insert(order.begin(), focused);
  });
  static WindowLeavesTheScreen filter;
  qApp->installEventFilter(&filter);
}

void KeepKeysWithOpenBox() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  static BoxKeepsTheKeyboard filter;
  static bool installed = false;
  if (installed) return;
  installed = true;
  qApp->installNativeEventFilter(&filter);
}

KeysHeldUntilReadable::KeysHeldUntilReadable(QWidget* box) : box_(box), typedInto_(QApplication::focusWidget()) {
  // Between two boxes the keyboard may be with no widget for a moment: the window in front's.
  if (!typedInto_ && QApplication::activeWindow()) typedInto_ = QApplication::activeWindow()->focusWidget();
  if (typedInto_ && box && (typedInto_ == box || box->isAncestorOf(typedInto_))) typedInto_ = nullptr;
  qApp->installEventFilter(this);
}

KeysHeldUntilReadable::~KeysHeldUntilReadable() {
  qApp->removeEventFilter(this);
  if (!typedInto_) return;
  // Posted: they reach the window after the code that showed the box has gone on, as keys
  // typed after it would.
  for (const Key& k : held_) {
    QCoreApplication::postEvent(typedInto_, new QKeyEvent(static_cast<QEvent::Type>(k.type), k.key,
                                                          Qt::KeyboardModifiers(k.modifiers), k.text, k.autoRepeat));
  }
}

bool KeysHeldUntilReadable::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
  if (!box_ || !watched->isWidgetType() || (!key && (type != QEvent::Paint || drawn_.isValid()))) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget != box_ && !box_->isAncestorOf(widget)) return false;
  // On screen once it or a part of it is first drawn.
  if (!key) {
    drawn_.start();
    return false;
  }
  auto* pressed = static_cast<QKeyEvent*>(event);
  // A command (Ctrl+Q) is no answer typed ahead: it goes on to what the program does with it.
  if (pressed->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const bool typedAhead = TypedAhead(*pressed, type != QEvent::ShortcutOverride);
  // Pressed at the box after it could be read: its own answer.
  if (!typedAhead && Readable()) return false;
  if (type == QEvent::ShortcutOverride) {
    event->accept();  // no button's shortcut either
    return true;
  }
  // Typed before the box was there: it goes where it was typed once the box has closed. A key
  // pressed at the box before it could be read is dropped: it was no answer to what the box
  // says, and sent on to the window behind, Return would press its default button once more.
  if (typedAhead) {
    held_.push_back({int(type), pressed->key(), int(pressed->modifiers()), pressed->text(), pressed->isAutoRepeat()});
  }
  return true;
}

}  // namespace platform
