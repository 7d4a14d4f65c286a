/*
 * Drives a modal question box with up to four buttons through clicks and keys and checks the
 * answer it hands back. A handler holds the message, the captions and one action per button; the
 * box shows them, and pressing a button stores that action's result as the return value. ShowModal
 * would block, so a ScopedModalRunner runs the step function in its place while the box is open.
 * The step must therefore be set before ShowModal, and the answers are read after it returns. A
 * null answer means that no button was pressed, which differs from an empty text.
 */
#include "controls/MyMsgBoxMultiChoice.h"
#include "platform/ModalKeyboard.h"

#include "tests/controls/ControlsFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Answers "H", "F", "P" and nothing-to-import, as an import asks about a frequent item.
class ItemHandler : public MyMsgBoxActionHandler {
public:
  platform::Variant ActionButton1() override { return QString("H"); }
  platform::Variant ActionButton2() override { return QString("F"); }
  platform::Variant ActionButton3() override { return QString("P"); }
  // An empty text is a real answer here; the tests tell it apart from the null value that Escape
  // leaves.
  platform::Variant ActionButton4() override { return QString(""); }
};

std::shared_ptr<ItemHandler> Handler(int count) {
  auto handler = std::make_shared<ItemHandler>();
  // The count must come before the captions, because a caption beyond the count is dropped. With a
  // count of 2 the loop still offers four captions, and 3 and 4 are ignored.
  handler->SetButtonCount(count);
  for (int i = 1; i <= 4; ++i) handler->SetButtonCaption(i, QString("Caption %1").arg(i));
  handler->SetMessage("Import the item \"Consulting\" (120.00) as:");
  return handler;
}

TEST(MyMsgBoxActionHandler, CountsAndCaptions) {
  MyMsgBoxActionHandler handler;
  EXPECT_EQ(handler.GetButtonCount(), 0);
  handler.SetButtonCaption(1, "dropped: the count is 0");
  EXPECT_EQ(handler.GetButtonCaption(1), "");
  // A count that is set is held within 1 to 4: -3 becomes 1 and 9 becomes 4. The last pair leaves
  // the count at 2 for the caption checks that follow.
  for (const auto& [given, stored] : std::vector<std::pair<int, int>>{{0, 1}, {-3, 1}, {9, 4}, {2, 2}}) {
    handler.SetButtonCount(given);
    EXPECT_EQ(handler.GetButtonCount(), stored) << given;
  }
  handler.SetButtonCaption(2, "two");
  handler.SetButtonCaption(3, "beyond the count");
  handler.SetButtonCaption(0, "zero");
  EXPECT_EQ(handler.GetButtonCaption(2), "two");
  EXPECT_EQ(handler.GetButtonCaption(3), "");
  EXPECT_TRUE(handler.ActionButton1().StringValue().isEmpty());
  EXPECT_FALSE(handler.ActionButton1().IsNull()) << "the empty text, not no value";
}

TEST(MyMsgBoxMultiChoice, ButtonsRunRightToLeftAndAnswer) {
  controlstest::ScopedModalRunner runner;
  for (int count = 1; count <= 4; ++count) {
    for (int pressed = 0; pressed < count; ++pressed) {
      MyMsgBoxMultiChoice box(Handler(count), true);
      // This holds on every pass only because the counter is put back to 0 at the end of the loop
      // body.
      EXPECT_EQ(runner->runs, 0) << "the constructor does not run the box";
      runner->step = [&](QWidget&) {
        for (int i = 0; i < 4; ++i) {
          EXPECT_EQ(box.btnAction(i)->isVisible(), i < count) << count << " buttons, index " << i;
          // Index 0 stands rightmost. Each further button lies 132 pixels to the left, its width
          // of 120 plus a gap of 12, giving x 416, 284, 152 and 20. Hidden buttons keep their
          // places too.
          EXPECT_EQ(box.btnAction(i)->geometry(), QRect(416 - 132 * i, 98, 120, 20));
        }
        EXPECT_EQ(box.btnAction(pressed)->text(), QString("Caption %1").arg(pressed + 1));
        QTest::mouseClick(box.btnAction(pressed), Qt::LeftButton);
      };
      box.ShowModal();
      EXPECT_FALSE(box.isVisible());
      // The letters match the handler's first three answers. For the fourth button mid(3, 1) lies
      // past the end and gives the empty text, which is that button's answer.
      EXPECT_EQ(box.GetReturnValue().StringValue(), QString("HFP").mid(pressed, 1)) << count << "/" << pressed;
      EXPECT_FALSE(box.GetReturnValue().IsNull());
      runner->runs = 0;
    }
  }
}

