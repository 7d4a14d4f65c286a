#include "controls/ElidingLabel.h"

#include <QFontMetrics>
// The poll's balance and buttons, and the viewer's menu items, per mode and selection.
#include "tests/windows/viewer/ViewerFixture.h"

#include "controls/EntryList.h"
#include "controls/MyEditField.h"
#include "controls/ProjectList.h"
#include "records/Customer.h"
#include "records/Project.h"
#include "records/User.h"
#include "frame/MainMenu.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include "controls/ToolbarIcon.h"
#include <QTest>

using namespace viewertest;

namespace {

using EntryArgs = FakeOpener<QString, std::shared_ptr<Entry>, QString, int, Openers::Caller>;

class ViewerPoll : public ViewerTest {
protected:
  void SetUp() override {
    ViewerTest::SetUp();
    AddThreeCustomers();
    v = FreshViewer();
    ASSERT_TRUE(v);
  }
  // "+" under the customers is left out: it is always on.
  QString Buttons() {
    QTest::qWait(70);  // one tick at least
    QString states;
    for (QPushButton* b : {v->btnEditCustomer(), v->btnDeleteCustomer(), v->btnNewProject(), v->btnEditProject(),
                           v->btnDeleteProject(), v->btnNewEntry(), v->btnPaymentReceived(), v->btnEditEntry(),
                           v->btnDeleteEntry()}) {
      // The button's own state: a hidden project bar also disables the buttons on it.
      states += b->testAttribute(Qt::WA_ForceDisabled) ? "0" : "1";
    }
    return states;
  }
  // New Project, New Entry, Move, Log Out.
  QString Menus() {
    MainMenu::Instance().EnableMenus();
    QString states;
    for (const char* item : {"FileNewProject", "FileNewEntry", "ToolsMoveEntries", "FileLogOut"}) {
      states += Viewer::MenuItem(item)->isEnabled() ? "1" : "0";
    }
    return states;
  }

