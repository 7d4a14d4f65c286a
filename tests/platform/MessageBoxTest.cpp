#include "platform/MessageBox.h"
#include "platform/MessageService.h"
#include "platform/ModalKeyboard.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString Lines(int count) {
  QString text = QStringLiteral("These invoices are stored but did not go out; regenerate them to send them again:");
  for (int i = 1; i <= count; ++i)
    text += QStringLiteral("\nInvoice %1 for Northwestern Regional Hospital Facilities Management & Maintenance %1: "
                           "the mail server could not be reached").arg(i);
  return text;
}

TEST(MessageBox, AShortMessageIsAPlainBox) {
  const auto box = platform::MakeMessageBox(QStringLiteral("Could not save."), QRect(0, 0, 1280, 800));
  EXPECT_EQ(box->findChild<QPlainTextEdit*>(), nullptr);
  QLabel* message = box->findChild<QLabel*>(QStringLiteral("lblMessage"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text(), "Could not save.");
}

// Every box is laid out at the width its text is measured at: on small screens and large, the
// whole box (its frame's title bar too) is on the screen, each line of the text inside the box,
// and its buttons on it. A message, and a question with its explanation.
TEST(MessageBox, EveryBoxFitsTheScreenAtTheWidthItWraps) {
  QString sixteen = QStringLiteral("Some invoices may have gone out: check with the customers before sending them again.");
  for (int i = 1; i <= 16; ++i)
    sixteen += QStringLiteral("\nInvoice %1 for Northwestern Regional Hospital Facility %1").arg(100 + i);
  struct Case {
    QString text, explanation;
  };
  const Case cases[] = {{sixteen, QString()},
                        {QStringLiteral("Delete the customer?"), sixteen},
                        {QStringLiteral("Could not save."), QString()}};
  // 911x512 is 1366x768 at 150 %, in the units boxes are laid out in.
  for (const QRect screen : {QRect(0, 0, 800, 600), QRect(0, 0, 911, 512), QRect(0, 0, 1024, 768), QRect(100, 50, 2560, 1600)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(screen.width()).arg(screen.height()).arg(c.text.left(20)).toStdString());
      const auto box = platform::MakeBox(c.text, c.explanation, screen,
                                         {{"Delete", "btnAction", true, false}, {"Cancel", "btnCancel", false, true}});
      box->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
      EXPECT_TRUE(screen.contains(box->frameGeometry())) << box->frameGeometry().height();
      for (QWidget* part : box->findChildren<QWidget*>()) {
        if (!part->isVisible() || part->parentWidget() != box.get()) continue;
        EXPECT_TRUE(box->rect().contains(QRect(part->mapTo(box.get(), QPoint(0, 0)), part->size())))
            << part->objectName().toStdString();
      }
      if (auto* message = box->findChild<QLabel*>(QStringLiteral("lblMessage"))) {
        EXPECT_GE(message->height(), message->heightForWidth(message->width())) << "every line of it is drawn";
      }
      QPushButton* cancel = box->findChild<QPushButton*>(QStringLiteral("btnCancel"));
      ASSERT_NE(cancel, nullptr);
      EXPECT_TRUE(cancel->isDefault());
      QTest::mouseClick(cancel, Qt::LeftButton);
      EXPECT_EQ(box->result(), QDialog::Rejected);
    }
  }
}

// A long list (the next start's message after a run of thousands) is shown whole: its key line
// first, in sight above the list, and its last line reachable by scrolling.
TEST(MessageBox, ALongListShowsItsKeyLineFirstAndAllOfItsLines) {
  QString text = QStringLiteral("1 invoice may have gone out: Invoice 7 for Alpha. Check with the customer.");
  text += QStringLiteral("\nThese invoices were taken back:");
  for (int i = 1; i <= 3000; ++i)
    text += QStringLiteral("\nInvoice %1 for Northwestern Regional Hospital Facilities %1").arg(1000 + i);
  const auto box = platform::MakeMessageBox(text, QRect(0, 0, 800, 600));
  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
  QLabel* heading = box->findChild<QLabel*>(QStringLiteral("lblHeading"));
  ASSERT_NE(heading, nullptr);
  EXPECT_TRUE(heading->isVisible());
  EXPECT_TRUE(heading->text().startsWith("1 invoice may have gone out")) << heading->text().toStdString();
  auto* list = box->findChild<QPlainTextEdit*>();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->toPlainText().endsWith("Invoice 4000 for Northwestern Regional Hospital Facilities 4000"));
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  QCoreApplication::processEvents();
  EXPECT_EQ(list->cursorForPosition(QPoint(4, list->viewport()->height() - 4)).block().text(),
            "Invoice 4000 for Northwestern Regional Hospital Facilities 4000")
      << "the last line is on screen at the list's end";
}

