// What a viewer selects at its activations, for an editor that stored a record, for the
// recurring lookup and for the refresh of the viewers.
#include "tests/windows/viewer/ViewerFixture.h"

#include "frame/App.h"
#include "frame/WindowList.h"

#include "controls/EntryList.h"
#include "controls/ProjectList.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Project.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace viewertest;

namespace {

class ViewerActivate : public ViewerTest {
protected:
  void SetUp() override {
    ViewerTest::SetUp();
    AddThreeCustomers();
  }
  QString Current() { return v->lstCustomers()->GetCustomerID(v->lstCustomers()->ListIndex()); }
};

TEST_F(ViewerActivate, TheFirstActivationRestoresTheStoredRowAndLaterOnesKeepTheUsersChoice) {
  AddCustomer("C4", "Dexter", "CREDITDEBIT");
  AddCustomer("C5", "Evans", "CREDITDEBIT");
  const std::vector<std::pair<const char*, const char*>> cases = {{"2", "C3"}, {"-1", "C1"}, {"7", "C1"}};
  for (const auto& [stored, customer] : cases) {
    SetSetting("selected customer", stored);
    v = FreshViewer();
    ASSERT_TRUE(v);
    EXPECT_EQ(Current(), customer) << stored;
    EXPECT_FALSE(v->FirstOpen);
  }
  Choose("C4");
  SetSetting("selected customer", "0");
  Reactivate(v);
  EXPECT_EQ(Current(), "C4");
  // The payment button shows the currency's first character, "*" for none.
  EXPECT_EQ(v->btnPaymentReceived()->text(), "$");
  for (const auto& [currency, caption] : std::vector<std::pair<QString, QString>>{{"", "*"}, {" €", "*"}, {"€", "€"}}) {
    SetSetting("currency", currency);
    Reactivate(v);
    EXPECT_EQ(v->btnPaymentReceived()->text(), caption);
  }
}

// A viewer opened behind a window that keeps the keyboard (a business opened for the first time
// opens its viewer with the licence and the welcome in front) lists its customers all the same,
// before it is ever the active window; it stayed empty until a second viewer was opened. Under
// Xvfb, where no window manager activates it; offscreen every window shown is made active.
TEST_F(ViewerActivate, AViewerOpenedBehindAWindowInFrontListsItsCustomers) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
  QWidget licence;
  licence.setWindowModality(Qt::ApplicationModal);
  licence.resize(300, 200);
  licence.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&licence));
  App::Instance()->CreateNewViewer();
  auto* viewer = qobject_cast<Viewer*>(WindowList::Front());
  ASSERT_NE(viewer, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
  EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->lstCustomers()->RowCount() == 3; }, 2000))
      << viewer->lstCustomers()->RowCount() << " customers listed";
  EXPECT_FALSE(viewer->isActiveWindow()) << "the window in front keeps the keyboard";
  licence.close();
  viewer->close();
  Settle();
}

TEST_F(ViewerActivate, PendingRequestsSelectCustomerProjectAndEntryOnce) {
  v = FreshViewer();
  ASSERT_TRUE(v);
  Choose("C3");
  // The pending entry wins over the project's remembered one; the number's case does not count.
  v->SetCustomerToSelect("c1");
  v->SetProjectToSelect(p1);
  v->SetEntryToSelect(e1);
  Reactivate(v);
  EXPECT_EQ(Current(), "C1");
  EXPECT_EQ(v->lstProjects()->GetID().IntegerValue(), p1);
  EXPECT_EQ(v->lstEntries()->GetID().IntegerValue(), e1);
  EXPECT_TRUE(v->selectCustomerId.isEmpty());
  EXPECT_EQ(v->selectProjectId, 0);
  EXPECT_EQ(v->selectEntryId, 0);
  // A project for a customer without projects selects nothing and is cleared; a negative id
  // stays stored and is never applied.
  v->SetCustomerToSelect("C2");
  v->SetProjectToSelect(p2);
  v->SetEntryToSelect(-5);
  Reactivate(v);
  EXPECT_EQ(Current(), "C2");
  EXPECT_EQ(v->lstProjects()->SelCount(), 0);
  EXPECT_EQ(v->selectProjectId, 0);
  EXPECT_EQ(v->selectEntryId, -5);
  EXPECT_EQ(v->lstEntries()->GetID().IntegerValue(), e6);
}

