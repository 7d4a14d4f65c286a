// The entry timer window and the Entry window's hidden button that opens it; and the Xvfb
// pictures of the "Time" and "Recurring" pages and of the timer window.
#include "tests/windows/entry/EntryWindowFixture.h"

#include "windows/entry/EntryTimer.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Shares the Entry window fixture's database and adds a way to count open timer windows. The tests
// need it because a timer opened by the Entry window's button action is not handed back to the
// caller.
class EntryTimerWindow : public EntryWindowTest {
protected:
  // Walks the application's top-level widgets and keeps the visible ones of this type. The
  // visibility check leaves out a window that was closed but not yet deleted, so the count means
  // open windows.
  static QList<EntryTimer*> Timers() {
    QList<EntryTimer*> timers;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* t = qobject_cast<EntryTimer*>(top); t && t->isVisible()) timers << t;
    return timers;
  }
};

TEST_F(EntryTimerWindow, LayoutAndFrame) {
  // The constructor alone puts the window on screen: the visibility check follows with no show()
  // in between. The QPointer turns null by itself if the window is deleted.
  QPointer<EntryTimer> t = new EntryTimer(42);
  EXPECT_TRUE(t->isVisible());
  EXPECT_EQ(t->windowTitle(), "Entry Timer");
  EXPECT_EQ(t->EntryId(), 42);
  EXPECT_EQ(t->Content()->size(), QSize(380, 128));
  EXPECT_EQ(t->minimumSize(), t->maximumSize());  // fixed
  const Qt::WindowFlags flags = t->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The Manhattan length adds the horizontal and vertical distances, so 40 pixels is the allowance
  // for both together: 15 across and 20 down passes, 25 across and 20 down does not.
  EXPECT_LE((t->frameGeometry().center() - screen.center()).manhattanLength(), 40);

  const struct {
    QPushButton* button;
    QString text;
    QRect rect;
  } buttons[] = {{t->btnCancel(), "Cancel", {20, 88, 100, 20}},
                 {t->btnStart(), "Start", {140, 88, 100, 20}},
                 {t->btnSend(), "Log", {260, 88, 100, 20}}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.text.toStdString());
    EXPECT_EQ(b.button->text(), b.text);
    EXPECT_EQ(b.button->geometry(), b.rect);
    EXPECT_EQ(b.button->font().pixelSize(), 12);
    EXPECT_FALSE(b.button->isDefault());
  }
  QLabel* label = t->lblTimerValue();
  EXPECT_EQ(label->text(), "00:00:00");
  EXPECT_EQ(label->geometry(), QRect(20, 14, 340, 57));
  EXPECT_TRUE(label->font().bold());
  EXPECT_EQ(label->font().pixelSize(), 40);
  EXPECT_EQ(label->alignment(), Qt::AlignCenter);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(128, 0, 0));
  // The one-second interval is set, but the timer is not running in a newly opened window.
  EXPECT_EQ(t->tmrEntryTimer()->interval(), 1000);
  EXPECT_FALSE(t->tmrEntryTimer()->isActive());
  t->close();
}

// "Start" changes nothing; "Cancel", "Log", Escape and Ctrl+"." close; nothing is stored.
TEST_F(EntryTimerWindow, ButtonsAndKeysClose) {
  // Each way of closing gets a window of its own in the loop, since the previous one is gone or
  // hidden by then.
  const std::function<void(EntryTimer*)> closers[] = {
      [](EntryTimer* t) { t->btnCancel()->click(); },
      [](EntryTimer* t) { t->btnSend()->click(); },
      [](EntryTimer* t) { QTest::keyClick(t, Qt::Key_Escape); },
      [](EntryTimer* t) { QTest::keyClick(t, Qt::Key_Period, Qt::ControlModifier); },
  };
  int index = 0;
  for (const auto& close : closers) {
    SCOPED_TRACE(index++);
    QPointer<EntryTimer> t = new EntryTimer(7);
    t->btnStart()->click();
    QApplication::processEvents();
    // Stops the test if the window vanished after "Start", because the lines below dereference the
    // pointer.
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->lblTimerValue()->text(), "00:00:00");
    close(t);
    QApplication::processEvents();
    // Closing may delete the window or merely hide it, and both count. The null test comes first
    // so that a deleted window is never dereferenced.
    EXPECT_TRUE(t.isNull() || !t->isVisible());
  }
  EXPECT_EQ(Sqlite("SELECT count(*) FROM entry_time_log"), "0");
  EXPECT_TRUE(messages->shown.empty());
}

