// The preview's pages kept as they are laid out: one picture in memory whatever the count, every
// page read back as it was drawn, nothing left on disk under a name, and a spool that cannot be
// written says so.
#include "tests/support/TestSupport.h"

#include "platform/Picture.h"
#include "templates/PageSpool.h"

#include <QDir>
#include <QDirIterator>
#include <QPainter>
#include <csignal>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// A letter page at the preview's depth with its number drawn on it, so no two pages are alike.
QImage NumberedPage(int number) {
  QImage page = platform::NewPicture(612, 792, 16);
  QPainter painter(&page);
  painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 40));
  painter.drawText(QRect(0, 0, 612, 792), Qt::AlignCenter, QString::number(number));
  painter.drawLine(number % 612, 0, 0, 791);
  return page;
}

QStringList FilesUnder(const QString& folder) {
  QStringList files;
  for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) files << it.next();
  return files;
}

TEST(PageSpool, HoldsOnePictureWhateverTheCountAndGivesEveryPageBackAsDrawn) {
  testsupport::TempHome home;
  for (const int count : {10, 200}) {
    SCOPED_TRACE(count);
    PageSpool spool;
    for (int page = 1; page <= count; ++page) {
      ASSERT_TRUE(spool.Add(NumberedPage(page))) << spool.Problem().toStdString();
      // The page being drawn is painted in place after it is added.
      QPainter(&spool.Current()).fillRect(0, 0, 5, 5, Qt::black);
    }
    EXPECT_EQ(spool.Count(), count);
    EXPECT_TRUE(spool.Settle());
    EXPECT_EQ(spool.BytesInMemory(), NumberedPage(1).sizeInBytes());
    for (const int page : {1, count / 2, count - 1, count}) {
      QImage expected = NumberedPage(page);
      QPainter(&expected).fillRect(0, 0, 5, 5, Qt::black);
      EXPECT_TRUE(spool.Page(page - 1) == expected) << "page " << page;
    }
    EXPECT_TRUE(spool.Page(-1).isNull());
    EXPECT_TRUE(spool.Page(count).isNull());
    EXPECT_EQ(FilesUnder(home.Path()), QStringList()) << "the pages leave no file behind a name";
  }
}

// Pages are packed as runs of one value and the stretches between them: every kind of page
// comes back bit for bit, whatever its depth, width and runs.
TEST(PageSpool, EveryKindOfPageComesBackBitForBit) {
  testsupport::TempHome home;
  const auto noise = [](QImage page) {
    quint32 seed = 12345;
    for (qsizetype i = 0; i < page.sizeInBytes(); ++i) {
      seed = seed * 1103515245 + 12345;
      page.bits()[i] = uchar(seed >> 16);
    }
    return page;
  };
  const auto pattern = [](QImage page, int every) {
    for (qsizetype i = 0; i < page.sizeInBytes(); ++i) page.bits()[i] = uchar((i / 2 / every) % 2 ? 0x5A : 0xA5);
    return page;
  };
  struct Case {
    const char* name;
    QImage page;
  };
  const std::vector<Case> cases = {
      {"white, runs longer than a count holds", platform::NewPicture(612, 792, 16)},
      {"noise, stretches longer than a count holds", noise(platform::NewPicture(612, 792, 16))},
      {"runs of one, two and three", pattern(platform::NewPicture(101, 7, 16), 1)},
      {"runs of two", pattern(platform::NewPicture(101, 7, 16), 2)},
      {"runs of three", pattern(platform::NewPicture(101, 7, 16), 3)},
      {"black and white, an odd width", noise(platform::NewPicture(333, 40, 1))},
      {"32 bits", noise(platform::NewPicture(50, 50, 32))},
      {"one pixel", platform::NewPicture(1, 1, 16)},
      {"drawn", NumberedPage(7)},
  };
  PageSpool spool;
  for (const Case& c : cases) ASSERT_TRUE(spool.Add(c.page)) << c.name;
  ASSERT_TRUE(spool.Add(NumberedPage(1)));  // puts the last case away
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const QImage back = spool.Page(int(i));
    ASSERT_EQ(back.format(), cases[i].page.format());
    EXPECT_TRUE(back == cases[i].page);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(back.constBits()), back.sizeInBytes()),
              QByteArray(reinterpret_cast<const char*>(cases[i].page.constBits()), cases[i].page.sizeInBytes()));
  }
}

