/*
 * Asks the frequent-item question in its modal window and checks which category letter and tick
 * come back. Asking blocks until the window closes, so the clicks are prepared beforehand as a
 * step that the modal runner carries out on the open window.
 */
#include "controls/FrequentItemQuestionBox.h"
#include "controls/MyMsgBoxMultiChoice.h"

#include "tests/controls/ControlsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(FrequentItemQuestionBox, ButtonsAnswerTheirCategoriesRightToLeft) {
  controlstest::ScopedModalRunner runner;
  FrequentItemQuestionBox question;
  const QStringList captions = {"Hour Rate", "Flat Rate", "Product", "No Import"};
  const QString message = "Frequent Item Found:\n    Item = Design, Amount = 75\nWhat category would you like this under in Tabrix?";
  // "No Import" answers with an empty text, the same as closing the window. The tick is varied
  // along with the buttons to show that it is reported separately from the answer.
  struct Case {
    int button;  // 0 is the rightmost
    bool tick;
    QString answer;
  } cases[] = {{0, false, "H"}, {1, true, "F"}, {2, false, "P"}, {3, true, ""}};
  for (const Case& c : cases) {
    // The step must be set before the question is asked. It ends by pressing a button, because
    // otherwise the window would stay open and the call would not return.
    runner->step = [&](QWidget& window) {
      auto& box = static_cast<MyMsgBoxMultiChoice&>(window);
      EXPECT_EQ(box.lblMessage()->text(), message);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(box.btnAction(i)->text(), captions[i]);
      EXPECT_LT(box.btnAction(0)->x(), 556);
      EXPECT_GT(box.btnAction(0)->x(), box.btnAction(3)->x()) << "Hour Rate rightmost";
      EXPECT_TRUE(box.chkApplyToAll()->isVisible());
      if (c.tick) QTest::mouseClick(box.chkApplyToAll(), Qt::LeftButton, {}, QPoint(8, 10));
      QTest::mouseClick(box.btnAction(c.button), Qt::LeftButton);
    };
    const FrequentItemChoice choice = question.Ask(captions, message);
    EXPECT_EQ(choice.answer, c.answer);
    EXPECT_EQ(choice.applyToAll, c.tick);
  }
  // Closed without a button: no answer, the tick still counts.
  runner->step = [&](QWidget& window) {
    auto& box = static_cast<MyMsgBoxMultiChoice&>(window);
    QTest::mouseClick(box.chkApplyToAll(), Qt::LeftButton, {}, QPoint(8, 10));
    QTest::keyClick(box.btnAction(0), Qt::Key_Escape);
  };
  const FrequentItemChoice closed = question.Ask(captions, message);
  EXPECT_EQ(closed.answer, "");
  EXPECT_TRUE(closed.applyToAll);
}