// The "Timer" button is never shown or enabled; its action opens one more window per run, for
// the entry's reserved identifier, and the windows outlive the Entry window.
TEST_F(EntryTimerWindow, TheHiddenTimerButtonOpensOneWindowPerRun) {
  QPointer<EntryWindow> w = OpenNew();
  ASSERT_TRUE(w);
  auto hiddenAndDisabled = [&] {
    EXPECT_FALSE(w->btnLaunchTimer()->isVisible());
    EXPECT_FALSE(w->btnLaunchTimer()->isEnabled());
  };
  // A widget on a page that is not in front reports itself invisible anyway, so each page is
  // brought forward before the button is checked.
  for (int page = 0; page < w->tabAdditonal()->count(); ++page) {
    w->tabAdditonal()->setCurrentIndex(page);
    hiddenAndDisabled();
  }
  w->btnRecordTime()->click();
  w->chkRecurring()->SetValue(true);
  hiddenAndDisabled();

  // The action is called directly because click() does nothing on a disabled button.
  w->btnLaunchTimer_Action();
  w->btnLaunchTimer_Action();
  const QList<EntryTimer*> timers = Timers();
  ASSERT_EQ(timers.size(), 2);
  for (EntryTimer* t : timers) EXPECT_EQ(t->EntryId(), w->Ent->EntryID);
  hiddenAndDisabled();
  w->close();
  QApplication::processEvents();
  EXPECT_EQ(Timers().size(), 2);
  // The windows are looked up afresh after the Entry window has closed, and the loop runs over the
  // returned list, which closing them does not change.
  for (EntryTimer* t : Timers()) t->close();
  QApplication::processEvents();
}

TEST_F(EntryTimerWindow, Screenshots) {
  const QString dir = qEnvironmentVariable("TABRIX_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "taken under Xvfb only";
  Sqlite("INSERT INTO entry(entry_id, customer_id, project_id, entry_date, hours, quantity, paid_flg, "
         "payment_rcvd_flg) VALUES (7, 'C1', 0, '2026 03 05 00 00 00', 0, 1, 'N', 'N')");
  Sqlite("INSERT INTO entry_time_log(entry_time_log_id, entry_id, start_date_time, end_date_time) VALUES "
         "(1, 7, '2026 03 05 09 00 00', '2026 03 05 10 30 00'), (2, 7, '2026 03 05 13 00 00', '2026 03 05 13 45 00'),"
         "(3, 7, '2026 03 05 15 10 00', '')");
  Sqlite("INSERT INTO recurring(entry_id, start_date, end_date, next_entry_date, recur_day_of_week, "
         "recur_day_of_month, recur_every_n_days) VALUES (7, '2026 03 01 00 00 00', '2026 12 31 00 00 00', "
         "'2026 03 03 00 00 00', 3, 15, 10)");
  EntryWindow* w = OpenEdit(7);
  ASSERT_NE(w, nullptr);
  w->tabAdditonal()->setCurrentIndex(0);
  w->lstTimeLog()->SetListIndex(2);
  // Waiting runs the event loop, so the window can repaint and its own timer can fire before the
  // picture is taken.
  QTest::qWait(400);
  EXPECT_TRUE(w->grab().save(dir + "/entry-window-time-logs.png"));
  w->tabAdditonal()->setCurrentIndex(3);
  QTest::qWait(300);
  EXPECT_TRUE(w->grab().save(dir + "/entry-window-recurring.png"));
  auto* t = new EntryTimer(7, w);
  QTest::qWait(300);
  EXPECT_TRUE(t->grab().save(dir + "/entry-timer.png"));
  t->close();
}

}  // namespace
