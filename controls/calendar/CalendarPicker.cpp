#include "controls/calendar/CalendarPicker.h"

#include "app/LocaleText.h"
#include "controls/ControlFont.h"
#include "controls/calendar/ArrowButton.h"
#include "platform/ScreenService.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace {
constexpr int kFirstYear = 1;

// The available rectangle of the screen that holds the point, else the main screen's.
QRect ScreenAt(const platform::ScreenService& screens, const QPoint& point) {
  for (const QRect& screen : screens.AvailableGeometries()) {
    if (screen.contains(point)) return screen;
  }
  return screens.MainScreen();
}
constexpr int kLastYear = 3000;
}  // namespace

CalendarPicker::CalendarPicker() : CalendarPicker(std::nullopt) {}

CalendarPicker::CalendarPicker(std::optional<platform::Date> date) {
  setAttribute(Qt::WA_DeleteOnClose);
  Layout();
  CreateControls();

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // The content area is placed, not the frame; whole pixels, the halves truncated toward zero.
    setGeometry(QRect(QPoint(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2),
                      size()));
  }
  CalendarDate = date ? *date : platform::Date::Now();
  CurrentMonth = CalendarDate->Month();
  CurrentYear = CalendarDate->Year();
  UpdateCalendar();
}

CalendarPicker::CalendarPicker(std::optional<platform::Date> date, QWidget* window, QWidget* control, QLineEdit* field)
    : CalendarPicker(date) {
  if (window && control) {
    // The content area, not the frame, starts at the control's bottom-left corner; mapToGlobal
    // also follows controls inside tab panels. Where the screen ends below the control, the
    // calendar opens above it, and it is kept wholly on the screen either way: on a small screen
    // TODAY and the close box were below its edge.
    const QPoint top = control->mapToGlobal(QPoint(0, 0));
    QRect place(QPoint(top.x(), top.y() + control->height()), size());
    const platform::ScreenService& screens = platform::ScreenService::Current();
    const QRect screen = ScreenAt(screens, top);
    if (place.bottom() > screen.bottom() && top.y() - height() >= screen.top()) place.moveTop(top.y() - height());
    setGeometry(screens.KeptOnScreen(place));
  }
  AssociatedField = field;
}

platform::Date CalendarPicker::GetCalendarDate() const { return CalendarDate ? *CalendarDate : platform::Date::Now(); }

