// The first-run step of a new viewer: the agreement, then the welcome made at once behind it.
// Neither waits: the agreement is modal, so it is answered before the welcome takes input.
#include "frame/Openers.h"
#include "windows/welcome/EULAWindow.h"
#include "windows/welcome/FirstTimeWelcome.h"

namespace {

// An open window is brought forward; a new one goes through its set-up first.
MyWindow* ShowOrBringForward(MyWindow* window) {
  if (window->isVisible()) {
    window->raise();
    window->activateWindow();
    return window;
  }
  return WindowFactory::SetUpAndShow(window);
}

MyWindow* OpenAgreement() { return ShowOrBringForward(EULAWindow::Instance()); }
MyWindow* OpenWelcome() { return ShowOrBringForward(FirstTimeWelcome::Instance()); }

MyWindow* FirstRun() {
  MyWindow* agreement = OpenAgreement();
  MyWindow* welcome = OpenWelcome();
  // The modal agreement stays in front of the welcome.
  if (agreement) agreement->raise();
  return welcome;
}

const bool registered = [] {
  WindowFactory::Register(Openers::Agreement, std::function<MyWindow*()>(OpenAgreement));
  WindowFactory::Register(Openers::FirstTimeWelcome, std::function<MyWindow*()>(OpenWelcome));
  WindowFactory::Register(Openers::FirstRun, std::function<MyWindow*()>(FirstRun));
  return true;
}();

}  // namespace
