// The preview's pages on a disk that takes long to write (a network or USB home): the writes
// leave the window's thread, the window goes on answering while the layout waits for room, and
// every page is shown at once, from memory while it waits for the disk. Run with the slow disk
// library preloaded (tests/support/SlowDisk.cpp), which counts each write by thread.
#include "tests/support/TestSupport.h"

#include "platform/EventLoop.h"
#include "platform/Picture.h"
#include "templates/PageSpool.h"

#include <QPainter>
#include <QTimer>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

QImage NumberedPage(int number) {
  QImage page = platform::NewPicture(612, 792, 16);
  QPainter painter(&page);
  painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 40));
  painter.drawText(QRect(0, 0, 612, 792), Qt::AlignCenter, QString::number(number));
  return page;
}

using Set = void (*)(const char*, int);
using Count = long (*)(int);

// The slow disk library's switches: set(folder, milliseconds) slows each write below the
// folder, writes(thread) counts them (thread 1: the window's, 0: any other). The disk is
// made fast again after each test.
class PageSpoolOnASlowDisk : public ::testing::Test {
protected:
  void SetUp() override {
    set = reinterpret_cast<Set>(::dlsym(RTLD_DEFAULT, "tabrix_slow_disk_set"));
    writes = reinterpret_cast<Count>(::dlsym(RTLD_DEFAULT, "tabrix_slow_disk_count"));
    ASSERT_TRUE(set && writes) << "run with the slow disk library in LD_PRELOAD";
  }
  void TearDown() override {
    if (set) set("", 0);
  }
  testsupport::TempHome home;
  Set set = nullptr;
  Count writes = nullptr;
};

TEST_F(PageSpoolOnASlowDisk, NeitherWritesNorWaitsOnTheWindowsThreadAndShowsEveryPageAtOnce) {
  set(QFile::encodeName(home.Path()).constData(), 60);
  constexpr int kPages = PageSpool::kWaitingMost + 12;
  int turns = 0;  // turns of the event loop while the pages were added
  {
    PageSpool spool;
    QTimer ping;
    QObject::connect(&ping, &QTimer::timeout, [&] { ++turns; });
    ping.start(5);
    for (int page = 1; page <= kPages; ++page) ASSERT_TRUE(spool.Add(NumberedPage(page))) << spool.Problem().toStdString();
    ping.stop();
    // The layout outran the disk and waited for room: the event loop went on meanwhile.
    EXPECT_GT(turns, 0) << "the window was left unanswered while a page waited for the disk";
    EXPECT_EQ(writes(1), 0) << "a page was written on the window's thread";
    EXPECT_GT(writes(0), 0) << "the slow disk saw none of the pages";
    // Pages still waiting for the disk are shown from memory, the ones written from the file.
    EXPECT_GT(spool.BytesInMemory(), NumberedPage(1).sizeInBytes());
    for (int page = 1; page <= kPages; ++page) EXPECT_TRUE(spool.Page(page - 1) == NumberedPage(page)) << "page " << page;
  }
  // Let go with pages waiting, the spool does not wait for them to be written.
  EXPECT_LT(writes(0), kPages - 1) << "the closing waited for every page to reach the disk";
  EXPECT_EQ(writes(1), 0);
}

// A disk that hangs does not hold up a request to cancel (or to quit): the layout is given its
// pages at once and ends at its own next look at the request.
TEST_F(PageSpoolOnASlowDisk, ACancelIsNotHeldUpByTheDisk) {
  set(QFile::encodeName(home.Path()).constData(), 3000);
  platform::SetUserCancelledTest([] { return true; });
  {
    PageSpool spool;
    for (int page = 1; page <= PageSpool::kWaitingMost + 4; ++page) ASSERT_TRUE(spool.Add(NumberedPage(page)));
    EXPECT_LE(writes(0), 1) << "the cancelled layout waited for the disk";
    EXPECT_TRUE(spool.Page(0) == NumberedPage(1));
  }
  platform::SetUserCancelledTest({});
}

}  // namespace
