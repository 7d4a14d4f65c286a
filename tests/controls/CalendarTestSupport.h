#pragma once
// Shared by the calendar tests: clicks through the window system (so modality and double
// clicks behave as for a user), the open calendars, and a fixture that pins the locale and
// the clock and leaves no calendar behind.
#include "controls/calendar/CalendarPicker.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace calendartest {

inline QPoint InWindow(QWidget* control, QPoint at) { return control->mapTo(control->window(), at); }

inline void Click(QWidget* control) {
  QTest::mouseClick(control->window()->windowHandle(), Qt::LeftButton, {}, InWindow(control, control->rect().center()));
}

inline void Key(QWidget* window, Qt::Key key) { QTest::keyClick(window->windowHandle(), key); }

inline QList<CalendarPicker*> OpenPickers() {
  QList<CalendarPicker*> open;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* picker = qobject_cast<CalendarPicker*>(w); picker && picker->isVisible()) open << picker;
  }
  return open;
}

// Runs the deletions the closed calendars asked for.
inline void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class ScopedLocale {
public:
  explicit ScopedLocale(const QString& name) { QLocale::setDefault(QLocale(name)); }
  ~ScopedLocale() { QLocale::setDefault(QLocale::c()); }
};

// Today is Tuesday 10 February 2009 (UTC, as the tests run in TZ=UTC).
class CalendarTest : public ::testing::Test {
protected:
  static QDate Today() { return QDate(2009, 2, 10); }

  // A calendar shown on the month of the date, with an optional field.
  CalendarPicker* Show(int year, int month, int day, QLineEdit* field = nullptr) {
    auto* picker = new CalendarPicker(platform::Date(year, month, day, 9, 30), nullptr, nullptr, field);
    picker->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(picker));
    return picker;
  }

  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<CalendarPicker*>(w)) delete w;
    }
    RunDeferredDeletes();
  }

  ScopedLocale locale_{QStringLiteral("en_US")};
  testsupport::ScopedClock clock_{QDateTime(Today(), QTime(10, 0), Qt::UTC)};
};

}  // namespace calendartest
