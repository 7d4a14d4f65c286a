// Searching lays the hits over the record lists; a double-click opens the found record.
#include "tests/windows/viewer/ViewerFixture.h"

#include "controls/EntryList.h"
#include "controls/IDHolderListBox.h"
#include "controls/MyEditField.h"
#include "controls/ProjectList.h"
#include "controls/ToolbarIcon.h"
#include "controls/splitter/DirodAzezovoz.h"
#include "db/ConnectionController.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/Project.h"
#include "records/SearchHits.h"
#include "windows/viewer/BackgroundSearch.h"
#include "tests/windows/NameForms.h"

#include <QClipboard>
#include <QTest>
#include <algorithm>

using namespace viewertest;

namespace {

using EntryArgs = FakeOpener<QString, std::shared_ptr<Entry>, QString, int, Openers::Caller>;

class ViewerSearch : public ViewerTest {
protected:
  void SetUp() override {
    ViewerTest::SetUp();
    AddThreeCustomers();
    // Baker has two addresses and a custom field, each holding the name.
    Sqlite("insert into contact (contact_id, customer_id, contact_name, address) values "
           "(9001, 'C2', 'Bakery office', 'Baker Street 1'), (9002, 'C2', 'Bakery shop', 'Baker Street 2');"
           "insert into cust_custom_field (customer_id, field_name, field_value) values ('C2', 'Baker code', 'B')");
    paid = AddEntry("C1", p2, -30, "Baker cheque", true);
    Sqlite(QString("update entry set entry_desc = 'Baker design' where entry_id = %1").arg(e1));
    Sqlite(QString("update project set project_name = 'Baker site' where project_id = %1").arg(p1));
    v = FreshViewer();
    ASSERT_TRUE(v);
  }
  void Type(const QString& text) {
    v->txtSearch()->setText(text);
    v->FinishSearch();
    Settle();
  }
  QStringList Tags() {
    QStringList tags;
    for (int row = 0; row < v->lstSearchResults()->RowCount(); ++row) tags << v->lstSearchResults()->GetID(row).StringValue();
    return tags;
  }
  void Open(const QString& tag) {
    const int row = int(Tags().indexOf(tag));
    ASSERT_GE(row, 0) << tag.toStdString();
    v->lstSearchResults()->SetListIndex(row);
    emit v->lstSearchResults()->DoubleClick();
    Settle();
  }
  std::vector<QWidget*> Browsing() {
    return {v->splitCustEntry(), v->splitProjEntry(), v->lstCustomers(), v->lstProjects(), v->lstEntries()};
  }

