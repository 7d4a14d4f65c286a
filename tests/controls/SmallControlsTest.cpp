#include "controls/BusyWheel.h"
#include "controls/ElidingLabel.h"
#include "controls/HoverNotifier.h"
#include "controls/IDHolderListBox.h"
#include "controls/MyRadioButton.h"
#include "platform/HeapRetention.h"

#include <QThreadPool>
#include <QTimer>

#include "tests/controls/ControlsFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>
#include <cstdlib>  // defines __GLIBC__ on glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

using controlstest::Host;

namespace {

// A name too long for its label ends in "…" and shows whole in the tip; an amount is never
// cut but drawn smaller; a text that fits is drawn as it is.
TEST(ElidingLabel, NamesGiveWayAndFiguresShrink) {
  Host host;
  ElidingLabel label(host.get());
  label.setGeometry(0, 0, 140, 22);
  QFont font = label.font();
  font.setPixelSize(18);
  font.setBold(true);
  label.setFont(font);
  host.ShowAndFocus();
  label.setText("Acme");
  EXPECT_EQ(label.ShownText(), "Acme");
  EXPECT_EQ(label.ShownFont().pixelSize(), 18);

  label.setText("Northwestern Regional Hospital Facilities & Maintenance Dept.");
  const QString shown = label.ShownText();
  EXPECT_TRUE(shown.startsWith("North") && shown.endsWith(u'…')) << shown.toStdString();
  EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), label.contentsRect().width());
  QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), label.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&label, &tip);
  EXPECT_EQ(QToolTip::text(), label.text());

  // A figure that fits its width is drawn at the label's size, in a label no taller than the
  // size too: Latin figures as ever, and another script's digits whose own face fits.
  for (const int height : {22, 18}) {
    label.setGeometry(0, 0, 140, height);
    for (const QString& figure : {QStringLiteral("$30.00"), QStringLiteral("($1,234.56)"), QStringLiteral("$٣٠٫٠٠")}) {
      label.setText(figure);
      EXPECT_EQ(label.ShownFont().pixelSize(), 18) << figure.toStdString() << " in " << height;
    }
  }
  label.setGeometry(0, 0, 140, 22);

  label.setText("$9,999,999.99");
  EXPECT_EQ(label.ShownText(), "$9,999,999.99");
  EXPECT_LT(label.ShownFont().pixelSize(), 18);
  EXPECT_LE(QFontMetrics(label.ShownFont()).horizontalAdvance(label.text()), label.contentsRect().width());
}

TEST(HoverNotifier, ReportsEnterAndExitAlsoOnDisabledWidgets) {
  Host host;
  auto* enabled = new QPushButton("Save", host.get());
  enabled->setGeometry(10, 10, 80, 24);
  auto* disabled = new QPushButton("Delete", host.get());
  disabled->setGeometry(110, 10, 80, 24);
  disabled->setEnabled(false);
  QStringList seen;
  HoverNotifier::Watch(enabled, [&] { seen << "enter save"; }, [&] { seen << "exit save"; });
  HoverNotifier::Watch(disabled, [&] { seen << "enter delete"; }, [&] { seen << "exit delete"; });
  host.ShowAndFocus();
  QTest::mouseMove(host.get(), QPoint(5, 60));
  QTest::mouseMove(host.get(), QPoint(50, 20));
  QTest::mouseMove(host.get(), QPoint(150, 20));
  QTest::mouseMove(host.get(), QPoint(150, 60));
  EXPECT_EQ(seen, QStringList({"enter save", "exit save", "enter delete", "exit delete"}));
}

