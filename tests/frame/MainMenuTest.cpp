/*
 * Compares the whole menu bar with a fixed list, then checks how items are enabled and who carries
 * out a choice: the front window, or else a handler set for the application. Further tests cover
 * the menus during long work, the list of open windows and the shortcuts. MainMenu is one shared
 * instance, so handlers set by a test are removed at its end and its windows closed. Item states
 * and the window list are brought up to date by EnableMenus, which the enabling and window list
 * tests call before reading them.
 */
#include "frame/MainMenu.h"
#include "frame/MyWindow.h"
#include "frame/WindowList.h"
#include "platform/EventLoop.h"

#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every item as "menu/name|caption|shortcut|auto".
const QStringList kExpected = {
    "menuFile/FileNewViewerWindow|New Viewer Window|Ctrl+N|1",
    "menuFile/FileCloseWindow|Close Window|Ctrl+W|1",
    "menuFile/UntitledSeparator1|-||1",
    "menuFile/FileNewProject|New Project...|Ctrl+Alt+P|0",
    "menuFile/FileNewEntry|New Entry...|Ctrl+Alt+E|0",
    "menuFile/UntitledMenu16|-||1",
    "menuFile/FileImport|Import...||1",
    "menuFile/FileExport|Export...||1",
    "menuFile/UntitledMenu15|-||1",
    "menuFile/FilePageSetup|Page Setup...||1",
    "menuFile/UntitledMenu14|-||1",
    "menuFile/FilePrint|Print...|Ctrl+P|1",
    "menuFile/UntitledMenu13|-||1",
    "menuFile/FileSwitchBusiness|Switch Business...||1",
    "menuFile/UntitledMenu12|-||1",
    "menuFile/FileLogOut|Log Out|Ctrl+Shift+Q|0",
    "menuFile/FileQuit|Quit|Ctrl+Q|1",
    "menuEdit/EditUndo|Undo|Ctrl+Z|1",
    "menuEdit/UntitledMenu10|-||1",
    "menuEdit/EditCut|Cut|Ctrl+X|1",
    "menuEdit/EditCopy|Copy|Ctrl+C|1",
    "menuEdit/EditPaste|Paste|Ctrl+V|1",
    "menuEdit/EditClear|Clear||1",
    "menuEdit/UntitledMenu9|-||1",
    "menuEdit/EditSelectAll|Select All|Ctrl+A|1",
    "menuEdit/UntitledMenu8|-||1",
    "menuEdit/EditPreferences|Preferences...|Ctrl+,|1",
    "InvoicesMenu/menuGenerateInvoices|Generate Invoices...|Ctrl+G|1",
    "InvoicesMenu/menuReceiveInvoices|Receive Invoices...|Ctrl+R|1",
    "InvoicesMenu/UntitledSeparator|-||1",
    "InvoicesMenu/menuInvoiceLookup|Invoice Lookup...|Ctrl+I|1",
    "menuSetup/SetupTaxes|Taxes...|Ctrl+Shift+T|1",
    "menuSetup/SetupHourRates|Hourly Rates...|Ctrl+Shift+H|1",
    "menuSetup/SetupFlatRates|Flat Rates...|Ctrl+Shift+F|1",
    "menuSetup/SetupProducts|Products...|Ctrl+Shift+P|1",
    "menuSetup/SetupSalesRepresentatives|Sales Representatives...|Ctrl+Shift+S|1",
    "menuSetup/UntitledMenu5|-||1",
    "menuSetup/SetupUsers|Users...|Ctrl+U|1",
    "menuSetup/UntitledMenu4|-||1",
    "menuSetup/SetupBusinesses|Multiple Businesses...|Ctrl+B|1",
    "menuTools/ToolsRecurringEntries|Recurring Entries...||1",
    "menuTools/ToolsMoveEntries|Move Entries...||0",
    "menuWindows/WindowsMinimizeWindow|Minimize Window|Ctrl+M|1",
    "menuWindows/UntitledMenu1|-||1",
    "menuWindows/AWindow|AWindow||1",
    "menuWindows/UntitledSeparator0|-||1",
    "menuWindows/AppleAbout|About Tabrix...||1",
    "menuWindows/menuSendToSupport|Send Email to Support...||1",
};

