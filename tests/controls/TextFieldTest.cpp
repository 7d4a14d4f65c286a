#include "controls/MyCheckbox.h"
#include "controls/MyEditField.h"
#include "controls/MyEditFieldMultiline.h"

#include "tests/controls/ControlsFixture.h"
#include "frame/MainMenu.h"
#include "platform/EventLoop.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <gtest/gtest.h>

using controlstest::Host;

namespace {

QAction* Undo() { return MainMenu::Instance().EditUndo(); }

TEST(MyEditField, UndoExchangesWithTheTextOnFocus) {
  Host host;
  MyEditField field(host.get());
  QLineEdit elsewhere(host.get());
  field.setText("abc");
  host.ShowAndFocus(&field);
  EXPECT_EQ(field.OriginalText, "abc");
  field.end(false);
  QTest::keyClicks(&field, "def");

  Undo()->setText("Undo");
  controlstest::OpenEditMenu();
  EXPECT_TRUE(Undo()->isEnabled());
  EXPECT_EQ(Undo()->text(), "Undo Text Change");
  Undo()->trigger();
  EXPECT_EQ(field.text(), "abc");
  EXPECT_EQ(field.OriginalText, "abcdef");
  QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);  // the shortcut takes the same way
  EXPECT_EQ(field.text(), "abcdef");
  EXPECT_EQ(field.OriginalText, "abc");

  // Opening a menu over the field is not a new visit: the remembered text stays.
  QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason), in(QEvent::FocusIn, Qt::PopupFocusReason);
  QApplication::sendEvent(&field, &out);
  QApplication::sendEvent(&field, &in);
  EXPECT_EQ(field.OriginalText, "abc");

  // A new visit takes the text anew; a change of letter case only offers no Undo.
  elsewhere.setFocus();
  field.setFocus();
  field.setText("ABCDEF");
  Undo()->setText("Undo");
  controlstest::OpenEditMenu();
  EXPECT_EQ(Undo()->text(), "Undo");
}

// A long text filled in by code is read from its start; typing into the field still goes to
// its end, as it did before.
TEST(MyEditField, TextSetByCodeShowsItsStartAndTypingStillAppends) {
  Host host;
  MyEditField field(host.get());
  QLineEdit elsewhere(host.get());
  field.setGeometry(0, 0, 80, 22);
  host.ShowAndFocus(&elsewhere);
  field.setText("+44 20 7946 0958 extension 1234 (reception & switchboard)");
  EXPECT_EQ(field.cursorPosition(), 0);
  QTest::keyClicks(&field, "!");
  EXPECT_TRUE(field.text().endsWith(")!"));

  // A window putting the focus in its first field still shows the start.
  field.setText("Northwestern Regional Hospital");
  field.setFocus(Qt::OtherFocusReason);
  EXPECT_EQ(field.cursorPosition(), 0);
  QTest::keyClicks(&field, "s");
  EXPECT_EQ(field.text(), "Northwestern Regional Hospitals");
  // Typed with the focus in the field, text stays where it is typed.
  field.setText("abc");
  EXPECT_EQ(field.cursorPosition(), 3);
}

TEST(MyEditField, TextChangesDriveChangedAndBindings) {
  Host host;
  MyEditField field(host.get());
  QPushButton bound(host.get());
  field.AddEnablerBinding(&bound);
  field.AddEnablerBinding(&bound);
  EXPECT_TRUE(bound.isEnabled()) << "binding applies nothing at once";
  int changes = 0;
  std::vector<bool> boundInHandler;
  QObject::connect(&field, &MyEditField::TextChange, [&] {
    ++changes;
    boundInHandler.push_back(bound.isEnabled());
  });
  host.ShowAndFocus(&field);  // the original text is empty
  field.setText(" ");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(field.Changed) << "a window's assignment is a change";
  EXPECT_TRUE(bound.isEnabled()) << "a blank is not empty";
  Undo()->trigger();
  EXPECT_EQ(field.text(), "");
  EXPECT_FALSE(bound.isEnabled()) << "undo back to empty disables";
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(boundInHandler, std::vector<bool>({true, true})) << "the handler runs before the bindings";
}

TEST(MyEditField, SelectAllAndLeavingTheField) {
  Host host;
  MyEditField field(host.get());
  QLineEdit elsewhere(host.get());
  host.ShowAndFocus(&field);
  QAction* selectAll = MainMenu::Instance().EditSelectAll();
  selectAll->setEnabled(false);
  controlstest::OpenEditMenu();
  EXPECT_TRUE(selectAll->isEnabled()) << "offered for an empty field";
  selectAll->trigger();
  EXPECT_FALSE(field.hasSelectedText());

  field.setText("hello world");
  selectAll->trigger();
  EXPECT_EQ(field.selectedText(), "hello world");
  field.setSelection(6, 3);
  elsewhere.setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(field.hasSelectedText());
  EXPECT_EQ(field.cursorPosition(), 6) << "the insertion point stays where the selection began";

  // During long work every menu offers Quit alone, from its first opening on: the focused
  // field adds no Select All of its own.
  host.ShowAndFocus(&field);
  {
    const platform::CancelWatcher work;
    selectAll->setEnabled(true);
    controlstest::OpenEditMenu();
    EXPECT_FALSE(selectAll->isEnabled());
    EXPECT_FALSE(MainMenu::Instance().FindItem("EditCopy")->isEnabled());
  }
  controlstest::OpenEditMenu();
  EXPECT_TRUE(selectAll->isEnabled()) << "offered again once the work is over";
}

