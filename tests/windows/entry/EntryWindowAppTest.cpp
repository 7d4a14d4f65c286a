// The Entry window with the real application object: a stored entry refreshes the viewers that
// show its customer and is selected in the viewer that opened the window.
#include "app/GlobalVariables.h"
#include "app/LocaleText.h"
#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"
#include "records/Entry.h"
#include "tests/support/TestSupport.h"
#include "tests/windows/NoFirstRun.h"
#include "windows/entry/EntryWindow.h"
#include "frame/App.h"
#include "frame/Openers.h"
#include "frame/ViewerBase.h"
#include "frame/WindowList.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A viewer whose customer list records what the refresh does to it.
class ListViewer : public ViewerBase {
public:
  struct List : ViewerCustomerList {
    QString current;
    QStringList calls;
    int SelCount() const override { return 1; }
    int FirstSelectedRow() const override { return 3; }
    void Deselect(int row) override { calls << QString("deselect %1").arg(row); }
    void Select(int row) override { calls << QString("select %1").arg(row); }
    bool HasCurrentCust() const override { return true; }
    QString CurrentCustomerID() const override { return current; }
  };
  explicit ListViewer(const QString& current) : ViewerBase(true, 0) { list.current = current; }
  ViewerCustomerList* lstCustomers() override { return &list; }
  List list;
};

class EntryWindowApp : public ::testing::Test {
protected:
  void TearDown() override {
    for (int guard = 0; WindowList::Front() && guard < 50; ++guard) {
      MyWindow* w = WindowList::Front();
      WindowList::Remove(w);
      w->close();
    }
    QCoreApplication::processEvents();
    GlobalVariables::ReleaseAll();
    SharedLibrary::Pref.reset();
  }
  QString Sqlite(const QString& sql) {
    return RunTool("sqlite3", {GlobalVariables::ConnController->DatabaseFile(), sql}).trimmed();
  }

  NoFirstRun noFirstRun;
  TempHome home;
  ScopedMessages messages;
};

TEST_F(EntryWindowApp, SavingRefreshesTheCustomersViewersAndSelectsTheEntry) {
  ASSERT_TRUE(App::Instance()->Event_Open());
  Sqlite("INSERT INTO customer(customer_id, customer_name, current_balance, entry_mode, active_flg) "
         "VALUES ('ACME', 'Acme Tools', 0, 'ENTRIES', 'Y')");
  auto* opener = new ListViewer("acme");
  auto* other = new ListViewer("BETA");
  opener->show();
  other->show();
  QPointer<EntryWindow> w = static_cast<EntryWindow*>(WindowFactory::OpenNamed(
      Openers::EntryWindow, QString("NEW"), std::shared_ptr<Entry>(), QString("ACME"), 0, Openers::Caller(opener)));
  ASSERT_TRUE(w);
  const int id = w->Ent->EntryID;
  w->txtFlatRateAmt()->setText("12");
  w->btnAction()->click();
  // Gone once the event loop has had its turns (the application's viewer, never activated
  // behind the two, lists its customers meanwhile).
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 2000)) << messages->Texts().join(" / ").toStdString();
  EXPECT_EQ(Sqlite(QString("SELECT final_total FROM entry WHERE entry_id = %1").arg(id)), "12.0");
  EXPECT_EQ(opener->list.calls, (QStringList{"deselect 3", "select 3"}));
  EXPECT_TRUE(other->list.calls.isEmpty());
  EXPECT_EQ(opener->selectEntryId, id);
  EXPECT_EQ(other->selectEntryId, 0);
}

}  // namespace