  int paid = 0;
  FakeOpener<QString, std::shared_ptr<Customer>, Openers::Caller> customers{Openers::CustomerWindow};
  FakeOpener<QString, std::shared_ptr<Project>, QString, Openers::Caller> projects{Openers::ProjectWindow};
  EntryArgs entries{Openers::EntryWindow};
  EntryArgs payments{Openers::PaymentRcvdWindow};
};

TEST_F(ViewerSearch, HitsCoverTheListsOncePerRecordAndBlanksBringTheListsBack) {
  Choose("C2");  // the project area hidden
  Type("bak");
  IDHolderListBox* results = v->lstSearchResults();
  EXPECT_TRUE(results->isVisible());
  EXPECT_EQ(QRect(results->pos(), results->size()), QRect(0, 64, 715, 515));
  for (QWidget* w : Browsing()) EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  EXPECT_EQ(Tags(), (QStringList{"Customer:C2", QString("Project:%1").arg(p1), QString("Entry:%1").arg(e1),
                                 QString("Entry:%1").arg(paid)}));
  EXPECT_EQ(results->Heading(0), "Type");
  EXPECT_EQ(results->Heading(1), "Result");
  EXPECT_EQ(results->Heading(2), "Rank");
  EXPECT_EQ(results->Cell(1, 0), "Project");
  EXPECT_EQ(results->Cell(1, 1), "Baker site");
  EXPECT_EQ(results->Cell(1, 2), "30%");
  EXPECT_TRUE(messages->shown.empty()) << "a customer found three times is listed once, silently";

  // More text replaces the rows without moving the list; an apostrophe is only a character.
  Type("baker s");
  EXPECT_EQ(Tags(), (QStringList{"Customer:C2", QString("Project:%1").arg(p1)}));
  Type("O'Neil");
  EXPECT_TRUE(Tags().isEmpty());
  EXPECT_TRUE(results->isVisible());
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();

  // Blanks end the search: the lists come back as the customer left them.
  Type("   ");
  EXPECT_TRUE(results->isHidden());
  EXPECT_EQ(QRect(results->pos(), results->size()), QRect(0, 0, 10, 10));
  EXPECT_EQ(results->RowCount(), 0);
  EXPECT_TRUE(v->lstCustomers()->isVisible() && v->lstEntries()->isVisible() && v->splitCustEntry()->isVisible());
  EXPECT_FALSE(v->lstProjects()->isVisible());
  EXPECT_FALSE(v->splitProjEntry()->isVisible()) << "the project bar would cross the entry list";
  Choose("C1");
  Type("x");
  Type("");
  EXPECT_TRUE(v->lstProjects()->isVisible());
  EXPECT_TRUE(v->splitProjEntry()->isVisible());
  // The clear icon empties the field.
  Type("bak");
  emit v->toolClearSearch()->Action();
  Settle();
  EXPECT_EQ(v->txtSearch()->text(), "");
  EXPECT_TRUE(results->isHidden());
}

// Rank sorts by its number ("9%" before "30%" before "100%"), not as text; an address hit
// shows its lines apart.
TEST_F(ViewerSearch, RankSortsByItsNumberAndAnAddressShowsItsLines) {
  Sqlite("insert into customer (customer_id, customer_name, active_flg) values ('C9', 'Bak', 'Y');"
         "insert into contact (contact_id, customer_id, contact_name, address) values "
         "(9003, 'C9', 'Pier office', '8 Pier Road' || char(10) || 'Portsmouth, NH 03801 bak and more text');");
  Type("bak");
  IDHolderListBox* results = v->lstSearchResults();
  ASSERT_GE(results->RowCount(), 4);
  results->PressHeader(2);
  QList<int> ranks;
  for (int row = 0; row < results->RowCount(); ++row) ranks << results->Cell(row, 2).chopped(1).toInt();
  QList<int> sorted = ranks;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(ranks, sorted);
  EXPECT_EQ(ranks.back(), 100);
  EXPECT_LT(ranks.front(), 100);

  Type("portsmouth");
  ASSERT_EQ(results->RowCount(), 1);
  EXPECT_EQ(results->Cell(0, 1), "8 Pier Road, Portsmouth, NH 03801 bak and more text");
}

TEST_F(ViewerSearch, OnlyTheTextTypedLastIsSearched) {
  // Keys typed before the search ran replace its text; emptying the field drops it.
  v->txtSearch()->setText("bak");
  v->txtSearch()->setText("baker s");
  EXPECT_TRUE(v->SearchPending());
  v->FinishSearch();
  EXPECT_EQ(Tags(), (QStringList{"Customer:C2", QString("Project:%1").arg(p1)}));
  v->txtSearch()->setText("bak");
  v->txtSearch()->setText("");
  EXPECT_FALSE(v->SearchPending());
  v->FinishSearch();
  EXPECT_TRUE(Tags().isEmpty());
  EXPECT_TRUE(v->lstSearchResults()->isHidden());
}

TEST_F(ViewerSearch, AKeyTypedWhileASearchReadsDropsWhatThatSearchFound) {
  QTest::keyClicks(v->txtSearch(), "baker");
  v->StartPendingSearch();
  // The search of "baker" has read every table; its rows wait for the event loop.
  v->SearchWorker()->WaitForWorker();
  QTest::keyClicks(v->txtSearch(), " s");
  ASSERT_EQ(v->txtSearch()->text(), "baker s");
  v->SearchWorker()->DeliverSent();
  EXPECT_EQ(v->lstSearchResults()->RowCount(), 0) << "the hits of \"baker\" are not listed";
  EXPECT_TRUE(v->SearchPending());
  v->FinishSearch();
  EXPECT_EQ(Tags(), (QStringList{"Customer:C2", QString("Project:%1").arg(p1)}));
  EXPECT_FALSE(v->SearchPending());
}

TEST_F(ViewerSearch, AViewerClosedWhileItsSearchReadsLetsTheSearchGo) {
  QTest::keyClicks(v->txtSearch(), "bak");
  v->StartPendingSearch();
  QPointer<Viewer> viewer(v);
  v->close();
  Settle();
  EXPECT_TRUE(viewer.isNull());
  v = nullptr;
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
}

TEST_F(ViewerSearch, TheFirstScreenfulIsTheWholeListsBeginningAndEachComesInOneStep) {
  // More hits than the list shows at once, found in more than one slice of the customers.
  QStringList values;
  for (int i = 0; i < 600; ++i) values << QString("('B%1', 'Bakery %1')").arg(i);
  Sqlite("insert into customer (customer_id, customer_name) values " + values.join(',') + ";");
  std::vector<QStringList> shown;
  int rowsAddedOneByOne = 0;
  QAbstractItemModel* model = v->lstSearchResults()->model();
  QObject::connect(model, &QAbstractItemModel::modelReset, [&] { shown.push_back(Tags()); });
  QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] { ++rowsAddedOneByOne; });
  Type("bak");
  ASSERT_EQ(shown.size(), 3u) << "the rows removed, the first screenful, then the whole list";
  EXPECT_TRUE(shown[0].isEmpty());
  const QStringList& first = shown[1];
  const QStringList& whole = shown[2];
  EXPECT_EQ(whole.size(), 604);
  EXPECT_GE(first.size(), v->lstSearchResults()->viewport()->height() / 18);
  EXPECT_LT(first.size(), whole.size());
  EXPECT_EQ(first, whole.mid(0, first.size()));
  EXPECT_EQ(rowsAddedOneByOne, 0);
  EXPECT_EQ(Tags(), whole);
}

