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
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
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

namespace {

// A window whose Return presses its default button, as every editor window's does: a key
// pressed at a box and sent on to it would press it again.
struct WindowWithDefaultButton {
  QDialog window;
  QLineEdit* field = new QLineEdit(&window);
  QPushButton* button = new QPushButton(QStringLiteral("Continue"), &window);
  int pressed = 0;
  WindowWithDefaultButton() {
    button->setDefault(true);
    button->move(0, 40);
    QObject::connect(button, &QPushButton::clicked, [this] { ++pressed; });
    window.resize(300, 100);
  }
};

}  // namespace

// Keys pressed at a box before it could be read (on screen long enough) never answer it and go
// nowhere else: not to the field behind it, not to the window's default button. Keys pressed
// once it could be read are its own.
TEST(MessageBox, KeysPressedBeforeABoxCouldBeReadAnswerNothing) {
  WindowWithDefaultButton w;
  w.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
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
    const char* pressedAtOnce;
  };
  for (const Case& c : {Case{false, "ab"}, Case{true, "xy"}}) {
    SCOPED_TRACE(c.question);
    w.field->clear();
    w.pressed = 0;
    QApplication::setActiveWindow(&w.window);
    w.field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.field);
    bool openWhenRead = false;
    // As soon as the box has the keyboard, and again a quarter of a second later: Return, twice.
    int early = 0;
    QTimer atOnce;
    QObject::connect(&atOnce, &QTimer::timeout, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box || !box->isAncestorOf(QApplication::focusWidget())) return;
      typeIntoBox(early == 0 ? QString::fromLatin1(c.pressedAtOnce) : QString(), Qt::Key_Return);
      if (++early == 2) atOnce.stop();
      atOnce.setInterval(250);
    });
    atOnce.start(1);
    // Once it could be read: the person's own answer.
    QTimer::singleShot(platform::KeysHeldUntilReadable::kReadingTime + 400, [&] {
      openWhenRead = QApplication::activeModalWidget() != nullptr;
      typeIntoBox(QString(), c.question ? Qt::Key_Escape : Qt::Key_Return);
    });
    if (c.question) {
      EXPECT_FALSE(boxes.AskQuestion("Save?", "", "OK", "Cancel")) << "Return pressed before it could be read said OK";
    } else {
      boxes.ShowMessage(QStringLiteral("Could not save."));
    }
    EXPECT_EQ(early, 2);
    EXPECT_TRUE(openWhenRead);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(w.field->text(), QString()) << "typed on into the field behind";
    EXPECT_EQ(w.pressed, 0) << "Return went on to the window behind";
  }
}

// Through the X server, as a person types (xdotool): letters typed into the field while the
// program makes a box, before the box was there, still reach the field; Return pressed twice
// at the box before it could be read, and once after, answers it once and presses the window's
// default button once (the press that opened it). Runs under Xvfb, skipped offscreen.
TEST(MessageBox, KeysTypedAheadReachTheFieldAndReturnPressedTwiceAtTheBoxActsOnce) {
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  if (QGuiApplication::platformName() != "xcb" || xdotool.isEmpty()) GTEST_SKIP() << "needs an X server and xdotool";
  platform::KeepKeysWithOpenBox();
  platform::HandOnTheKeyboardOfAClosedWindow();
  platform::GiveTheKeyboardToAWindowOpenedInFront();
  WindowWithDefaultButton w;
  platform::DialogMessageService boxes;
  int boxesShown = 0;  // by Continue
  // Continue's work: busy for a moment while the letters are typed, then the box.
  QObject::connect(w.button, &QPushButton::clicked, [&] {
    // Pressed again by a key meant for the box: counted, no second box.
    if (++boxesShown > 1) return;
    QProcess ahead;
    ahead.start(xdotool, {"type", "--delay", "20", "abc"});
    ahead.waitForFinished(5000);
    boxes.ShowMessage(QStringLiteral("Depending on the amount data, this may take a few moments. Please be patient."));
  });
  w.window.show();
  w.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
  w.field->setFocus();
  bool leftOpen = false;
  QTimer rescue;
  rescue.setSingleShot(true);
  QObject::connect(&rescue, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      leftOpen = true;
      modal->close();
    }
  });
  // Return at the window; then, once the box is on screen with the keyboard, Return twice a
  // quarter of a second apart, and once more after reading it.
  std::vector<std::unique_ptr<QProcess>> presses;
  const auto press = [&] {
    presses.push_back(std::make_unique<QProcess>());
    presses.back()->start(xdotool, {"key", "Return"});
  };
  press();
  QElapsedTimer sinceSeen;
  int atTheBox = 0;
  QTimer person;
  QObject::connect(&person, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || !box->isActiveWindow()) return;
    if (!sinceSeen.isValid()) sinceSeen.start();
    const qint64 at[] = {0, 250, platform::KeysHeldUntilReadable::kReadingTime + 600};
    if (atTheBox < 3 && sinceSeen.elapsed() >= at[atTheBox]) {
      ++atTheBox;
      press();
    }
  });
  person.start(5);
  rescue.start(8000);
  QElapsedTimer waited;
  waited.start();
  while ((atTheBox < 3 || QApplication::activeModalWidget()) && waited.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  for (auto& p : presses) p->waitForFinished(5000);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_FALSE(leftOpen) << "the box never took the Return pressed after reading it";
  EXPECT_EQ(w.pressed, 1) << "Return pressed at the box went on to the window's default button";
  EXPECT_EQ(w.field->text(), QStringLiteral("abc")) << "the letters typed ahead of the box";
}