TEST_F(ViewerActivate, AnEditorThatStoredAnEntryHasItSelectedWhenItCloses) {
  // A stand-in entry editor: a window that keeps its caller and, on "save", follows the
  // protocol: refresh the viewers, ask the caller, close, bring the caller to the front.
  QPointer<MyWindow> editor;
  Openers::Caller caller;
  FakeOpener<QString, std::shared_ptr<Entry>, QString, int, Openers::Caller> opener(
      Openers::EntryWindow, [&](QString, std::shared_ptr<Entry>, QString, int, Openers::Caller c) -> MyWindow* {
        editor = new MyWindow;
        editor->setWindowTitle("New Entry");
        editor->show();
        WindowList::BringToFront(editor);
        caller = c;
        return editor;
      });
  v = FreshViewer();
  ASSERT_TRUE(v);
  Choose("C1");
  v->lstProjects()->SetListIndex(RowOf(*v->lstProjects(), p1));
  QTest::qWait(70);
  v->btnNewEntry()->click();
  Settle();
  ASSERT_TRUE(editor);
  ASSERT_EQ(caller.data(), v);
  const int stored = AddEntry("C1", p1, 99, "new work");
  App::Instance()->RefreshViewers("C1");
  qobject_cast<ViewerBase*>(caller.data())->SetEntryToSelect(stored);
  editor->close();
  WindowList::BringToFront(caller);
  Settle();
  EXPECT_EQ(Current(), "C1");
  EXPECT_EQ(v->lstProjects()->GetID().IntegerValue(), p1);
  EXPECT_EQ(v->lstEntries()->GetID().IntegerValue(), stored);
  EXPECT_EQ(Sqlite(QString("select last_child_id_selected from project where project_id = %1").arg(p1)),
            QString::number(stored));
}

TEST_F(ViewerActivate, ShowingAnEntrySelectsItsRowsAtOnce) {
  v = FreshViewer();
  ASSERT_TRUE(v);
  auto load = [](int id) {
    auto entry = std::make_shared<Entry>();
    EXPECT_TRUE(entry->Load(id));
    return entry;
  };
  v->setSelectedEntry(load(e3));
  Settle();
  EXPECT_EQ(Current(), "C1");
  EXPECT_EQ(v->lstProjects()->GetID().IntegerValue(), p2);
  EXPECT_EQ(v->lstEntries()->GetID().IntegerValue(), e3);
  v->setSelectedEntry(load(e7));
  Settle();
  EXPECT_EQ(Current(), "C3");
  EXPECT_EQ(v->lstEntries()->GetID().IntegerValue(), e7);
  // An entry without a project of a customer with projects: nothing happens.
  v->setSelectedEntry(load(e4));
  Settle();
  EXPECT_EQ(Current(), "C3");
  // A customer that is not listed: the selection is cleared and nothing more.
  auto stray = load(e5);
  stray->Cust->CustomerID = "C9";
  v->setSelectedEntry(stray);
  Settle();
  EXPECT_EQ(v->lstCustomers()->SelCount(), 0);
  EXPECT_EQ(v->lstEntries()->RowCount(), 0);
  v->setSelectedEntry(nullptr);
}

TEST_F(ViewerActivate, TwoViewersRefreshAndLoseACustomerDeletedInTheOther) {
  v = FreshViewer();
  ASSERT_TRUE(v);
  Choose("C2");
  App::Instance()->CreateNewViewer();
  Settle();
  Viewer* first = v;
  v = qobject_cast<Viewer*>(WindowList::Front());
  ASSERT_NE(v, first);
  Choose("C2");
  const int added = AddEntry("C2", 0, 5);
  App::Instance()->RefreshViewers("C2");
  Settle();
  EXPECT_GE(RowOf(*first->lstEntries(), added), 0);
  EXPECT_GE(RowOf(*v->lstEntries(), added), 0);
  // Deleted in the second viewer: the first one drops it at its next activation.
  SetSetting("confirm deletes", "FALSE");
  QTest::qWait(70);
  v->btnDeleteCustomer()->click();
  Settle();
  Reactivate(first);
  EXPECT_EQ(RowOf(*first->lstCustomers(), "C2"), -1);
  EXPECT_EQ(first->lstCustomers()->ListIndex(), 0);
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

TEST_F(ViewerActivate, ARefreshDuringACascadeWaitsForItsEnd) {
  // Many entries, the remembered one last, so that the scan lets the event loop run.
  Sqlite("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
         "insert into entry (entry_id, customer_id, project_id, entry_date, entry_desc, final_total, entry_total) "
         "select 100000 + i, 'C2', 0, '2009 03 31 10 00 00', 'bulk', 1, 1 from n;"
         "update customer set last_child_id_selected = 103000 where customer_id = 'C2'");
  v = FreshViewer();
  ASSERT_TRUE(v);
  bool refreshed = false;
  bool untouched = false;
  int added = 0;
  QTimer::singleShot(0, [&] {
    refreshed = true;
    const Customer* loaded = v->lstCustomers()->CurrentCust.get();
    const int rows = v->lstEntries()->RowCount();
    added = AddEntry("C2", 0, 5, "meanwhile");
    App::Instance()->RefreshViewers("");
    untouched = v->lstCustomers()->CurrentCust.get() == loaded && v->lstEntries()->RowCount() == rows;
  });
  Choose("C2");
  ASSERT_TRUE(refreshed) << "the cascade let the event loop run";
  EXPECT_TRUE(untouched) << "nothing reloaded under the running cascade";
  // Applied afterwards: the entry added meanwhile is listed, the remembered one selected.
  EXPECT_EQ(Current(), "C2");
  EXPECT_EQ(v->lstEntries()->RowCount(), 3003);
  EXPECT_GE(RowOf(*v->lstEntries(), added), 0);
  EXPECT_EQ(v->lstEntries()->GetID().IntegerValue(), 103000);
}

}  // namespace