// Slices of several thousand rows, read and made into rows by several readers at once: the
// list is every hit in the order the statements give them, each record once.
TEST_F(ViewerSearch, AListOfManySlicesIsEveryHitOnceInTheOrderRead) {
  Sqlite("insert into customer (customer_id, customer_name) "
         "with recursive n(i) as (select 1 union all select i + 1 from n where i < 700) "
         "select 'B' || i, 'Bakery ' || i from n;"
         "insert into customer (customer_id, customer_name) values (NULL, 'Bakery without a number'), "
         "(NULL, 'Bakery without a number either');"
         "insert into entry (customer_id, entry_desc) "
         "with recursive n(i) as (select 1 union all select i + 1 from n where i < 9000) "
         "select 'C1', case when i % 3 = 0 then 'Bakery visit ' || i else 'Bakery visit' end from n;");
  const QString file = GlobalVariables::ConnController->DatabaseFile();
  QStringList expected, texts, ranks;
  for (const SearchHit& hit : ReadAllSearchHits(file, "bak")) {
    const QString tag = hit.type + ":" + hit.id;
    if (expected.contains(tag)) continue;
    expected << tag;
    texts << hit.text;
    ranks << QString::number(hit.rank) + "%";
  }
  // The bakeries, Baker and one customer without a number (the two are one record); Baker's
  // project; the visits and Baker's two entries.
  ASSERT_EQ(expected.size(), 700 + 1 + 1 + 1 + 9000 + 2);
  Type("bak");
  EXPECT_EQ(Tags(), expected);
  IDHolderListBox* results = v->lstSearchResults();
  ASSERT_EQ(results->RowCount(), expected.size());
  for (int row = 0; row < results->RowCount(); ++row) {
    ASSERT_EQ(results->Cell(row, 1), texts[row]) << row;
    ASSERT_EQ(results->Cell(row, 2), ranks[row]) << row;
  }
  EXPECT_TRUE(results->isInList(platform::Variant(expected.back())));
}

