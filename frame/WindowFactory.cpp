/*
 * Keeps one process-wide map from names to type-erased openers, and takes a built window through
 * set-up and showing. Typed keys and plain names share that map, so a later registration replaces
 * an earlier one of either kind. A lookup must cast the stored value back to the exact function
 * type it was stored with.
 */
#include "frame/WindowFactory.h"

#include <map>

namespace WindowFactory {

namespace {
// Built on first use, because registrations may run from static initialisers in other source
// files, whose order is not fixed.
std::map<QString, std::any>& Openers() {
  static std::map<QString, std::any> openers;
  return openers;
}
}  // namespace

MyWindow* SetUpAndShow(MyWindow* window) {
  if (!window->SetUp()) {
    // Never shown, so never in the window list; nothing else holds it.
    delete window;
    return nullptr;
  }
  window->show();
  return window;
}

namespace detail {
void Store(const QString& name, std::any opener) { Openers()[name] = std::move(opener); }

const std::any* Find(const QString& name) {
  const auto found = Openers().find(name);
  return found == Openers().end() ? nullptr : &found->second;
}
}  // namespace detail

void Register(const QString& name, std::function<void()> opener) { detail::Store(name, std::move(opener)); }

bool IsRegistered(const QString& name) { return detail::Find(name) != nullptr; }

bool OpenNamed(const QString& name) {
  const std::any* slot = detail::Find(name);
  if (!slot) return false;
  if (const auto* plain = std::any_cast<std::function<void()>>(slot)) {
    (*plain)();
  } else if (const auto* typed = std::any_cast<std::function<MyWindow*()>>(slot)) {
    (*typed)();
  } else {
    qWarning() << "WindowFactory: the opener" << name << "needs arguments";
    return false;
  }
  return true;
}

QStringList Names() {
  QStringList names;
  for (const auto& [name, opener] : Openers()) {
    if (opener.has_value()) names << name;
  }
  return names;
}

void UnregisterAll() { Openers().clear(); }

}  // namespace WindowFactory