// Keys typed into a window while long work holds its input back are typed once the work has
// ended, in their order, nested work included; Ctrl+"." cancels and is not typed; keys for a
// field gone meanwhile are dropped.
TEST(MyEditField, KeysTypedWhileWorkRunsAreTypedWhenItEnds) {
  Host host;
  MyEditField field(host.get());
  field.setGeometry(10, 10, 200, 22);
  host.ShowAndFocus(&field);
  {
    const platform::CancelWatcher outer;
    QTest::keyClicks(&field, "12");
    {
      const platform::CancelWatcher inner;
      QTest::keyClicks(&field, ",5");
      QTest::keyClick(&field, Qt::Key_Period, Qt::ControlModifier);
      EXPECT_TRUE(inner.Cancelled());
    }
    QApplication::processEvents();
    EXPECT_EQ(field.text(), "") << "held while the outer work runs";
    QTest::keyClicks(&field, " h");
  }
  QApplication::processEvents();
  EXPECT_EQ(field.text(), "12,5 h");

  auto* gone = new MyEditField(host.get());
  gone->setGeometry(10, 40, 200, 22);
  gone->show();
  {
    const platform::CancelWatcher work;
    QTest::keyClicks(gone, "lost");
    delete gone;
  }
  QApplication::processEvents();
  EXPECT_EQ(field.text(), "12,5 h");
}

// A figure wider than its field is drawn smaller until it is seen whole, typed or set by code;
// other text keeps the field's font and scrolls; a wider field gives the figure its font back.
TEST(MyEditField, AFigureWiderThanTheFieldIsDrawnSmaller) {
  Host host;
  MyEditField field(host.get());
  QFont own = field.font();
  own.setPixelSize(12);
  field.setFont(own);
  field.setGeometry(10, 10, 72, 22);
  host.ShowAndFocus(&field);
  const auto seenWhole = [&] {
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field);
    const QRect inside = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    return QFontMetricsF(field.font()).horizontalAdvance(field.text()) <= inside.width() - 4;
  };
  for (const char* figure : {"99999999.99", "$99,999,999.99", "(1,234,567.89)", "-99,999,999.99", "99 999 999,99"}) {
    field.setText(figure);
    EXPECT_LT(field.font().pixelSize(), 12) << figure;
    EXPECT_GE(field.font().pixelSize(), 8) << figure;
    EXPECT_TRUE(seenWhole()) << figure;
  }
  field.setText("12.50");
  EXPECT_EQ(field.font().pixelSize(), 12) << "a figure that fits keeps the field's font";
  field.clear();
  QTest::keyClicks(&field, "1234567890.55");
  EXPECT_LT(field.font().pixelSize(), 12) << "typed";
  EXPECT_TRUE(seenWhole());
  field.setText("Northwestern Regional Hospital");
  EXPECT_EQ(field.font().pixelSize(), 12) << "a name scrolls as it always did";
  field.setText("99999999.99");
  field.resize(200, 22);
  EXPECT_EQ(field.font().pixelSize(), 12);
}

TEST(MyEditFieldMultiline, ReturnIsTypedByTheField) {
  Host host;
  MyEditFieldMultiline field(host.get());
  QStringList keys;
  field.KeyDown = [&](const QString& key) {
    keys << key;
    return key == "x";
  };
  int changes = 0;
  QObject::connect(&field, &MyEditFieldMultiline::TextChange, [&] { ++changes; });
  field.SetText("abcde");
  EXPECT_EQ(changes, 1) << "an assignment is one change";
  host.ShowAndFocus(&field);
  field.SetSelection(1, 3);
  QTest::keyClick(&field, Qt::Key_Return);
  EXPECT_EQ(field.Text(), "a\ne");
  EXPECT_EQ(field.SelStart(), 2);
  EXPECT_EQ(field.SelLength(), 0);
  QTest::keyClicks(&field, "xy");
  EXPECT_EQ(field.Text(), "a\nye") << "x consumed by the window";
  EXPECT_EQ(keys, QStringList({"x", "y"})) << "Return never reaches the window";
  EXPECT_EQ(changes, 3);

  Undo()->trigger();
  EXPECT_EQ(field.Text(), "abcde");
  EXPECT_EQ(field.OriginalText, "a\nye");
}

TEST(MyCheckbox, BindingsFollowValueXorReverseEnabling) {
  struct Case {
    bool value, reverse, enabled;
  };
  const std::vector<Case> cases = {{true, false, true}, {false, false, false}, {true, true, false}, {false, true, true}};
  for (const Case& c : cases) {
    Host host;
    MyCheckbox box("Make recurring entry", host.get());
    box.ReverseEnabling = c.reverse;
    QPushButton bound(host.get()), boundInHandler(host.get());
    box.AddEnablerBinding(&bound);
    bound.setEnabled(!c.enabled);
    boundInHandler.setEnabled(!c.enabled);
    int actions = 0;
    QObject::connect(&box, &MyCheckbox::Action, [&] {
      ++actions;
      box.AddEnablerBinding(&boundInHandler);  // as the entry window does on every action
    });
    box.SetValue(!c.value);
    actions = 0;
    box.SetValue(c.value);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(bound.isEnabled(), c.enabled) << c.value << c.reverse;
    EXPECT_EQ(boundInHandler.isEnabled(), c.enabled) << "bound during the action, set by it";
    box.SetValue(c.value);
    EXPECT_EQ(actions, 1) << "the same value again is no action";
  }
  Host host;
  MyCheckbox box("Forever", host.get());
  int actions = 0;
  QObject::connect(&box, &MyCheckbox::Action, [&] { ++actions; });
  host.ShowAndFocus(&box);
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
  EXPECT_TRUE(box.Value());
  EXPECT_EQ(actions, 1) << "a click is one action";
}

}  // namespace
