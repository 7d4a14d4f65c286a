// Keys typed into the viewer while work runs beside it are typed, never swallowed.
#include "tests/windows/TypedAhead.h"
#include "tests/windows/viewer/ViewerFixture.h"

#include "controls/MyEditField.h"
#include "records/RecurringCheckTimer.h"

#include <QDate>
#include <QFile>
#include <QTest>

using namespace viewertest;

namespace {

class TypedAhead : public ViewerTest {};

// The recurring check copies 3,000 due schedules beside the window: the letters typed into the
// search field meanwhile are all there when it ends, in their order, and every copy is made.
TEST_F(TypedAhead, KeysTypedWhileTheRecurringCheckCopiesAreTyped) {
  AddThreeCustomers();
  constexpr int kSchedules = 3000;
  const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy MM dd 00 00 00"));
  QString sql = QStringLiteral("BEGIN; CREATE TEMP TABLE t AS SELECT * FROM entry WHERE entry_id = %1;").arg(e4);
  for (int i = 1; i <= kSchedules; ++i) {
    sql += QStringLiteral("UPDATE t SET entry_id = %1; INSERT INTO entry SELECT * FROM t;"
                          "INSERT INTO recurring VALUES (%1, '2009 01 01 00 00 00', '9999 12 30 00 00 00', '%2', 0, 0, 1, null);")
               .arg(100000 + i)
               .arg(yesterday);
  }
  sql += QStringLiteral("UPDATE sequence SET current_value = 200000 WHERE sequence_name = 'entry'; COMMIT;");
  // Too long for one argument of the sqlite3 program: read from a file.
  const QString script = home.Path() + "/schedules.sql";
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(sql.toUtf8());
  file.close();
  Sqlite(".read '" + script + "'");
  ASSERT_EQ(Sqlite("SELECT count(*) FROM recurring"), QString::number(kSchedules));
  v = FreshViewer();
  ASSERT_TRUE(v);
  auto* check = dynamic_cast<RecurringCheckTimer*>(GlobalVariables::tmrRecurringCheck.get());
  ASSERT_NE(check, nullptr);
  v->txtSearch()->setFocus();
  const QString typed = typedahead::TypeWhileWorkRuns(v->txtSearch(), [&] { check->Event_Action(); });
  Settle();
  EXPECT_GE(typed.size(), 3) << "the window hardly answered while the check ran";
  EXPECT_EQ(v->txtSearch()->text(), typed);
  EXPECT_EQ(Sqlite("SELECT count(*) FROM entry WHERE entry_id > 200000"), QString::number(kSchedules));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
}

}  // namespace