// The list holds the rows of a few pages however many hits it lists: shown, scrolled to its
// end and back, every row still reads as its hit, and a business ten times the size holds no
// more rows.
TEST_F(ViewerSearch, TheListHoldsAFewPagesHoweverManyHitsItLists) {
  const QString file = GlobalVariables::ConnController->DatabaseFile();
  IDHolderListBox* results = v->lstSearchResults();
  const size_t heldAtMost = ListModel::kPageRows * ListModel::kPagesHeld;
  int added = 0;
  for (const int entries : {3000, 30000}) {
    Sqlite(QString("insert into entry (customer_id, entry_desc) "
                   "with recursive n(i) as (select %1 union all select i + 1 from n where i < %2) "
                   "select 'C1', 'Bakery visit ' || i from n;")
               .arg(added + 1)
               .arg(entries));
    added = entries;
    Type("");
    Type("bak");
    QStringList expected, texts;
    for (const SearchHit& hit : ReadAllSearchHits(file, "bak")) {
      expected << hit.type + ":" + hit.id;
      texts << hit.text;
    }
    ASSERT_EQ(results->RowCount(), expected.size()) << entries;
    EXPECT_LE(results->Model().RowsHeld(), heldAtMost) << entries;
    results->scrollToBottom();
    results->viewport()->repaint();
    const int last = results->RowCount() - 1;
    EXPECT_EQ(results->GetID(last).StringValue(), expected.back());
    EXPECT_EQ(results->Cell(last, 1), texts.back());
    results->scrollToTop();
    results->viewport()->repaint();
    for (const int row : {0, 1, last / 2, last - int(ListModel::kPageRows), last}) {
      EXPECT_EQ(results->GetID(row).StringValue(), expected[row]) << entries << " row " << row;
      EXPECT_EQ(results->Cell(row, 1), texts[row]) << entries << " row " << row;
    }
    EXPECT_LE(results->Model().RowsHeld(), heldAtMost) << entries;
  }
  // A press on the Type heading orders the kinds as their names, each kind as it was found.
  QStringList kinds = Tags();
  std::stable_sort(kinds.begin(), kinds.end(),
                   [](const QString& a, const QString& b) { return a.section(':', 0, 0).toLower() < b.section(':', 0, 0).toLower(); });
  results->PressHeader(0);
  Settle();
  EXPECT_EQ(Tags(), kinds);
  EXPECT_LE(results->Model().RowsHeld(), heldAtMost);
  // The Result heading orders by the texts, letter case aside, rows of one text as they stood.
  std::vector<std::pair<QString, QString>> shown;  // text, tag
  for (int row = 0; row < results->RowCount(); ++row) shown.emplace_back(results->Cell(row, 1), results->GetID(row).StringValue());
  std::stable_sort(shown.begin(), shown.end(),
                   [](const auto& a, const auto& b) { return a.first.toCaseFolded() < b.first.toCaseFolded(); });
  QStringList byText;
  for (const auto& [text, tag] : shown) byText << tag;
  results->PressHeader(1);
  Settle();
  EXPECT_EQ(Tags(), byText);
  EXPECT_LE(results->Model().RowsHeld(), heldAtMost);
}

