// The preview's pages kept as they are laid out: one picture in memory whatever the count, every
// page read back as it was drawn, nothing left on disk under a name, and a spool that cannot be
// written says so.
#include "tests/support/TestSupport.h"

#include "platform/Picture.h"
#include "templates/PageSpool.h"

#include <QDir>
#include <QDirIterator>
#include <QPainter>
#include <gtest/gtest.h>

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

}  // namespace
