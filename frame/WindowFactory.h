#pragma once
// Windows are made in phases: built (the constructor only keeps its arguments and builds the
// controls: no message, no modal loop), set up (MyWindow::SetUp: may show messages and may fail;
// a window whose set-up failed is destroyed unseen), then shown.
// Windows that commands or other windows open register an opener here under a typed key
// (frame/Openers.h); a command or caller whose opener is not registered stays disabled,
// so windows reach each other through this registry, never by including each other.
#include "frame/MyWindow.h"

#include <QDebug>
#include <QString>
#include <QStringList>
#include <any>
#include <functional>
#include <utility>

namespace WindowFactory {

// The key of a registered window: its name and the arguments its opener takes.
template <class... Args>
struct Key {
  const char* name;
};

// Phases two and three for a built window: the window, or nullptr when its set-up failed
// (the window is then destroyed without having been shown).
MyWindow* SetUpAndShow(MyWindow* window);

// Builds W with the arguments, sets it up and shows it; nullptr when the set-up failed.
template <class W, class... Args>
W* Open(Args&&... args) {
  return static_cast<W*>(SetUpAndShow(new W(std::forward<Args>(args)...)));
}

namespace detail {
void Store(const QString& name, std::any opener);
const std::any* Find(const QString& name);
}  // namespace detail

// Registers the opener of a window; a later registration under the same key replaces it, and an
// empty opener leaves the key unregistered.
template <class... Args>
void Register(Key<Args...> key, std::function<MyWindow*(Args...)> opener) {
  detail::Store(QString::fromLatin1(key.name), std::move(opener));
}

// The usual opener: builds, sets up and shows W with the key's arguments.
template <class W, class... Args>
void Register(Key<Args...> key) {
  Register(key, std::function<MyWindow*(Args...)>([](Args... args) -> MyWindow* { return Open<W>(std::move(args)...); }));
}

template <class... Args>
bool IsRegistered(Key<Args...> key) {
  const std::any* slot = detail::Find(QString::fromLatin1(key.name));
  const auto* opener = slot ? std::any_cast<std::function<MyWindow*(Args...)>>(slot) : nullptr;
  return opener && *opener;
}

// Opens the window registered under the key: the window, or nullptr when none is registered
// or its set-up failed.
template <class... Args, class... Given>
MyWindow* OpenNamed(Key<Args...> key, Given&&... args) {
  const std::any* slot = detail::Find(QString::fromLatin1(key.name));
  const auto* opener = slot ? std::any_cast<std::function<MyWindow*(Args...)>>(slot) : nullptr;
  if (!opener || !*opener) return nullptr;
  return (*opener)(std::forward<Given>(args)...);
}

// Windows opened by name alone (application commands such as "SetupTaxes").
void Register(const QString& name, std::function<void()> opener);
bool IsRegistered(const QString& name);
// Opens the registered window; false when none is registered under the name.
bool OpenNamed(const QString& name);

// The names of every registered window, typed keys and plain names alike (for checks that
// visit them all).
QStringList Names();

// Forgets every opener (tests).
void UnregisterAll();

}  // namespace WindowFactory

// Registers a window's opener at program start from the window's own source file, so no
// shared file changes when a window lands: TABRIX_REGISTER_WINDOW(Openers::Customer, CustomerWindow)
// A window may register under several keys, from several files compiled as one (a unity build).
#define TABRIX_REGISTER_WINDOW(key, W) TABRIX_REGISTER_WINDOW_NUMBERED(key, W, __COUNTER__)
#define TABRIX_REGISTER_WINDOW_NUMBERED(key, W, n) TABRIX_REGISTER_WINDOW_AS(key, W, n)
#define TABRIX_REGISTER_WINDOW_AS(key, W, n)                                \
  [[maybe_unused]] static const bool tabrixRegistered_##W##_##n = [] {      \
    WindowFactory::Register<W>(key);                                        \
    return true;                                                            \
  }()