// A list longer than the screen: the box fits the screen, the list scrolls and OK and Copy
// stay on it; Copy gives the whole message.
TEST(MessageBox, AMessageTallerThanTheScreenScrollsInABoxThatFits) {
  for (const QRect screen : {QRect(0, 0, 1280, 800), QRect(0, 0, 1024, 600)}) {
    const QString text = Lines(60);
    const auto box = platform::MakeMessageBox(text, screen);
    ASSERT_NE(box->findChild<QPlainTextEdit*>(), nullptr) << "a scrolling box";
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    EXPECT_TRUE(screen.contains(box->frameGeometry())) << box->frameGeometry().height();
    auto* list = box->findChild<QPlainTextEdit*>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->verticalScrollBar()->isVisible()) << "the list scrolls";
    QPushButton* ok = box->findChild<QPushButton*>(QStringLiteral("btnOK"));
    QPushButton* copy = box->findChild<QPushButton*>(QStringLiteral("btnCopy"));
    ASSERT_TRUE(ok && copy);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
    for (QPushButton* button : {ok, copy}) {
      EXPECT_TRUE(button->isVisible());
      EXPECT_TRUE(box->rect().contains(QRect(button->mapTo(box.get(), QPoint(0, 0)), button->size())));
    }
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(box->result(), QDialog::Accepted);
  }
}

// Long unbroken text (a 250-character name, a 5 MB pasted line, a long path) wraps or scrolls
// inside a box that fits the screen, with OK on it; the text given is never changed.
TEST(MessageBox, LongUnbrokenTextStaysInsideTheScreen) {
  const QString name(250, u'W');
  const QString cases[] = {
      QStringLiteral("Could not import ") + name + QStringLiteral("\nThe new business could not be created."),
      QStringLiteral("The customer name ") + name + QStringLiteral(" is too long."),
      QStringLiteral("Hours: \"") + QString(5 * 1024 * 1024, u'9') + QStringLiteral("\" is not a number"),
  };
  for (const QRect screen : {QRect(0, 0, 1280, 800), QRect(0, 0, 1024, 600)}) {
    for (const QString& text : cases) {
      SCOPED_TRACE(text.left(40).toStdString());
      const auto box = platform::MakeMessageBox(text, screen);
      box->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
      EXPECT_LE(box->frameGeometry().width(), screen.width());
      EXPECT_LE(box->frameGeometry().height(), screen.height());
      QPushButton* ok = nullptr;
      for (QPushButton* button : box->findChildren<QPushButton*>())
        if (button->text().remove(u'&') == QStringLiteral("OK")) ok = button;
      ASSERT_NE(ok, nullptr);
      EXPECT_TRUE(QRect(QPoint(0, 0), box->size()).contains(QRect(ok->mapTo(box.get(), QPoint(0, 0)), ok->size())))
          << "OK can be clicked";
      box->close();
    }
  }
  EXPECT_EQ(platform::BreakableText(name).remove(QChar(0x200B)), name);
}

}  // namespace

// Keys typed ahead of a box (typed before it was on screen long enough to be read) never answer
// it: they are held and go, once it closes, to the field that had the keyboard. Keys typed after
// it could be read are its own.
TEST(MessageBox, KeysTypedBeforeABoxCouldBeReadNeverAnswerIt) {
  QWidget window;
  auto* field = new QLineEdit(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  platform::DialogMessageService boxes;
  const auto typeIntoBox = [](const QString& keys, Qt::Key last) {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    QWidget* typing = QApplication::focusWidget();
    ASSERT_TRUE(typing && box->isAncestorOf(typing));
    QTest::keyClicks(typing, keys);
    QTest::keyClick(typing, last);
  };
  struct Case {
    bool question;
    const char* typedAhead;
    bool answer;  // of the question: Return typed ahead would have said OK
  };
  for (const Case& c : {Case{false, "ab", true}, Case{true, "xy", false}}) {
    SCOPED_TRACE(c.question);
    field->clear();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    bool openWhenRead = false;
    // As soon as the box has the keyboard: typed ahead, Return among them.
    QTimer ahead;
    QObject::connect(&ahead, &QTimer::timeout, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box || !box->isAncestorOf(QApplication::focusWidget())) return;
      ahead.stop();
      typeIntoBox(QString::fromLatin1(c.typedAhead), Qt::Key_Return);
    });
    ahead.start(1);
    // Once it could be read: the person's own answer.
    QTimer::singleShot(platform::KeysHeldUntilReadable::kReadingTime + 400, [&] {
      openWhenRead = QApplication::activeModalWidget() != nullptr;
      typeIntoBox(QString(), c.question ? Qt::Key_Escape : Qt::Key_Return);
    });
    if (c.question) {
      EXPECT_EQ(boxes.AskQuestion("Save?", "", "OK", "Cancel"), c.answer);
    } else {
      boxes.ShowMessage(QStringLiteral("Could not save."));
    }
    EXPECT_TRUE(openWhenRead);
    QCoreApplication::processEvents();
    EXPECT_EQ(field->text(), QString::fromLatin1(c.typedAhead));
  }
}
