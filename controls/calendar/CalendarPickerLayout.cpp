// The calendar window's frame and its 60 controls: positions, texts, fonts, colours, and the
// handlers attached to them. What the handlers do is in CalendarPicker.cpp.
#include "controls/ControlFont.h"
#include "controls/calendar/ArrowButton.h"
#include "controls/calendar/CalendarPicker.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>

namespace {

const QColor kBlack(0, 0, 0);
const QColor kHeading(51, 51, 51);
const QColor kArrow(127, 127, 127);
// UpdateCalendar marks today's cell with this same dark red through its own literal, so change
// both together to keep TODAY and the marked day alike.
const QColor kToday(128, 0, 0);
const QColor kClose(102, 102, 102);

// A single-line label; a text size of 0 keeps the application's standard size.
QLabel* MakeLabel(QWidget* window, const char* name, const QString& text, const QRect& rect, Qt::Alignment alignment,
                  const QColor& colour, bool bold, int textSize) {
  // The window becomes the label's parent and deletes it, so the pointers kept in the picker are
  // never deleted by hand.
  auto* label = new QLabel(text, window);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(rect);
  // Callers pass the horizontal part alone; vertical centring is added here for every label.
  label->setAlignment(alignment | Qt::AlignVCenter);
  QFont font = textSize > 0 ? ControlFont(QStringLiteral("System"), textSize) : QApplication::font();
  font.setBold(bold);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

// Direction 0 goes to the two left-hand arrows, which step back, and 1 to the two right-hand ones,
// which step forward.
ArrowButton* MakeArrow(QWidget* window, const char* name, int left, int top, int direction) {
  auto* arrow = new ArrowButton(window);
  arrow->setObjectName(QString::fromLatin1(name));
  arrow->setGeometry(left, top, 14, 14);
  arrow->ArrowDirection = direction;
  arrow->ArrowColor = kArrow;
  return arrow;
}

QFrame* MakeSeparator(QWidget* window, const char* name, int top) {
  auto* line = new QFrame(window);
  line->setObjectName(QString::fromLatin1(name));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  // Starting at 10 and 140 wide, the line spans exactly the seven 20-pixel day columns.
  line->setGeometry(10, top, 140, 4);
  return line;
}

}  // namespace

// Must run before the constructor centres the window, which reads width() and height(). With the
// fixed 160 by 245 on a 1920 by 1080 screen at the origin, the content area lands at (880, 417).
void CalendarPicker::Layout() {
  setWindowTitle(QStringLiteral("Calendar"));
  // A modal dialog frame without close, minimise or zoom box, of a fixed size.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // Qt ignores a change of modality while a window is visible, so this has to be set before the
  // calendar is shown.
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(160, 245);
}

// Must run before UpdateCalendar, which uses the month, year and day labels without checking them
// for null. Six rows of seven cells hold any month: 31 days starting in the last column fill cells
// 6 to 36.
void CalendarPicker::CreateControls() {
  for (int i = 0; i < 42; ++i) {
    const int row = i / 7;
    const int column = i % 7;
    // Cells run row by row. Cell 17 is row 2, column 3, so it sits at (70, 140).
    lblDay_[i] = MakeLabel(this, "lblDay", QStringLiteral("00"), QRect(10 + 20 * column, 100 + 20 * row, 20, 20),
                           Qt::AlignHCenter, kBlack, false, 12);
    // All 42 labels share one object name; this property tells them apart.
    lblDay_[i]->setProperty("index", i);
  }
  const char* weekdays[7] = {"Su", "M", "T", "W", "Th", "F", "S"};
  for (int i = 0; i < 7; ++i) {
    // The headings share the day columns' left edges. Their order, Sunday first, has to match
    // UpdateCalendar, which puts the first of the month in cell DayOfWeek() - 1.
    lblDayOfWeek_[i] = MakeLabel(this, "lblDayOfWeek", QString::fromLatin1(weekdays[i]), QRect(10 + 20 * i, 79, 20, 20),
                                 Qt::AlignHCenter, kBlack, true, 12);
    lblDayOfWeek_[i]->setProperty("index", i);
  }
  lblToday_ = MakeLabel(this, "lblToday", QStringLiteral("TODAY"), QRect(10, 223, 70, 16), Qt::AlignHCenter, kToday, true, 10);
  lblClose_ = MakeLabel(this, "lblClose", QStringLiteral("(close)"), QRect(110, 223, 40, 16), Qt::AlignRight, kClose, true, 10);
  arrowYearDown_ = MakeArrow(this, "arrowYearDown", 16, 44, 0);
  arrowMonthDown_ = MakeArrow(this, "arrowMonthDown", 16, 17, 0);
  arrowMonthUp_ = MakeArrow(this, "arrowMonthUp", 131, 17, 1);
  arrowYearUp_ = MakeArrow(this, "arrowYearUp", 131, 44, 1);
  // The year and month texts are placeholders that UpdateCalendar replaces before the constructor
  // ends. Each label fills the gap between its arrows, from 30, where the left arrow ends, to 130.
  lblYear_ = MakeLabel(this, "lblYear", QStringLiteral("1978"), QRect(30, 42, 100, 18), Qt::AlignHCenter, kHeading, true, 0);
  lblMonth_ = MakeLabel(this, "lblMonth", QStringLiteral("May"), QRect(30, 14, 100, 18), Qt::AlignHCenter, kHeading, true, 0);
  separator1_ = MakeSeparator(this, "Separator1", 97);
  separator2_ = MakeSeparator(this, "Separator2", 218);
  separator3_ = MakeSeparator(this, "Separator3", 75);

  // The day labels empty their placeholder as they open, before the month is filled.
  for (QLabel* day : lblDay_) {
    // Give all three handlers for every attached label: eventFilter calls them through their
    // pointers without a null check. The weekday headings are not attached and so do not react to
    // the mouse.
    Attach(day, {&CalendarPicker::lblDay_MouseEnter, &CalendarPicker::lblDay_MouseExit, &CalendarPicker::lblDay_MouseDown});
    lblDay_Open(day);
  }
  Attach(lblToday_,
         {&CalendarPicker::lblToday_MouseEnter, &CalendarPicker::lblToday_MouseExit, &CalendarPicker::lblToday_MouseDown});
  Attach(lblClose_,
         {&CalendarPicker::lblClose_MouseEnter, &CalendarPicker::lblClose_MouseExit, &CalendarPicker::lblClose_MouseDown});
  Attach(lblYear_, {&CalendarPicker::lblYear_MouseEnter, &CalendarPicker::lblYear_MouseExit, &CalendarPicker::lblYear_MouseDown});
  Attach(lblMonth_,
         {&CalendarPicker::lblMonth_MouseEnter, &CalendarPicker::lblMonth_MouseExit, &CalendarPicker::lblMonth_MouseDown});
  // The arrows report through their own Action signal, so they need no entry in the label handler
  // table.
  connect(arrowYearDown_, &ArrowButton::Action, this, &CalendarPicker::arrowYearDown_Action);
  connect(arrowMonthDown_, &ArrowButton::Action, this, &CalendarPicker::arrowMonthDown_Action);
  connect(arrowMonthUp_, &ArrowButton::Action, this, &CalendarPicker::arrowMonthUp_Action);
  connect(arrowYearUp_, &ArrowButton::Action, this, &CalendarPicker::arrowYearUp_Action);
}

// Files the handlers under the label's address, which eventFilter looks up for each event it sees.
// Attaching a label again replaces its handlers.
void CalendarPicker::Attach(QLabel* label, LabelHandlers handlers) {
  labelHandlers_.insert(label, handlers);
  label->installEventFilter(this);
}

// An index outside 0 to 41 gives nullptr, so callers must check the result.
QLabel* CalendarPicker::lblDay(int index) const { return index >= 0 && index < 42 ? lblDay_[index] : nullptr; }

QLabel* CalendarPicker::lblDayOfWeek(int index) const {
  return index >= 0 && index < 7 ? lblDayOfWeek_[index] : nullptr;
}
