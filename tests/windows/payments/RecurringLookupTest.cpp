#include "records/Entry.h"
#include "tests/windows/payments/PaymentsFixture.h"
#include "frame/Openers.h"
#include "windows/payments/RecurringLookup.h"

namespace {

class RecurringLookupWindow : public PaymentsTest {
protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    AddCustomer("C1", "Blacksmith Supplies");
    AddCustomer("C2", "SMITHSON LTD");
    AddCustomer("C3", "Jones Bakery");
    cleaning = AddEntry("C1", 0, 50, "Weekly cleaning");
    rent = AddEntry("C2", 0, 900, "Monthly rent");
    bread = AddEntry("C3", 0, 20, "Weekly bread");
    AddEntry("C3", 0, 20, "One-off cake");
    // The cake entry gets no recurring row, so it must never be listed.
    for (int id : {cleaning, rent, bread}) Recur(id);
  }
  using EntryOpener = std::function<MyWindow*(QString, std::shared_ptr<Entry>, QString, int, Openers::Caller)>;
  using ScopedEntryOpener = ScopedOpener<QString, std::shared_ptr<Entry>, QString, int, Openers::Caller>;

  // The next date lies in 2027, after the fixture's fixed clock of 7 March 2026, so no template
  // falls due during a test.
  void Recur(int entry) {
    Sqlite(QString("INSERT INTO recurring(entry_id, start_date, next_entry_date, recur_every_n_days) "
                   "VALUES(%1, '2026 01 01 00 00 00', '2027 01 01 00 00 00', 7)")
               .arg(entry));
  }
  // Unlike the payment window, this one may be open only once, so more than one is a failure here.
  // Returns null if none opened.
  RecurringLookup* Command() {
    EXPECT_TRUE(WindowFactory::OpenNamed(QString("ToolsRecurringEntries")));
    Settle();
    const QList<RecurringLookup*> open = Open<RecurringLookup>();
    EXPECT_LE(open.size(), 1);
    return open.isEmpty() ? nullptr : open.front();
  }
  static QStringList Listed(const RecurringLookup* w) { return Ids(*w->ui.lstEntries); }
  // Sorts the ids as text, just as Sorted does, so both sides agree even where "10" comes before
  // "9".
  QStringList Of(const std::vector<int>& ids) const {
    QStringList list;
    for (int id : ids) list << QString::number(id);
    list.sort();
    return list;
  }
  static QStringList Sorted(QStringList list) {
    list.sort();
    return list;
  }

  int cleaning = 0, rent = 0, bread = 0;
};

TEST_F(RecurringLookupWindow, OneWindowListsEveryTemplateInBold) {
  QPointer<RecurringLookup> window = Command();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), "Recurring Lookup");
  EXPECT_EQ(Sorted(Listed(window)), Of({cleaning, rent, bread}));
  EXPECT_TRUE(window->ui.lstEntries->Model().CellAt(0, 0).Extras().bold);
  EXPECT_FALSE(window->ui.btnShowInViewer->isEnabled());
  window->ui.lstEntries->SetListIndex(0);
  EXPECT_TRUE(window->ui.btnShowInViewer->isEnabled());

  // The command again fronts the same window, list and texts unchanged.
  window->ui.txtCustomerName->setText("smi");
  // Added while the window is open: the repeated command must not reload, so the count stays at 3
  // until a new window lists 4.
  const int extra = AddEntry("C1", 0, 5, "Daily");
  Recur(extra);
  EXPECT_EQ(Command(), window.data());
  EXPECT_EQ(window->ui.txtCustomerName->text(), "smi");
  EXPECT_EQ(window->ui.lstEntries->RowCount(), 3);
  window->close();
  // Without this the closed window could still exist when the command runs again.
  Settle();
  QPointer<RecurringLookup> again = Command();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->ui.lstEntries->RowCount(), 4) << "a new window loads afresh";
}

TEST_F(RecurringLookupWindow, FilterKeepsRowsContainingBothTexts) {
  struct Case {
    const char* name;
    const char* description;
    std::vector<int> kept;
  };
  // Both texts must be contained, in any case: "smi" is in "Blacksmith Supplies" and in "SMITHSON
  // LTD", and adding "weekly" leaves only the cleaning. An empty text matches each row.
  const std::vector<Case> cases = {
      {"smi", "", {cleaning, rent}},
      {"SMI", "weekly", {cleaning}},
      {"", "", {cleaning, rent, bread}},
      {"", "WEEKLY", {cleaning, bread}},
      {"s%", "", {}},  // no wildcards
      {"nobody", "", {}},
  };
  QPointer<RecurringLookup> window = Command();
  ASSERT_TRUE(window);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.description);
    window->ui.txtCustomerName->setText(c.name);
    window->ui.txtDescription->setText(c.description);
    QTest::keyClick(window->ui.txtCustomerName, Qt::Key_Return);  // Filter is the default button
    EXPECT_EQ(Sorted(Listed(window)), Of(c.kept));
  }
  EXPECT_TRUE(messages->shown.empty());
}

