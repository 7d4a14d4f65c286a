// Every box and dialog opens on the screen of the window it answers, wholly on it: two screens
// side by side, the window on one, then on the other. (A box placed on the main screen opened on
// another monitor than the window that asked.)
#include "controls/MyMsgBoxMultiChoice.h"
#include "platform/ColorPickerService.h"
#include "platform/FileDialogService.h"
#include "platform/MessageService.h"
#include "platform/PrintServices.h"
#include "platform/PrinterSetup.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Where the box in front opened, seen as soon as it is on screen; then it is closed.
struct Seen {
  QScreen* screen = nullptr;
  QRect frame;
  bool opened = false;
};

Seen OpenAndLook(const std::function<void()>& open) {
  Seen seen;
  QTimer look;
  look.setInterval(5);
  QObject::connect(&look, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || !box->isVisible()) return;
    look.stop();
    seen = {box->screen(), box->frameGeometry(), true};
    if (auto* dialog = qobject_cast<QDialog*>(box)) {
      dialog->reject();
    } else {
      box->close();
    }
  });
  look.start();
  open();
  return seen;
}

class Answers : public MyMsgBoxActionHandler {};

}  // namespace

TEST(BoxScreen, EveryBoxOpensWhollyOnTheScreenOfItsWindow) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 2) << "runs on the two-screen configuration";
  struct Box {
    const char* name;
    std::function<void()> open;
  };
  platform::DialogMessageService messages;
  platform::QtFileDialogService files;
  platform::DialogColorPickerService colours;
  platform::DialogPageSetupService pageSetup;
  const std::vector<Box> boxes = {
      {"message", [&] { messages.ShowMessage(QStringLiteral("The report is done")); }},
      {"question", [&] { messages.AskQuestion("Delete the customer?", "", "Delete", "Cancel"); }},
      {"multiple choice",
       [] {
         auto handler = std::make_shared<Answers>();
         handler->SetButtonCount(2);
         handler->SetMessage(QStringLiteral("Frequent Item Found"));
         MyMsgBoxMultiChoice box(handler, true);
         box.ShowModal();
       }},
      {"file", [&] { files.OpenFile(QString()); }},
      {"folder", [&] { files.SelectFolder({QStringLiteral("Backups"), QString(), QString(), QString()}); }},
      {"colour", [&] { colours.PickColor(QStringLiteral("Select a Color"), Qt::black); }},
      {"page setup",
       [&] {
         platform::PrinterSetup setup;
         pageSetup.ShowPageSetup(setup);
       }},
  };
  for (QScreen* screen : screens) {
    QWidget window;
    window.resize(400, 300);
    window.move(screen->availableGeometry().topLeft() + QPoint(40, 40));
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(window.screen(), screen);
    for (const Box& b : boxes) {
      SCOPED_TRACE(std::string(b.name) + " over a window on " + screen->name().toStdString());
      const Seen seen = OpenAndLook(b.open);
      ASSERT_TRUE(seen.opened);
      EXPECT_EQ(seen.screen, screen) << (seen.screen ? seen.screen->name().toStdString() : "no screen");
      EXPECT_TRUE(screen->availableGeometry().contains(seen.frame))
          << seen.frame.x() << "," << seen.frame.y() << " " << seen.frame.width() << "x" << seen.frame.height();
    }
  }
}
