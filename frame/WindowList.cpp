/*
 * Keeps the open windows in one vector, the most recently activated first. Activated moves a
 * window to the front by removing and re-adding it, since Add alone leaves a listed window where
 * it is. The list holds plain pointers and owns nothing, so a window must be removed before it is
 * destroyed.
 */
#include "frame/WindowList.h"

#include "frame/MyWindow.h"

#include <algorithm>

namespace WindowList {

namespace {
std::vector<MyWindow*>& Windows() {
  static std::vector<MyWindow*> windows;
  return windows;
}
}  // namespace

int WindowCount() { return static_cast<int>(Windows().size()); }

MyWindow* Window(int index) {
  if (index < 0 || index >= WindowCount()) return nullptr;
  return Windows()[index];
}

MyWindow* Front() { return Window(0); }

void Add(MyWindow* window) {
  auto& w = Windows();
  if (std::find(w.begin(), w.end(), window) == w.end()) w.insert(w.begin(), window);
}

void Activated(MyWindow* window) {
  Remove(window);
  Add(window);
}

void Remove(MyWindow* window) {
  auto& w = Windows();
  w.erase(std::remove(w.begin(), w.end(), window), w.end());
}

namespace {
std::function<void()>& LastWindowHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

void SetLastWindowClosedHandler(std::function<void()> handler) { LastWindowHandler() = std::move(handler); }

// Does nothing while a window is still listed, so the closing window must be removed first.
void LastWindowClosed() {
  if (WindowCount() == 0 && LastWindowHandler()) LastWindowHandler()();
}

void BringToFront(MyWindow* window) {
  if (!window) return;
  window->show();
  window->raise();
  window->activateWindow();
  Activated(window);
}

}  // namespace WindowList