  FakeOpener<QString, std::shared_ptr<Customer>, Openers::Caller> customers{Openers::CustomerWindow};
  FakeOpener<QString, std::shared_ptr<Project>, QString, Openers::Caller> projects{Openers::ProjectWindow};
  EntryArgs entries{Openers::EntryWindow};
  EntryArgs payments{Openers::PaymentRcvdWindow};
  FakeOpener<Openers::Caller> mover{Openers::MoveEntries};
};

TEST_F(ViewerPoll, ButtonsAndMenusFollowTheModeAndTheSelection) {
  struct Case {
    const char* what;
    std::function<void()> select;
    const char* buttons;  // edit/delete customer, new/edit/delete project, new entry, payment, edit/delete entry
    const char* menus;    // new project, new entry, move, log out
  };
  auto projectRow = [this](int id) {
    return [this, id] {
      Choose("C1");
      v->lstProjects()->SetListIndex(RowOf(*v->lstProjects(), id));
      v->lstEntries()->SetListIndex(-1);
      Settle();
    };
  };
  const std::vector<Case> cases = {
      {"no customer", [this] { v->lstCustomers()->SetListIndex(-1); }, "000000000", "0000"},
      {"credit/debit", [this] { Choose("C2"); v->lstEntries()->SetListIndex(-1); }, "110001100", "0100"},
      {"credit/debit with an entry", [this] { Choose("C2"); v->lstEntries()->SetListIndex(0); }, "110001111", "0100"},
      {"check marks", [this] { Choose("C3"); }, "110000000", "0000"},
      {"projects without a project", [this] { Choose("C1"); v->lstProjects()->SetListIndex(-1); }, "111000000", "1000"},
      {"projects with a project", projectRow(p2), "111111100", "1100"},
      {"the unassociated entries", projectRow(UnassociatedProjectID), "111111100", "1100"},
  };
  for (const Case& c : cases) {
    c.select();
    Settle();
    EXPECT_EQ(Buttons(), c.buttons) << c.what;
    EXPECT_EQ(Menus(), c.menus) << c.what;
  }
  // Modes other than projects leave the project buttons as they were.
  Choose("C3");
  EXPECT_EQ(Buttons(), "111110000") << "after the projects customer";

  // Move: one entry, two entries, none (the item keeps its last title).
  QAction* move = Viewer::MenuItem("ToolsMoveEntries");
  Choose("C1");
  v->lstProjects()->SetListIndex(RowOf(*v->lstProjects(), p1));
  v->lstEntries()->SetListIndex(0);
  EXPECT_EQ(Menus(), "1110");
  EXPECT_EQ(move->text(), "Move Entry...");
  v->lstEntries()->SelectAll();
  EXPECT_EQ(Menus(), "1110");
  EXPECT_EQ(move->text(), "Move Entries...");
  v->lstEntries()->SetListIndex(-1);
  EXPECT_EQ(Menus(), "1100");
  EXPECT_EQ(move->text(), "Move Entries...");
  // One project row only: nothing to move to.
  Sqlite(QString("delete from project where project_id = %1; update entry set project_id = %2 where customer_id = 'C1'")
             .arg(p2)
             .arg(p1));
  Choose("C2");
  Choose("C1");
  ASSERT_EQ(v->lstProjects()->RowCount(), 1);
  v->lstEntries()->SetListIndex(0);
  EXPECT_EQ(Menus(), "1100");
  // While a search hides the lists the buttons keep their states; New Entry and Move go off.
  v->txtSearch()->setText("zzz");
  Settle();
  EXPECT_EQ(Buttons(), "111111111");
  EXPECT_EQ(Menus(), "1000");
  v->txtSearch()->setText("");

  // Log Out needs an account.
  User user;
  user.UserName = "alice";
  ASSERT_TRUE(user.Create());
  EXPECT_EQ(Menus().right(1), "1");
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

TEST_F(ViewerPoll, TheBalanceFollowsTheCurrentCustomerAndTheCurrency) {
  Choose("C2");
  QTest::qWait(70);
  EXPECT_EQ(v->lblCurrentBalance()->text(), "$110.00");
  SetSetting("currency", "€");
  QTest::qWait(70);
  EXPECT_EQ(v->lblCurrentBalance()->text(), "€110.00");
  v->lstCustomers()->SetListIndex(-1);
  QTest::qWait(70);
  EXPECT_EQ(v->lblCurrentBalance()->text(), "");
}

// A balance of thirteen digits is drawn smaller, whole: no figure is cut.
TEST_F(ViewerPoll, ALargeBalanceIsDrawnWholeNotCut) {
  Sqlite("UPDATE customer SET current_balance = -9999999999.99 WHERE customer_id = 'C2'");
  Choose("C2");
  QTest::qWait(70);
  auto* balance = qobject_cast<ElidingLabel*>(v->lblCurrentBalance());
  ASSERT_NE(balance, nullptr);
  EXPECT_EQ(balance->ShownText(), "$-9,999,999,999.99");
  EXPECT_LE(QFontMetrics(balance->ShownFont()).horizontalAdvance(balance->ShownText()), balance->width());
}

TEST_F(ViewerPoll, ACommandWithoutItsWindowStaysDisabled) {
  NoOpener noProjects(Openers::ProjectWindow.name);
  NoOpener noEntries(Openers::EntryWindow.name);
  NoOpener noReports(Openers::Report.name);
  {
    FakeOpener<Openers::Caller> generator{Openers::GenerateInvoices};
    Reactivate(v);
    EXPECT_FALSE(v->toolReport()->isEnabled());
    EXPECT_TRUE(v->toolInvoice()->isEnabled());
    MainMenu::Instance().EnableMenus();
    EXPECT_FALSE(Viewer::MenuItem("FilePrint")->isEnabled());
    EXPECT_TRUE(Viewer::MenuItem("menuGenerateInvoices")->isEnabled());
  }
  Choose("C1");
  v->lstProjects()->SetListIndex(RowOf(*v->lstProjects(), p1));
  v->lstEntries()->SetListIndex(0);
  EXPECT_EQ(Buttons(), "110010111") << "no new or edited project, no new entry; payments and edits through the payment window";
  EXPECT_EQ(Menus(), "0010");
}

TEST_F(ViewerPoll, TheNewEntryShortcutActsRightAfterAChoice) {
  Choose("C3");
  MainMenu::Instance().EnableMenus();
  ASSERT_FALSE(Viewer::MenuItem("FileNewEntry")->isEnabled());
  // No menu opens and the window is not activated again: the viewer updates the items itself.
  v->lstCustomers()->SetListIndex(RowOf(*v->lstCustomers(), "C2"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(Viewer::MenuItem("FileNewEntry")->isEnabled());
  QTest::keyClick(v, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
  Settle();
  ASSERT_EQ(entries.calls.size(), 1u);
  EXPECT_EQ(std::get<0>(entries.calls[0]), "NEW");
  EXPECT_EQ(std::get<2>(entries.calls[0]), "C2");
  EXPECT_EQ(std::get<3>(entries.calls[0]), 0);
}

}  // namespace
