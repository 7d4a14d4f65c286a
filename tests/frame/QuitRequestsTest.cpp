// A quit signal asks the application to end: long work sees the request at once, the Quit
// path runs from the event loop, and a quit that a window refused leaves work as it was.
#include "frame/QuitRequests.h"
#include "platform/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

TEST(QuitRequests, ASignalStopsWorkAndARefusedQuitLetsItGoOn) {
  for (const bool accepted : {true, false}) {
    SCOPED_TRACE(accepted ? "quit accepted" : "quit refused");
    int quits = 0;
    {
      QuitRequests requests(
          [&] {
            ++quits;
            return accepted;
          },
          nullptr);
      ASSERT_FALSE(platform::UserCancelled());
      ::raise(SIGTERM);
      EXPECT_TRUE(platform::UserCancelled()) << "work sees the request before any event runs";
      QElapsedTimer waited;
      waited.start();
      while (quits == 0 && waited.elapsed() < 5000) QCoreApplication::processEvents();
      EXPECT_EQ(quits, 1);
      EXPECT_EQ(platform::UserCancelled(), accepted) << "a refused quit cancels nothing after it";
      if (!accepted) {
        // The next signal asks again.
        ::raise(SIGTERM);
        while (quits == 1 && waited.elapsed() < 5000) QCoreApplication::processEvents();
        EXPECT_EQ(quits, 2);
      }
    }
    EXPECT_FALSE(platform::StopRequested());
  }
}

}  // namespace
