/*
 * Runs the application once for each way of closing a business, adding a product through its
 * window and then changing the price. The result is read from the database file with the sqlite3
 * tool, so it shows what reached the disk, not what the window holds. Each round has its own
 * temporary home and ends by releasing the shared state.
 */
#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "controls/IDHolderListBox.h"
#include "controls/MyEditField.h"
#include "tests/support/TestSupport.h"
#include "frame/App.h"
#include "frame/MainMenu.h"
#include "frame/WindowList.h"
#include "windows/setup/SetupWindows.h"

#include <QDir>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The setup windows inside the running application: opened from the Setup menu, and their
// changes written when quitting or switching business closes them, before the business closes.
TEST(SetupApp, MenuOpensTheWindowsAndClosingTheBusinessSavesTheirChanges) {
  struct Way {
    const char* name;
    std::function<void()> close;
  };
  const std::vector<Way> ways = {
      {"Quit", [] { MainMenu::Instance().FindItem("FileQuit")->trigger(); }},
      {"Switch Business", [] { App::Instance()->SwitchBusiness(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    TempHome home;
    ScopedMessages messages;
    messages->answers.push_back(true);  // "close all open windows"
    ASSERT_TRUE(App::Instance()->Event_Open());
    MainMenu::Instance().EnableMenus();
    for (const char* command : {"SetupTaxes", "SetupHourRates", "SetupFlatRates", "SetupProducts",
                                "SetupSalesRepresentatives"})
      EXPECT_TRUE(MainMenu::Instance().FindItem(command)->isEnabled()) << command;
    MainMenu::Instance().FindItem("SetupProducts")->trigger();
    QCoreApplication::processEvents();
    Products* window = nullptr;
    // Stops at the first Products window; if none is open, the pointer stays null and the
    // assertion below ends the test.
    for (int i = 0; i < WindowList::WindowCount() && !window; ++i) window = dynamic_cast<Products*>(WindowList::Window(i));
    ASSERT_NE(window, nullptr);
    window->NameField()->setText("Pen");
    window->AmountField()->setText("2");
    window->CreateButton()->click();
    // The new product is expected in the last row, which is selected for the change that follows.
    window->List()->SetListIndex(window->List()->RowCount() - 1);
    window->AmountField()->setText("3");
    window->ModifyButton()->click();
    way.close();
    QCoreApplication::processEvents();
    const QString businesses = home.Path() + "/data/Tabrix/Businesses";
    const QStringList folders = QDir(businesses).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The query below uses folders[0], so exactly one business must exist.
    ASSERT_EQ(folders.size(), 1);
    // The product was created at 2, so 3.0 shows that the later change was saved too.
    EXPECT_EQ(RunTool("sqlite3", {businesses + "/" + folders[0] + "/Business Database",
                                  "SELECT unit_price FROM product WHERE product_name='Pen'"})
                  .trimmed(),
              "3.0");
    // A window that refuses to close would stay in front; the guard gives up after 20 tries.
    for (int guard = 0; WindowList::Front() && guard < 20; ++guard) WindowList::Front()->close();
    QCoreApplication::processEvents();
    // These globals outlive the round and would carry over into the next way.
    GlobalVariables::ReleaseAll();
    SharedLibrary::Pref.reset();
  }
}

}  // namespace
