// Texts ordered on disk come in the order a sort of the texts themselves gives them: code unit
// by code unit, a shorter text first, equal texts by their items, either way round.
#include "platform/TextOrder.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

std::vector<int> SortedInMemory(const QStringList& keys, const std::vector<int>& items, bool descending) {
  std::vector<int> at(keys.size());
  std::iota(at.begin(), at.end(), 0);
  // By key, equal keys by item, as the list's stable sort of its rows keeps them.
  std::sort(at.begin(), at.end(), [&](int a, int b) {
    if (keys[a] != keys[b]) return descending ? keys[b] < keys[a] : keys[a] < keys[b];
    return items[size_t(a)] < items[size_t(b)];
  });
  std::vector<int> order;
  for (int i : at) order.push_back(items[size_t(i)]);
  return order;
}

TEST(TextOrder, KeysComeInTheOrderOfTheTextsEitherWayRound) {
  // A letter past the basic plane (two units from 0xD800) comes before U+E000, as the units compare.
  const QStringList keys = {u"b"_s, u"a"_s, u""_s, u"ab"_s, u"a"_s, u"\ue000"_s, u"\U00010000"_s, u"Z"_s, u"a\u0000b"_s,
                            u"\u00e9"_s, u"e\u0301"_s, u"a"_s, u"\uffff"_s, u"\u0100"_s, u"\u00ff"_s};
  const std::vector<int> items = {7, 3, 12, 0, 9, 1, 14, 5, 11, 2, 13, 4, 8, 6, 10};
  for (const bool descending : {false, true}) {
    platform::TextOrder order(descending);
    for (qsizetype i = 0; i < keys.size(); ++i) ASSERT_TRUE(order.Add(keys[i], items[size_t(i)]));
    std::vector<int> ordered;
    ASSERT_TRUE(order.Ordered(ordered)) << order.Failure().toStdString();
    EXPECT_EQ(ordered, SortedInMemory(keys, items, descending)) << (descending ? "falling" : "rising");
  }
}

// More keys than a run holds (16 MB): the runs go to a nameless file of the cache folder and
// are merged in the same order, either way round; nothing is left in the folder.
TEST(TextOrder, KeysBeyondARunAreMergedInOrder) {
  testsupport::TempHome home;
  QStringList keys;
  std::vector<int> items;
  for (int i = 0; i < 300000; ++i) {
    keys << QStringLiteral("%1 %2").arg(QString(60, QChar(char16_t(u'a' + (qint64(i) * 7919) % 26)))).arg((qint64(i) * 104729) % 1000);
    items.push_back(i);
  }
  for (const bool descending : {false, true}) {
    platform::TextOrder order(descending);
    for (qsizetype i = 0; i < keys.size(); ++i) ASSERT_TRUE(order.Add(keys[i], items[size_t(i)]));
    std::vector<int> ordered;
    ASSERT_TRUE(order.Ordered(ordered)) << order.Failure().toStdString();
    EXPECT_EQ(ordered, SortedInMemory(keys, items, descending));
  }
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  EXPECT_TRUE(QDir(cache).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// A cache folder that cannot be made: the ordering says why, and answers no order.
TEST(TextOrder, ARunThatCannotBeKeptSaysWhy) {
  testsupport::TempHome home;
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  QDir().mkpath(QFileInfo(cache).path());
  QFile blocker(cache);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder would be
  blocker.close();
  platform::TextOrder order(false);
  bool added = true;
  for (int i = 0; i < 400000 && added; ++i) added = order.Add(QString(60, u'k') + QString::number(i), i);
  std::vector<int> ordered;
  EXPECT_FALSE(added && order.Ordered(ordered));
  EXPECT_TRUE(ordered.empty());
  EXPECT_TRUE(order.Failure().startsWith("The list's order could not be kept in")) << order.Failure().toStdString();
}

}  // namespace