TEST(MyMsgBoxMultiChoice, EscapeGivesNoAnswerAndKeepsApplyToAll) {
  controlstest::ScopedModalRunner runner;
  MyMsgBoxMultiChoice box(Handler(3), true);
  EXPECT_EQ(box.size(), QSize(556, 154));
  EXPECT_EQ(box.lblMessage()->text(), "Import the item \"Consulting\" (120.00) as:");
  EXPECT_EQ(box.lblMessage()->size(), QSize(431, 64));
  runner->step = [&](QWidget& window) {
    // The tick is set by a real click near the left edge of the check box, and must survive the
    // box being dismissed without an answer.
    QTest::mouseClick(box.chkApplyToAll(), Qt::LeftButton, {}, QPoint(8, 10));
    // Space and Escape pressed before the box could be read answer nothing.
    QTest::keyClick(box.btnAction(0), Qt::Key_Space);
    QTest::keyClick(box.btnAction(0), Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    // Keys count only once the reading time has passed; the extra 100 milliseconds keep the test
    // clear of that limit.
    QTest::qWait(platform::KeysHeldUntilReadable::kReadingTime + 100);
    QTest::keyClick(box.btnAction(0), Qt::Key_Return);  // Return presses no button
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(box.btnAction(0), Qt::Key_Escape);
  };
  box.ShowModal();
  EXPECT_FALSE(box.isVisible());
  EXPECT_TRUE(box.GetReturnValue().IsNull());
  EXPECT_TRUE(box.GetApplyToAll());

  MyMsgBoxMultiChoice untick(Handler(2), true);
  runner->step = [&](QWidget&) {
    // Ticking and then unticking shows that the final state counts, not that the box was once
    // ticked.
    untick.chkApplyToAll()->setChecked(true);
    untick.chkApplyToAll()->setChecked(false);
    QTest::mouseClick(untick.btnAction(1), Qt::LeftButton);
  };
  untick.ShowModal();
  EXPECT_FALSE(untick.GetApplyToAll());
  EXPECT_EQ(untick.GetReturnValue().StringValue(), "F");
}

TEST(MyMsgBoxMultiChoice, WithoutCheckBoxOrHandler) {
  controlstest::ScopedModalRunner runner;
  MyMsgBoxMultiChoice box(Handler(2), false);
  // Without the check box the window is 20 pixels lower than the 154 of the box that has one.
  EXPECT_EQ(box.size(), QSize(556, 134));
  // Closing the window ends the run without a button, so the loop of the box is left here too.
  runner->step = [&](QWidget&) { EXPECT_FALSE(box.chkApplyToAll()->isVisible()); box.close(); };
  box.ShowModal();
  EXPECT_FALSE(box.GetApplyToAll());

  MyMsgBoxMultiChoice empty(nullptr, true);
  // The runner's count stays at the 1 left by the box above, so this call must return without
  // entering the step.
  empty.ShowModal();
  EXPECT_EQ(runner->runs, 1) << "a box without a handler is not run";
  EXPECT_TRUE(empty.GetReturnValue().IsNull());
}

// The import's question about an item with a long name, or a name of six lines: every line
// stands whole within the label (the name gives way with "…", the amount stays), the question is
// shown, and nothing lies over the buttons.
TEST(MyMsgBoxMultiChoice, ALongItemKeepsItsAmountAndTheQuestionInTheBox) {
  const QString question = "What category would you like this under in Tabrix?";
  // Three repeats of the 30 characters make 90, cut to 80.
  const QString longName = QString("Quarterly consulting retainer ").repeated(3).left(80);
  const QString sixLines = "Line one\nLine two\nLine three\nLine four\nLine five\nLine six";
  // The 80 capital W's are a very wide name with no space to break at; the six lines test height
  // instead of width.
  for (const QString& item : {longName, QString(80, u'W'), sixLines}) {
    SCOPED_TRACE(item.toStdString());
    auto handler = Handler(4);
    handler->SetMessage("Frequent Item Found:\n    Item = " + item + ", Amount = 1234567.5\n" + question);
    MyMsgBoxMultiChoice box(handler, true);
    QLabel* label = box.lblMessage();
    const QFontMetrics fm(label->font());
    // The box has already put its line breaks into the text, so each piece can be measured alone
    // against the label's width.
    const QStringList lines = label->text().split('\n');
    for (const QString& line : lines) EXPECT_LE(fm.horizontalAdvance(line), label->width()) << line.toStdString();
    EXPECT_TRUE(label->text().contains("Amount = 1234567.5")) << label->text().toStdString();
    EXPECT_EQ(lines.last(), question);
    if (!item.contains('\n')) {
      EXPECT_TRUE(label->text().contains(QChar(0x2026))) << "the name gives way with a mark";
    }
    EXPECT_GE(label->height(), fm.lineSpacing() * int(lines.size()));
    // From top to bottom the order is label, buttons, check box. A label that grows for a long
    // message must push the buttons down, and they the check box, with the window still tall
    // enough for it.
    for (int i = 0; i < 4; ++i) EXPECT_GE(box.btnAction(i)->y(), label->geometry().bottom()) << i;
    EXPECT_LE(box.chkApplyToAll()->geometry().bottom(), box.height());
    EXPECT_GE(box.chkApplyToAll()->y(), box.btnAction(0)->geometry().bottom());
  }
}

}  // namespace