// Flattens the menus into rows of text, so that a missing, extra, moved or changed item shows up
// in a single comparison.
TEST(MainMenu, EveryItemInOrder) {
  QStringList actual;
  QStringList captions;
  for (const auto& menu : MainMenu::Instance().Menus()) {
    captions << menu.caption;
    for (const auto* item : menu.items) {
      // A separator is drawn as a line, without a caption.
      if (item->action->isSeparator()) {
        EXPECT_EQ(item->action->text(), QString()) << item->name.toStdString();
      }
      // PortableText writes shortcuts the same way on every platform, as the expected rows need. A
      // separator has no caption of its own, so "-" is put in for it:
      // "menuFile/UntitledSeparator1|-||1".
      actual << QString("%1/%2|%3|%4|%5")
                    .arg(menu.name, item->name, item->action->isSeparator() ? QString("-") : item->action->text(),
                         item->action->shortcut().toString(QKeySequence::PortableText), item->autoEnable ? "1" : "0");
    }
  }
  EXPECT_EQ(captions, (QStringList{"File", "Edit", "Invoices", "Setup", "Tools", "Windows"}));
  EXPECT_EQ(actual, kExpected);
  // Both ways of reaching an item must give the same object, so that a change made through one is
  // seen through the other. An unknown name gives null, which a caller has to allow for.
  EXPECT_EQ(MainMenu::Instance().EditCopy(), MainMenu::Instance().FindItem("EditCopy"));
  EXPECT_EQ(MainMenu::Instance().FindItem("NoSuchItem"), nullptr);
}

// A front window that carries out two commands. HandlesMenu answers without acting, while
// MenuHandler records the choice and returns true, which keeps it from going on to the
// application. Both name the same two commands and have to be changed together.
class Probe : public MyWindow {
public:
  explicit Probe(const QString& title) { setWindowTitle(title); }
  QStringList chosen;
  bool enableLogOut = false;
  bool MenuHandler(const QString& name, int) override {
    if (name != "FileCloseWindow" && name != "FileLogOut") return false;
    chosen << name;
    return true;
  }
  bool HandlesMenu(const QString& name) const override { return name == "FileCloseWindow" || name == "FileLogOut"; }

protected:
  // Runs as part of EnableMenus. The row for FileLogOut in kExpected ends in 0, so the item stays
  // off unless a window turns it on here.
  void EnableMenuItems2() override {
    if (enableLogOut) MainMenu::Instance().FindItem("FileLogOut")->setEnabled(true);
  }
};

TEST(MainMenu, EnablingAndDispatch) {
  auto& menu = MainMenu::Instance();
  // One counter serves both handlers: ending at 1, it shows that FileImport reached the
  // application and that FileCloseWindow, taken by the probe, did not.
  int appCalls = 0;
  menu.SetApplicationHandler("FileImport", [&] { ++appCalls; });
  menu.SetApplicationHandler("FileCloseWindow", [&] { ++appCalls; });
  auto* probe = new Probe("Front");
  probe->show();
  WindowList::BringToFront(probe);
  menu.EnableMenus();
  EXPECT_TRUE(menu.FindItem("FileImport")->isEnabled());
  EXPECT_FALSE(menu.FindItem("FileExport")->isEnabled());  // no one carries it out yet
  EXPECT_TRUE(menu.FindItem("EditCopy")->isEnabled());
  EXPECT_FALSE(menu.FindItem("FileNewProject")->isEnabled());
  EXPECT_FALSE(menu.FindItem("FileLogOut")->isEnabled());  // off unless the front window enables it
  probe->enableLogOut = true;
  // The flag is read only in EnableMenuItems2, so changing it has no effect on the item until the
  // menus are enabled again.
  menu.EnableMenus();
  EXPECT_TRUE(menu.FindItem("FileLogOut")->isEnabled());
  // The front window is asked first; the application only when the window declines.
  menu.FindItem("FileCloseWindow")->trigger();
  menu.FindItem("FileImport")->trigger();
  EXPECT_EQ(probe->chosen, QStringList{"FileCloseWindow"});
  EXPECT_EQ(appCalls, 1);
  menu.SetApplicationHandler("FileImport", nullptr);
  menu.SetApplicationHandler("FileCloseWindow", nullptr);
  probe->close();
  // Works off what closing the window left queued, before a later test looks at the open windows.
  QApplication::processEvents();
}

// While long work holds the input back, File > Quit can still be chosen with the mouse: the
// menus then offer Quit alone, and choosing it asks the application to quit once the work ends.
TEST(MainMenu, DuringLongWorkTheMouseReachesQuitAndNothingElse) {
  auto& menu = MainMenu::Instance();
  int importCalls = 0;
  menu.SetApplicationHandler("FileImport", [&] { ++importCalls; });
  int quits = 0;
  // Replaces the real quitting with a count, so that choosing Quit does not end the test program.
  platform::SetQuitHandler([&] { ++quits; });
  QWidget window;
  auto* bar = new QMenuBar(&window);
  menu.AttachTo(bar);
  window.resize(400, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  {
    // The work lasts as long as this object: the block holds the checks made during it, and its
    // end lets the input through again.
    const platform::CancelWatcher work;
    // value(0) gives null for an empty bar, where indexing would be out of range; the ASSERT then
    // ends the test.
    QAction* file = bar->actions().value(0);
    ASSERT_NE(file, nullptr);
    // A menu bar draws its titles itself and has no child widget for each, so the click is aimed
    // at the middle of the rectangle of File.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
    QMenu* popup = file->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 2000)) << "the menu opens during the work";
    EXPECT_FALSE(menu.FindItem("FileImport")->isEnabled());
    EXPECT_TRUE(menu.FindItem("FileQuit")->isEnabled());
    // A disabled QAction ignores trigger(), so the count stays 0 although a handler is set.
    menu.FindItem("FileImport")->trigger();
    EXPECT_EQ(importCalls, 0) << "nothing but Quit runs meanwhile";
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(menu.FindItem("FileQuit")).center());
    // The handler is called while the work is still going on; it is for the handler to decide when
    // the quitting itself happens.
    EXPECT_EQ(quits, 1);
  }
  // The handler refers to the local quits, so it must not outlive this test.
  platform::SetQuitHandler({});
  menu.EnableMenus();
  EXPECT_TRUE(menu.FindItem("FileImport")->isEnabled()) << "after the work the menus are whole again";
  menu.SetApplicationHandler("FileImport", nullptr);
}

