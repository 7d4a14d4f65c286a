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
    auto* buttons = box->findChild<QDialogButtonBox*>();
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    QPushButton* copy = box->findChild<QPushButton*>(QStringLiteral("btnCopy"));
    ASSERT_TRUE(ok && copy);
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

}  // namespace