QString CalendarPicker::GetMonthName(int month) {
  static const char* const names[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

void CalendarPicker::UpdateCalendar() {
  lblMonth_->setText(GetMonthName(CurrentMonth));
  lblYear_->setText(QString::number(CurrentYear));
  const QFont plain = ControlFont(QStringLiteral("System"), 12);
  for (QLabel* day : lblDay_) {
    day->setText(QString());
    day->setFont(plain);
    QPalette palette = day->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    day->setPalette(palette);
  }

  const platform::Date today = platform::Date::Now();
  platform::Date working(CurrentYear, CurrentMonth, 1);
  for (int cell = working.DayOfWeek() - 1; cell < 42; ++cell) {
    if (working.Month() != CurrentMonth || working.Year() != CurrentYear) break;
    QLabel* day = lblDay_[cell];
    day->setText(QString::number(working.Day()));
    if (working.Year() == today.Year() && working.Month() == today.Month() && working.Day() == today.Day()) {
      QFont marked = ControlFont(QStringLiteral("System"), 14);
      marked.setBold(true);
      day->setFont(marked);
      QPalette palette = day->palette();
      palette.setColor(QPalette::WindowText, QColor(128, 0, 0));
      day->setPalette(palette);
    }
    working.SetDay(working.Day() + 1);
  }
}

void CalendarPicker::SetCalendarDate(int year, int month, int day) {
  if (CalendarDate) CalendarDate->SetDate(year, month, day);
}

void CalendarPicker::CloseFromPicker() {
  closingFromPicker_ = true;
  close();
}

bool CalendarPicker::eventFilter(QObject* watched, QEvent* event) {
  const auto handlers = labelHandlers_.constFind(watched);
  if (handlers == labelHandlers_.cend()) return false;
  auto* label = static_cast<QLabel*>(watched);
  switch (event->type()) {
    case QEvent::Enter:
      (this->*handlers->MouseEnter)(label);
      break;
    case QEvent::Leave:
      (this->*handlers->MouseExit)(label);
      break;
    case QEvent::MouseButtonPress:
      (this->*handlers->MouseDown)(label);
      break;
    default:
      break;
  }
  // The labels' own handling goes on; a closed calendar is deleted only later.
  return false;
}

void CalendarPicker::lblDay_Open(QLabel* label) { label->setText(QString()); }

void CalendarPicker::lblDay_MouseEnter(QLabel* label) {
  if (!label->text().isEmpty()) label->setCursor(Qt::PointingHandCursor);
}

void CalendarPicker::lblDay_MouseExit(QLabel* label) { label->setCursor(Qt::ArrowCursor); }

void CalendarPicker::lblDay_MouseDown(QLabel* label) {
  if (label->text().isEmpty()) return;
  SetCalendarDate(CurrentYear, CurrentMonth, label->text().toInt());  // not typed: the day's own label
  CloseFromPicker();
}

void CalendarPicker::lblToday_MouseEnter(QLabel* label) { label->setCursor(Qt::PointingHandCursor); }
void CalendarPicker::lblToday_MouseExit(QLabel* label) { label->setCursor(Qt::ArrowCursor); }

void CalendarPicker::lblToday_MouseDown(QLabel*) {
  const platform::Date today = platform::Date::Now();
  SetCalendarDate(today.Year(), today.Month(), today.Day());
  CloseFromPicker();
}

void CalendarPicker::lblClose_MouseEnter(QLabel* label) { label->setCursor(Qt::PointingHandCursor); }
void CalendarPicker::lblClose_MouseExit(QLabel* label) { label->setCursor(Qt::ArrowCursor); }

void CalendarPicker::lblClose_MouseDown(QLabel*) {
  CalendarDate.reset();
  CloseFromPicker();
}

void CalendarPicker::lblYear_MouseDown(QLabel*) {
  CurrentYear = platform::Date::Now().Year();
  UpdateCalendar();
}

void CalendarPicker::lblYear_MouseEnter(QLabel* label) { label->setCursor(Qt::PointingHandCursor); }
void CalendarPicker::lblYear_MouseExit(QLabel* label) { label->setCursor(Qt::ArrowCursor); }

void CalendarPicker::lblMonth_MouseDown(QLabel*) {
  CurrentMonth = platform::Date::Now().Month();
  UpdateCalendar();
}

void CalendarPicker::lblMonth_MouseEnter(QLabel* label) { label->setCursor(Qt::PointingHandCursor); }
void CalendarPicker::lblMonth_MouseExit(QLabel* label) { label->setCursor(Qt::ArrowCursor); }

void CalendarPicker::arrowYearDown_Action() {
  if (CurrentYear <= kFirstYear) return;
  --CurrentYear;
  UpdateCalendar();
}

void CalendarPicker::arrowYearUp_Action() {
  if (CurrentYear >= kLastYear) return;
  ++CurrentYear;
  UpdateCalendar();
}

void CalendarPicker::arrowMonthDown_Action() {
  if (CurrentMonth > 1) {
    --CurrentMonth;
  } else {
    // Before January of the first year there is no date a field could read back.
    if (CurrentYear <= kFirstYear) return;
    CurrentMonth = 12;
    --CurrentYear;
  }
  UpdateCalendar();
}

void CalendarPicker::arrowMonthUp_Action() {
  if (CurrentMonth < 12) {
    ++CurrentMonth;
  } else {
    CurrentMonth = 1;
    ++CurrentYear;
  }
  UpdateCalendar();
}

void CalendarPicker::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Enter || key == Qt::Key_Return || key == Qt::Key_Escape) {
    CalendarDate.reset();
    CloseFromPicker();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CalendarPicker::closeEvent(QCloseEvent* event) {
  // A close the picker did not make itself (the window manager, Alt+F4) is a "(close)": the
  // window has no close box, so no other close can mean a pick.
  if (!closingFromPicker_) CalendarDate.reset();
  if (AssociatedField && CalendarDate) {
    AssociatedField->setText(SharedLibrary::ShortDateText(CalendarDate->ToQDateTime().date()));
  }
  event->accept();
}
