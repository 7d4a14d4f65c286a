#include "platform/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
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
  EXPECT_NE(qobject_cast<QMessageBox*>(box.get()), nullptr);
}

// A list longer than the screen: the box fits the screen, the list scrolls and OK and Copy
// stay on it; Copy gives the whole message.
TEST(MessageBox, AMessageTallerThanTheScreenScrollsInABoxThatFits) {
  for (const QRect screen : {QRect(0, 0, 1280, 800), QRect(0, 0, 1024, 600)}) {
    const QString text = Lines(60);
    const auto box = platform::MakeMessageBox(text, screen);
    ASSERT_EQ(qobject_cast<QMessageBox*>(box.get()), nullptr);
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
