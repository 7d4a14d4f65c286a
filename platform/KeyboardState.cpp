/*
 * Keeps one replaceable source of modifier-key state behind a mutex: Current reads it, Install
 * swaps it, and the default asks Qt afresh on each call.
 */
#include "platform/KeyboardState.h"

#include <QGuiApplication>
#include <mutex>

namespace platform {

namespace {
std::mutex keyboardMutex;
std::shared_ptr<KeyboardState>& Slot() {
  static std::shared_ptr<KeyboardState> state = std::make_shared<SystemKeyboardState>();
  return state;
}
Qt::KeyboardModifiers LiveModifiers() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return Qt::NoModifier;
  // Unlike keyboardModifiers(), this does not depend on which events have been processed so far.
  return QGuiApplication::queryKeyboardModifiers();
}
}  // namespace

const KeyboardState& KeyboardState::Current() {
  std::lock_guard lock(keyboardMutex);
  return *Slot();
}

std::shared_ptr<KeyboardState> KeyboardState::Install(std::shared_ptr<KeyboardState> state) {
  std::lock_guard lock(keyboardMutex);
  auto previous = Slot();
  // Null puts a new system state in, so Current never dereferences an empty slot.
  Slot() = state ? std::move(state) : std::make_shared<SystemKeyboardState>();
  return previous;
}

bool SystemKeyboardState::OptionKey() const { return LiveModifiers().testFlag(Qt::AltModifier); }
bool SystemKeyboardState::CommandKey() const { return LiveModifiers().testFlag(Qt::ControlModifier); }

}  // namespace platform