TEST_F(RecurringLookupWindow, ADeletedEntryOpensNothingAndTheFilterDropsIt) {
  QList<int> opened;
  // Declared after the list it fills, so it is destroyed first and the opener never refers to a
  // list that is gone.
  ScopedEntryOpener stand_in(Openers::EntryWindow,
                             EntryOpener([&](QString, std::shared_ptr<Entry> entry, QString, int, Openers::Caller) {
                               opened << entry->EntryID;
                               return nullptr;
                             }));
  QPointer<RecurringLookup> window = Command();
  ASSERT_TRUE(window);
  // Only the entry goes; its recurring row and the line in the open list remain, so the double
  // click meets an id that can no longer be loaded.
  Sqlite(QString("DELETE FROM entry WHERE entry_id = %1").arg(rent));
  const int row = Listed(window).indexOf(QString::number(rent));
  window->ui.lstEntries->SetListIndex(row);
  emit window->ui.lstEntries->DoubleClick();
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(messages->Texts(), QStringList{QString("Entry was not found to load (%1)").arg(rent)});
  EXPECT_EQ(window->ui.lstEntries->RowCount(), 3) << "the row stays until the next Filter";
  window->ui.btnFilter->click();
  EXPECT_EQ(Sorted(Listed(window)), Of({cleaning, bread}));
}

TEST_F(RecurringLookupWindow, DoubleClickEditsOneSelectedEntry) {
  struct Opened {
    QString mode;
    int entry;
    QString customer;
    int project;
    bool caller;
  };
  QList<Opened> opened;
  ScopedEntryOpener stand_in(Openers::EntryWindow, EntryOpener([&](QString mode, std::shared_ptr<Entry> entry,
                                                                   QString customer, int project, Openers::Caller caller) {
                               opened << Opened{mode, entry->EntryID, customer, project, !caller.isNull()};
                               return nullptr;
                             }));
  QPointer<RecurringLookup> window = Command();
  ASSERT_TRUE(window);
  EntryList& list = *window->ui.lstEntries;
  list.SetSelected(0, true);
  list.SetSelected(1, true);
  emit list.DoubleClick();
  EXPECT_TRUE(opened.isEmpty()) << "two rows selected";
  const int row = Listed(window).indexOf(QString::number(cleaning));
  const QPoint at = list.visualRect(list.model()->index(row, 0)).center();
  // The plain click first reduces the two selected rows to this one; with two selected a double
  // click opens nothing.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].mode, "EDIT");
  EXPECT_EQ(opened[0].entry, cleaning);
  EXPECT_EQ(opened[0].customer, "C1");
  EXPECT_EQ(opened[0].project, 0);
  // The entry window is opened without a caller.
  EXPECT_FALSE(opened[0].caller);
}

TEST_F(RecurringLookupWindow, ShowInViewerUsesTheLastViewer) {
  QPointer<RecurringLookup> window = Command();
  ASSERT_TRUE(window);
  window->ui.lstEntries->SetListIndex(Listed(window).indexOf(QString::number(bread)));
  window->ui.btnShowInViewer->click();
  EXPECT_EQ(messages->Texts(), QStringList{"No viewers are currently open to display the requested entry"});
  EXPECT_EQ(Sorted(Listed(window)), Of({cleaning, rent, bread})) << "list unchanged";

  RecordingViewer* back = OpenViewer();
  RecordingViewer* front = OpenViewer();
  WindowList::BringToFront(window);
  // With the lookup window in front the order is lookup, front, back, so index 2 is the viewer
  // farthest behind. That one is expected to be used and brought to the front.
  ASSERT_EQ(WindowList::Window(2), back);
  window->ui.btnShowInViewer->click();
  EXPECT_EQ(back->shownEntries, QList<int>{bread});
  EXPECT_TRUE(front->shownEntries.isEmpty());
  EXPECT_EQ(WindowList::Front(), back);
}

TEST_F(RecurringLookupWindow, InputDuringAFilterRunDoesNoHarm) {
  // Loading the entry of a customer that is gone shows a message, during which input arrives.
  Sqlite("DELETE FROM customer WHERE customer_id = 'C2'");
  QPointer<RecurringLookup> window = Command();
  ASSERT_TRUE(window);
  window->ui.txtCustomerName->setText("smi");
  // The message box is open while the run waits: Filter is pressed again.
  int presses = 0;
  // Only the first message presses Filter again, so a press that was not ignored shows up as a
  // second message instead of repeating without end.
  messages->whileShown = [&] {
    if (presses++ == 0 && window) window->ui.btnFilter->click();
  };
  window->ui.btnFilter->click();
  EXPECT_EQ(messages->Texts(), QStringList{"Could not load customer for this entry"}) << "the second press was ignored";
  // The rent matches "smi" too, but its customer cannot be loaded, so its row is left out and the
  // run goes on.
  EXPECT_EQ(Sorted(Listed(window)), Of({cleaning}));

  // Now the window closes while the box is open: the run ends.
  messages->whileShown = [&] {
    if (window) window->close();
  };
  // The rent is loaded again in this run, which brings back the message and with it the hook that
  // closes the window.
  window->ui.btnFilter->click();
  Settle();
  EXPECT_FALSE(window);
}

TEST_F(RecurringLookupWindow, HelpLine) {
  QPointer<RecurringLookup> window = Command();
  ASSERT_TRUE(window);
  for (const auto& [name, text] : RecurringLookup::HelpTexts()) {
    // Help texts are keyed by object name, so renaming a control without its key fails here.
    auto* control = window->findChild<QWidget*>(name);
    ASSERT_TRUE(control) << name;
    EXPECT_EQ(HoverHelp(control, window->ui.lblHelp), qMakePair(text, QString())) << name;
  }
  EXPECT_EQ(RecurringLookup::HelpTexts().size(), 5);
  // Cancel has no help text, so the line stays empty while the pointer is over it.
  EXPECT_EQ(HoverHelp(window->ui.btnCancel, window->ui.lblHelp), qMakePair(QString(), QString()));
}

}  // namespace