TEST(PageSpool, ASpoolThatCannotBeWrittenSaysWhereAndKeepsWhatItHas) {
  testsupport::TempHome home;
  // The cache folder's place is taken by a file: no folder can be made there.
  const QString cache = home.Path() + "/cache";
  QDir(cache).removeRecursively();
  QFile blocker(cache);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  PageSpool spool;
  ASSERT_TRUE(spool.Add(NumberedPage(1)));  // the first page is only held
  EXPECT_FALSE(spool.Add(NumberedPage(2)));
  EXPECT_TRUE(spool.Problem().contains(cache)) << spool.Problem().toStdString();
  EXPECT_TRUE(spool.Problem().endsWith(": Not a directory")) << "the real reason: " << spool.Problem().toStdString();
  EXPECT_EQ(spool.Count(), 1);
  EXPECT_TRUE(spool.Page(0) == NumberedPage(1));
}

// A write the disk refuses (full, or over the user's file size limit here): the spool says so at
// the next page, and keeps every page it has in memory, so none shown goes blank.
TEST(PageSpool, AWriteRefusedKeepsEveryPageAndSaysSoAtTheNext) {
  testsupport::TempHome home;
  const auto noise = [](int seed) {
    QImage page = platform::NewPicture(612, 792, 16);
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (qsizetype i = 0; i < page.sizeInBytes(); ++i) page.bits()[i] = uchar((x = x * 1103515245 + 12345) >> 16);
    return page;
  };
  PageSpool spool;
  ASSERT_TRUE(spool.Add(noise(1)));
  ASSERT_TRUE(spool.Add(noise(2)));  // the file is opened for the first page
  ASSERT_TRUE(spool.Settle());
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  const struct rlimit before = limit;
  const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
  limit.rlim_cur = 4096;  // below the file's end: the next page cannot be written
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  ASSERT_TRUE(spool.Add(noise(3)));  // puts page 2 away, beside
  const bool settled = spool.Settle();
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, ignored);
  EXPECT_FALSE(settled);
  EXPECT_TRUE(spool.WriteFailed());
  EXPECT_FALSE(spool.Add(noise(4)));
  EXPECT_TRUE(spool.Problem().startsWith("The preview's pages could not be kept (is the disk full?): "))
      << spool.Problem().toStdString();
  EXPECT_EQ(spool.Count(), 3);
  for (int page = 1; page <= 3; ++page) EXPECT_TRUE(spool.Page(page - 1) == noise(page)) << "page " << page;
}

// A job of pages without end (copies, invoices or rows beyond reason) stops at the spool's bound
// of pages or of bytes on disk, says which, and keeps the pages it has.
TEST(PageSpool, ASpoolStopsAtItsBoundOfPagesOrBytesAndSaysSo) {
  testsupport::TempHome home;
  const int pages = PageSpool::MostPages;
  const qint64 bytes = PageSpool::MostBytes;
  const auto restore = qScopeGuard([&] {
    PageSpool::MostPages = pages;
    PageSpool::MostBytes = bytes;
  });
  struct Case {
    const char* name;
    int mostPages;
    qint64 mostBytes;
    int taken;  // pages the spool takes before it refuses
  };
  for (const Case& c : {Case{"pages", 5, qint64(1) << 30, 5}, Case{"bytes", 1000, 1, 2}}) {
    SCOPED_TRACE(c.name);
    PageSpool::MostPages = c.mostPages;
    PageSpool::MostBytes = c.mostBytes;
    PageSpool spool;
    int page = 1;
    while (page <= 50 && spool.Add(NumberedPage(page))) ++page;
    EXPECT_EQ(spool.Count(), c.taken);
    EXPECT_TRUE(spool.Problem().startsWith(QStringLiteral("The preview stops at %1 pages").arg(c.taken)))
        << spool.Problem().toStdString();
    EXPECT_FALSE(spool.Add(NumberedPage(99))) << "refused again, not taken past the bound";
    EXPECT_TRUE(spool.Page(0) == NumberedPage(1)) << "the pages made are kept";
  }
}

}  // namespace