TEST(MyRadioButton, OneActionPerChoiceByClickOrCode) {
  Host host;
  auto* person = new MyRadioButton("Person", host.get());
  auto* company = new MyRadioButton("Company", host.get());
  company->move(0, 30);
  QStringList actions;
  QObject::connect(person, &MyRadioButton::Action, [&] { actions << "person"; });
  QObject::connect(company, &MyRadioButton::Action, [&] { actions << "company"; });
  host.ShowAndFocus();
  QTest::mouseClick(company, Qt::LeftButton, {}, QPoint(6, company->height() / 2));
  person->SetValue(true);
  person->SetValue(true);  // already chosen: no new choice
  QTest::mouseClick(person, Qt::LeftButton, {}, QPoint(6, person->height() / 2));
  EXPECT_EQ(actions, QStringList({"company", "person"}));
  EXPECT_FALSE(company->Value());
}

struct Record {
  QString name;
};

TEST(IDHolderListBox, RowsAndTheListHoldRecordsOfAnyKind) {
  Host host;
  IDHolderListBox list(host.get());
  for (const char* name : {"Charlie", "Alpha", "Bravo"}) {
    list.Add(name, QString(name).toLower());
    list.SetRowObject(list.LastIndex(), std::make_shared<Record>(Record{name}));
  }
  list.SortList();
  for (int row = 0; row < list.RowCount(); ++row) {
    ASSERT_NE(list.RowObject<Record>(row), nullptr);
    EXPECT_EQ(list.RowObject<Record>(row)->name, list.Cell(row, 0)) << "the record goes with its row";
  }
  EXPECT_EQ(list.RowObject<QString>(0), nullptr) << "another type reads as none";
  EXPECT_EQ(list.CurrentAs<Record>(), nullptr);
  list.CurrentObj = list.RowObject<Record>(1);
  EXPECT_EQ(list.CurrentAs<Record>()->name, "Bravo");
}

// A list long enough to be ordered beside the event loop: the window's events are handled
// while it is ordered (the old order still shown), each id stays with its row, and rows that
// change meanwhile are ordered again as they then stand.
TEST(IDHolderListBox, ALongListIsOrderedWhileTheWindowAnswers) {
  Host host;
  IDHolderListBox list(host.get());
  list.SetColumnCount(2);
  const int n = IDHolderListBox::kRowsOrderedBesideTheEventLoop + 10;
  IDHolderListBox::Records records;
  for (int i = 0; i < n; ++i) {
    // A text column: "37%" sorts as text, as the search list's ranks do.
    const int key = (i * 7919) % n;
    records.Add({QStringLiteral("Row %1").arg(i), QStringLiteral("%1%").arg(key, 6, 10, QChar(u'0'))}, QString::number(i));
  }
  list.ReplaceRecords(std::move(records));
  for (const bool changeMeanwhile : {false, true}) {
    SCOPED_TRACE(changeMeanwhile ? "a row changes while it is ordered" : "nothing changes");
    bool answered = false;
    QString firstMeanwhile;
    QTimer::singleShot(0, &list, [&] {
      answered = true;
      firstMeanwhile = list.Cell(0, 1);
      if (changeMeanwhile) list.SetCell(n - 1, 1, QStringLiteral("!"));  // sorts before every digit
    });
    list.ColumnSortNumber = 1;
    list.SortList();
    EXPECT_TRUE(answered) << "the event loop ran during the sort";
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    for (int row = 1; row < n; ++row) {
      ASSERT_LE(list.Cell(row - 1, 1).compare(list.Cell(row, 1), Qt::CaseInsensitive), 0) << "row " << row;
    }
    for (const int row : {0, n / 2, n - 1}) {
      const int i = list.GetID(row).StringValue().toInt();
      EXPECT_EQ(list.Cell(row, 0), QStringLiteral("Row %1").arg(i)) << "the id goes with its row";
    }
    if (changeMeanwhile) {
      EXPECT_EQ(list.Cell(0, 1), QStringLiteral("!"));
    }
  }
}