TEST(MainMenu, WindowListFollowsTheOpenWindows) {
  auto& menu = MainMenu::Instance();
  auto shown = [&] {
    QStringList titles;
    for (QAction* a : menu.WindowListItems()) {
      // As the menu draws it: "&&" shows one "&", a single "&" marks a mnemonic and is not drawn.
      QString drawn = a->text();
      // The order matters. "Two && Co" first has its pair replaced by a placeholder, then loses
      // single "&" marks, then gets "&" for the placeholder: "Two & Co". Removing "&" first would
      // take both and leave none.
      drawn.replace("&&", QChar(0x1)).remove(u'&').replace(QChar(0x1), u'&');
      // Items of closed windows stay in the list but are hidden, so only visible ones count as
      // shown.
      if (a->isVisible()) titles << drawn;
    }
    return titles;
  };
  menu.EnableMenus();
  EXPECT_TRUE(shown().isEmpty());
  std::vector<Probe*> windows;
  for (const char* title : {"One", "Two & Co", ""}) {
    windows.push_back(new Probe(title));
    windows.back()->show();
    WindowList::BringToFront(windows.back());
  }
  menu.EnableMenus();
  // Each window was brought to the front as it opened, so the list runs from the last opened to
  // the first. The window with an empty title still has its item.
  EXPECT_EQ(shown(), (QStringList{"", "Two & Co", "One"}));
  EXPECT_TRUE(menu.WindowListItems()[0]->isChecked());
  // Choosing entry 2 brings "One" to the front.
  menu.WindowListItems()[2]->trigger();
  EXPECT_EQ(WindowList::Front(), windows[0]);
  windows[1]->close();
  windows[2]->close();
  QApplication::processEvents();
  menu.EnableMenus();
  EXPECT_EQ(shown(), QStringList{"One"});
  EXPECT_EQ(menu.WindowListItems().size(), 3u);  // the set never shrinks

  // A window named after a very long customer: its item is shortened with "…", and the menu
  // stays far narrower than a screen.
  const QString longName = QString("Customer ") + QString("Abcdefghij ").repeated(17) + "End";
  // The title has 9 + 17 * 11 + 3 = 199 characters.
  windows.push_back(new Probe(longName));
  windows.back()->show();
  WindowList::BringToFront(windows.back());
  menu.EnableMenus();
  // The long-named window and "One" are open. This is an ASSERT because the next line reads the
  // first entry.
  ASSERT_EQ(shown().size(), 2);
  const QString item = shown()[0];
  EXPECT_TRUE(item.startsWith("Customer Abcdefghij")) << item.toStdString();
  EXPECT_TRUE(item.endsWith(QChar(0x2026))) << item.toStdString();
  // Finds the menu through the first object its item belongs to. The cast gives null if that is
  // not a QMenu, and the ASSERT below stops the test there.
  QMenu* windowsMenu = menu.WindowListItems()[0]->associatedObjects().isEmpty()
                           ? nullptr
                           : qobject_cast<QMenu*>(menu.WindowListItems()[0]->associatedObjects().front());
  ASSERT_TRUE(windowsMenu);
  // Measured in the menu's own font, since the drawn width, not the number of characters, decides
  // how wide the menu gets.
  EXPECT_LE(windowsMenu->fontMetrics().horizontalAdvance(item), 400);
  windows.back()->close();
  windows[0]->close();
  QApplication::processEvents();
}

// Two enabled items with the same shortcut make the key ambiguous in Qt, and then neither is
// triggered.
TEST(MainMenu, ShortcutsAreDistinct) {
  auto& menu = MainMenu::Instance();
  std::map<QString, QString> seen;
  for (const auto& m : menu.Menus()) {
    for (const auto* item : m.items) {
      const QString key = item->action->shortcut().toString();
      // Items without a shortcut all have the empty key, and the second of them would be taken for
      // a clash.
      if (key.isEmpty()) continue;
      EXPECT_EQ(seen.count(key), 0u) << key.toStdString();
      seen[key] = item->name;
    }
  }
}

}  // namespace
