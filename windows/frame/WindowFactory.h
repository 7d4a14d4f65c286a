#pragma once
// Windows are made in two phases: built (the constructor never blocks), then shown. Windows
// that application commands open are registered here by name as their subsystems land; a
// command whose window is not registered stays disabled.
#include <QString>
#include <functional>
#include <utility>

namespace WindowFactory {

template <class W, class... Args>
W* Open(Args&&... args) {
  auto* window = new W(std::forward<Args>(args)...);
  window->show();
  return window;
}

void Register(const QString& name, std::function<void()> opener);
bool IsRegistered(const QString& name);
// Opens the registered window; false when none is registered under the name.
bool OpenNamed(const QString& name);

}  // namespace WindowFactory