// The row heading's sections are all alike (one height, none hidden), so a sort has nothing
// to move there; it walked every section after each reorder (a million in a search list), which
// held the window at the end of each sort on a slow machine. The chosen row still goes with
// its record, and the heading still counts every row, also once a long list gave it back.
TEST(IDHolderListBox, ASortLeavesTheRowHeadingOutAndTheChosenRowFollows) {
  Host host;
  IDHolderListBox list(host.get());
  list.SetColumnCount(1);
  const auto fill = [&](int n) {
    IDHolderListBox::Records records;
    for (int i = 0; i < n; ++i) records.Add({QStringLiteral("Row %1").arg(n - i, 6, 10, QChar(u'0'))}, QString::number(i));
    list.ReplaceRecords(std::move(records));
  };
  // Whether the heading hears of reorders (the check lets it go of them).
  const auto headingHearsReorders = [&] {
    const bool before = QObject::disconnect(&list.Model(), &QAbstractItemModel::layoutAboutToBeChanged, list.verticalHeader(), nullptr);
    const bool after = QObject::disconnect(&list.Model(), &QAbstractItemModel::layoutChanged, list.verticalHeader(), nullptr);
    return before || after;
  };
  for (const bool headingGivenBack : {false, true}) {
    SCOPED_TRACE(headingGivenBack ? "after a long list let its heading go" : "the list's first heading");
    if (headingGivenBack) {
      fill(MyListbox::kRowsMeasuredBesideTheEventLoop);
      list.DeleteAllRows();
    }
    constexpr int n = 50;
    fill(n);
    list.SetListIndex(10);
    const QString chosen = list.Cell(10, 0);
    list.ColumnSortNumber = 0;
    list.SortList();
    QCoreApplication::processEvents();
    EXPECT_EQ(list.Cell(0, 0), QStringLiteral("Row 000001"));
    EXPECT_EQ(list.ListIndex(), n - 1 - 10);
    EXPECT_EQ(list.Cell(list.ListIndex(), 0), chosen);
    EXPECT_EQ(list.verticalHeader()->count(), n);
    EXPECT_FALSE(headingHearsReorders());
  }
}

#ifdef __GLIBC__
// A long list is ordered by its texts folded on a thread of its own: freed there, they stayed
// resident in that thread's heap (80 MB at two million rows) for the program's life.
TEST(IDHolderListBox, ALongListsFoldedTextsGoBackToTheSystemOnceOrdered) {
  platform::KeepFreedHeap();  // as the application sets it at its start
  mallopt(M_ARENA_MAX, 64);   // room for the sorting thread's own heap beside the test's threads
  Host host;
  IDHolderListBox list(host.get());
  list.SetColumnCount(1);
  const int n = IDHolderListBox::kRowsOrderedBesideTheEventLoop + 10;
  IDHolderListBox::Records records;
  const QString capitals = QStringLiteral("NORTHWESTERN REGIONAL HOSPITAL FACILITIES AND MAINTENANCE DEPARTMENT ");
  for (int i = 0; i < n; ++i) records.Add({capitals + QString::number((i * 7919) % n)}, QString::number(i));
  list.ReplaceRecords(std::move(records));
  list.ColumnSortNumber = 0;
  list.SortList();
  QCoreApplication::processEvents();
  QThreadPool::globalInstance()->waitForDone();
  ASSERT_LE(list.Cell(0, 0).compare(list.Cell(1, 0)), 0);
  ASSERT_GE(controlstest::LargestThreadHeapMB(), 12.0) << "the texts were folded in a heap of the sorting thread's";
  EXPECT_LE(controlstest::ThreadHeapsResidentMB(), 4.0);
}
#endif

TEST(BusyWheel, TurnsWhileStartedAndHidesWhenStopped) {
  Host host;
  auto* wheel = new BusyWheel(host.get());
  wheel->setGeometry(10, 10, 32, 32);
  host.ShowAndFocus();
  EXPECT_FALSE(wheel->isVisible());
  wheel->Start();
  const int first = wheel->Step();
  QTest::qWait(250);
  EXPECT_TRUE(wheel->isVisible());
  EXPECT_NE(wheel->Step(), first);
  wheel->Stop();
  const int stopped = wheel->Step();
  QTest::qWait(200);
  EXPECT_EQ(wheel->Step(), stopped);
  EXPECT_FALSE(wheel->isVisible());
}

}  // namespace
