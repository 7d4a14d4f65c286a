// Starts Tabrix: the opening runs before the event loop, so a quit during it ends the run.
#include "mail/MailWindows.h"
#include "frame/App.h"

int main(int argc, char** argv) {
  App app(argc, argv);
  RegisterMailWindows();
  if (!app.Event_Open()) return 1;
  return App::exec();
}