TEST_F(ViewerSearch, ATableThatCannotBeSearchedSaysSoOnceAndTheOthersAreListed) {
  Sqlite("alter table entry rename to entry_elsewhere");
  Type("bak");
  EXPECT_EQ(Tags(), (QStringList{"Customer:C2", QString("Project:%1").arg(p1)}));
  ASSERT_EQ(messages->shown.size(), 1u) << messages->Texts().join("|").toStdString();
  EXPECT_TRUE(messages->Texts()[0].startsWith("Database Error: Could not search the entry information."))
      << messages->Texts()[0].toStdString();
  Sqlite("alter table entry_elsewhere rename to entry");
}

TEST_F(ViewerSearch, ADoubleClickOpensTheHitByItsKind) {
  Type("bak");
  Open("Customer:C2");
  Open(QString("Project:%1").arg(p1));
  Open(QString("Entry:%1").arg(e1));
  Open(QString("Entry:%1").arg(paid));
  ASSERT_EQ(customers.calls.size(), 1u);
  EXPECT_EQ(std::get<0>(customers.calls[0]), "EDIT");
  EXPECT_EQ(std::get<1>(customers.calls[0])->CustomerName, "Baker");
  ASSERT_EQ(projects.calls.size(), 1u);
  EXPECT_EQ(std::get<1>(projects.calls[0])->ProjectID, p1);
  EXPECT_EQ(std::get<2>(projects.calls[0]), "C1");
  ASSERT_EQ(entries.calls.size(), 1u);
  EXPECT_EQ(std::get<1>(entries.calls[0])->EntryID, e1);
  EXPECT_EQ(std::get<2>(entries.calls[0]), "C1");
  EXPECT_EQ(std::get<3>(entries.calls[0]), p1);
  ASSERT_EQ(payments.calls.size(), 1u);
  EXPECT_EQ(std::get<1>(payments.calls[0])->EntryID, paid);
  EXPECT_EQ(std::get<3>(payments.calls[0]), p2);
  EXPECT_EQ(std::get<4>(payments.calls[0]).data(), v);
}

// A generated set of names, each stored in one form (accents composed or decomposed,
// full-width letters, capitals) and pasted into the search field in the others: each finds
// its customer and its entry, with the name itself as the hit's text.
TEST_F(ViewerSearch, NamesAreFoundHoweverTheirLettersAreWrittenOrPasted) {
  const std::vector<nameforms::Name> names = nameforms::Names();
  for (size_t i = 0; i < names.size(); ++i) {
    AddCustomer(QString("N%1").arg(i), names[i].stored, "CREDITDEBIT");
    AddEntry(QString("N%1").arg(i), 0, 10, "Invoice for " + names[i].stored);
  }
  v = FreshViewer();
  ASSERT_TRUE(v);
  // The row of a hit, -1 when it is not listed.
  const auto rowOf = [&](const QString& tag) { return int(Tags().indexOf(tag)); };
  for (size_t i = 0; i < names.size(); ++i) {
    const QString customer = QString("Customer:N%1").arg(i);
    const int entry = Sqlite(QString("select entry_id from entry where customer_id = 'N%1'").arg(i)).trimmed().toInt();
    ASSERT_GT(entry, 0);
    for (const QString& typed : names[i].typed) {
      SCOPED_TRACE((names[i].stored + " as " + typed).toStdString());
      v->txtSearch()->clear();
      QApplication::clipboard()->setText(typed);
      v->txtSearch()->setFocus();
      QTest::keyClick(v->txtSearch(), Qt::Key_V, Qt::ControlModifier);
      ASSERT_EQ(v->txtSearch()->text(), typed);
      v->FinishSearch();
      Settle();
      const int row = rowOf(customer);
      ASSERT_GE(row, 0) << Tags().join(" ").toStdString();
      EXPECT_EQ(v->lstSearchResults()->Cell(row, 1), names[i].stored);
      EXPECT_GE(rowOf(QString("Entry:%1").arg(entry)), 0);
    }
  }
  Type(nameforms::Unaccented());
  EXPECT_LT(rowOf("Customer:N4"), 0) << "an accent is a letter of its own";
}

}  // namespace
