/*
 * Maps window names to opener functions, which other files register and OpenNamed runs.
 */
#include "windows/WindowFactory.h"

#include <map>

namespace WindowFactory {

namespace {
// Built on first call, since windows register from static initialisers in unspecified order across
// files.
std::map<QString, std::function<void()>>& Openers() {
  static std::map<QString, std::function<void()>> openers;
  return openers;
}
}  // namespace

// A repeated name replaces the earlier opener.
void Register(const QString& name, std::function<void()> opener) { Openers()[name] = std::move(opener); }

bool IsRegistered(const QString& name) { return Openers().count(name) > 0; }

bool OpenNamed(const QString& name) {
  const auto opener = Openers().find(name);
  if (opener == Openers().end()) return false;
  opener->second();
  return true;
}

}  // namespace WindowFactory
