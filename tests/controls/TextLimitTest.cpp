/*
 * Checks that a length limit cuts what the user types or pastes and leaves text assigned by code
 * whole. The cutting rule is tried alone first, on plain strings; then both edit fields are driven
 * by key events and the clipboard, the focus moving from one to the other.
 */
#include "controls/MyEditField.h"
#include "controls/MyEditFieldMultiline.h"
#include "controls/TextLimit.h"

#include "tests/controls/ControlsFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

using controlstest::Host;

namespace {

TEST(TextLimit, CutsOnlyWhatTheUserInserted) {
  struct Case {
    const char* what;
    QString before, after;
    int cursor, limit;
    QString text;
    int cursorAfter;
  };
  // The cut falls just before the cursor, where the insertion ended: "aXYZWb" with cursor 5 and
  // limit 4 is two over, so "ZW" goes, the old "b" stays and the cursor drops to 3.
  const std::vector<Case> cases = {
      {"within the limit", "abc", "abcd", 4, 5, "abcd", 4},
      {"typed past the limit", "abcde", "abcdef", 6, 5, "abcde", 5},
      {"pasted in the middle", "ab", "aXYZWb", 5, 4, "aXYb", 3},
      {"pasted over a selection", "abcd", "a12345", 6, 4, "a123", 4},
      {"a longer text set by code keeps its length", "0123456789", "01234567890", 11, 5, "0123456789", 10},
      {"and may be edited within it", "0123456789", "012345678X", 10, 5, "012345678X", 10},
      {"no limit", "ab", "abcdefgh", 8, 0, "abcdefgh", 8},
  };
  for (const Case& c : cases) {
    const TextLimit::Edit edit = TextLimit::Cut(c.before, c.after, c.cursor, c.limit);
    EXPECT_EQ(edit.text, c.text) << c.what;
    EXPECT_EQ(edit.cursor, c.cursorAfter) << c.what;
  }
}

TEST(TextLimit, FieldsKeepCodesTextAndCutTypingAndPasting) {
  Host host;
  auto* field = new MyEditField(host.get());
  auto* area = new MyEditFieldMultiline(host.get());
  area->move(0, 40);
  field->SetLimitText(5);
  area->SetLimitText(5);
  host.ShowAndFocus(field);

  int changes = 0;
  QObject::connect(field, &MyEditField::TextChange, [&] { ++changes; });
  field->setText("CUST-0001-IMPORTED");
  area->SetText("CUST-0001-IMPORTED");
  EXPECT_EQ(field->text(), "CUST-0001-IMPORTED");
  EXPECT_EQ(area->Text(), "CUST-0001-IMPORTED");
  EXPECT_EQ(changes, 1);

  // Emptied first because a text already over the limit may keep its length; from empty, the limit
  // of 5 applies.
  field->clear();
  QTest::keyClicks(field, "abcdefg");
  EXPECT_EQ(field->text(), "abcde");
  field->clear();
  QApplication::clipboard()->setText("1234567");
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(field->text(), "12345");

  area->clear();
  area->setFocus();
  QTest::keyClicks(area, "abcdefg");
  EXPECT_EQ(area->Text(), "abcde");
  area->clear();
  QTest::keyClicks(area, "ab");
  // The clipboard still holds "1234567"; after "ab" there is room for three more characters.
  QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(area->Text(), "ab123");
}

}  // namespace
