// The search: once typing pauses, the search field's text is looked for in customers,
// projects and entries on a worker thread (BackgroundSearch), and the hits are listed over the
// record lists: the first screenful as soon as it is read, then the whole list in one step.
// An empty field brings the lists back.
#include "windows/viewer/Viewer.h"

#include "platform/HeapRetention.h"

#include "controls/EntryList.h"
#include "controls/IDHolderListBox.h"
#include "controls/MyEditField.h"
#include "controls/ProjectList.h"
#include "controls/splitter/DirodAzezovoz.h"
#include "db/SearchResult.h"
#include "platform/EventLoop.h"
#include "records/Customer.h"
#include "records/Entry.h"
#include "records/EntrySearch.h"
#include "records/Project.h"
#include "frame/Openers.h"
#include "app/GlobalVariables.h"
#include "app/SharedLibrary.h"
#include "db/ConnectionController.h"
#include "records/SearchHits.h"
#include "windows/viewer/BackgroundSearch.h"

#include <QHeaderView>
#include <QTimer>

void Viewer::SetUpSearchResults() {
  lstSearchResults_->SetColumnCount(3);
  lstSearchResults_->SetHasHeading(true);
  lstSearchResults_->SetHeading(0, QStringLiteral("Type"));
  lstSearchResults_->SetHeading(1, QStringLiteral("Result"));
  lstSearchResults_->SetHeading(2, QStringLiteral("Rank"));
  lstSearchResults_->SetColumnWidths(QStringLiteral("1*,2*,60"));
}

namespace {
// How long typing must pause before the search runs: a fast typist's next key comes sooner, so
// a word is searched once rather than once per letter.
constexpr int kSearchPauseMs = 40;
}  // namespace

void Viewer::txtSearch_TextChange() {
  const QString t = txtSearch_->text().trimmed();
  if (!t.isEmpty() && lstSearchResults_->isHidden()) {
    const int top = std::min(lstCustomers_->y(), lstProjects_->y());
    lstSearchResults_->setGeometry(0, top, Content()->width(), Content()->height());
    for (QWidget* w : std::initializer_list<QWidget*>{splitCustEntry_, splitProjEntry_, lstCustomers_, lstProjects_, lstEntries_}) {
      w->hide();
    }
    // The list's columns are set when it first shows.
    lstSearchResults_->show();
    lstSearchResults_->raise();
  } else if (t.isEmpty()) {
    lstSearchResults_->setGeometry(0, 0, 10, 10);
    splitCustEntry_->show();
    // The bar between projects and entries comes back with the project list: for a customer
    // without projects the entry list spans that place and the bar would cross it.
    splitProjEntry_->setVisible(ProjectListVisibleState);
    lstCustomers_->show();
    lstProjects_->setVisible(ProjectListVisibleState);
    lstEntries_->setVisible(EntryListVisibleState);
    lstSearchResults_->hide();
  }
  // A search still running for the earlier text is stopped: what it found is not listed.
  ++searchGeneration_;
  if (searchWorker_) searchWorker_->Stop();
  // Every row removed, freed away from the window when there are many.
  const bool longList = lstSearchResults_->RowCount() >= MyListbox::kRowsMeasuredBesideTheEventLoop;
  BackgroundSearch::Dispose(lstSearchResults_->ReplaceRecords({}));
  // A long list's order, pages and row heading go back to the system, not to the heap's kept top.
  if (longList) platform::GiveBackFreedHeapSoon();
  searchSortedEarly_ = false;
  searchText_ = t;
  searchWaiting_ = !t.isEmpty();
  if (!searchPause_) {
    searchPause_ = new QTimer(this);
    searchPause_->setSingleShot(true);
    connect(searchPause_, &QTimer::timeout, this, &Viewer::StartPendingSearch);
  }
  if (searchWaiting_) {
    searchPause_->start(kSearchPauseMs);
  } else {
    searchPause_->stop();
  }
}

bool Viewer::SearchPending() const { return searchWaiting_ || (searchWorker_ && searchWorker_->Running()); }

int Viewer::FirstScreenRows() const {
  const int rowHeight = std::max(1, lstSearchResults_->verticalHeader()->defaultSectionSize());
  return std::max(1, lstSearchResults_->viewport()->height() / rowHeight + 1);
}

void Viewer::StartPendingSearch() {
  if (!searchWaiting_) return;
  searchWaiting_ = false;
  searchPause_->stop();
  if (lstSearchResults_->ColumnCount() != 3) SetUpSearchResults();  // a window not shown yet
  if (!searchWorker_) {
    searchWorker_ = new BackgroundSearch(this);
    searchWorker_->FirstRows = [this](IDHolderListBox::Records rows) { ListSearchRows(std::move(rows), false); };
    searchWorker_->Finished = [this](IDHolderListBox::Records rows, const QStringList& failures) {
      // A table that could not be searched says so, once; the others' hits are still listed.
      QPointer<Viewer> self(this);
      const quint64 generation = searchGeneration_;
      for (const QString& failure : failures) {
        SharedLibrary::MyMsgBox(failure);
        if (!self || generation != searchGeneration_) {  // a message box let the user type
          BackgroundSearch::Dispose(std::move(rows));
          return;
        }
      }
      ListSearchRows(std::move(rows), true);
    };
    // Rows sorted by a header press before the whole list came are sorted again with it.
    connect(lstSearchResults_, &IDHolderListBox::HeaderPressed, this, [this] {
      if (searchWorker_->Running()) searchSortedEarly_ = true;
    });
  }
  // The statements go to the debug log as the record searches wrote them.
  for (const char* statement : {kCustomerSearchStatement, kProjectSearchStatement, kEntrySearchStatement}) {
    SharedLibrary::WriteDebug(QLatin1String(statement));
  }
  const QString file = GlobalVariables::ConnController ? GlobalVariables::ConnController->DatabaseFile() : QString();
  searchWorker_->Start(file, searchText_, FirstScreenRows());
}

void Viewer::FinishSearch() {
  StartPendingSearch();
  if (!searchWorker_) return;
  searchWorker_->WaitForWorker();
  searchWorker_->DeliverSent();
}

void Viewer::ListSearchRows(IDHolderListBox::Records rows, bool whole) {
  // The first rows are the whole list's first rows, so a row chosen among them stays chosen.
  const bool anyChosen = lstSearchResults_->ListIndex() >= 0;
  const platform::Variant chosen = lstSearchResults_->GetID();
  BackgroundSearch::Dispose(lstSearchResults_->ReplaceRecords(std::move(rows)));
  if (!whole || !searchSortedEarly_) return;
  lstSearchResults_->SortList();
  if (!anyChosen || lstSearchResults_->GetID() == chosen) return;
  for (int row = 0; row < lstSearchResults_->RowCount(); ++row) {
    if (lstSearchResults_->GetID(row) == chosen) {
      lstSearchResults_->SetListIndex(row);
      return;
    }
  }
}

void Viewer::AddSearchResults(const SearchResult* head) {
  QPointer<Viewer> self(this);
  for (const SearchResult* hit = head; hit; hit = hit->NextPtr.get()) {
    const QString tag = hit->Type + QStringLiteral(":") + hit->ID.StringValue();
    // One row per record: a customer found through two addresses or several custom fields
    // comes back once per combination.
    if (lstSearchResults_->isInList(platform::Variant(tag))) continue;
    lstSearchResults_->Add(hit->Type, platform::Variant(tag));
    const int row = lstSearchResults_->LastIndex();
    lstSearchResults_->SetCell(row, 1, hit->Text);
    lstSearchResults_->SetCell(row, 2, QString::number(hit->Rank) + QStringLiteral("%"));
    lstSearchResults_->SetCellSortKey(row, 2, platform::Variant(hit->Rank));
    platform::YieldToEventLoop();
    if (!self) return;
  }
}

void Viewer::lstSearchResults_DoubleClick() {
  if (lstSearchResults_->ListIndex() < 0) return;
  const QString tag = lstSearchResults_->GetID(lstSearchResults_->ListIndex()).StringValue();
  const int colon = int(tag.indexOf(u':'));
  if (colon < 0) return;
  const QString kind = tag.left(colon);
  const QString id = tag.mid(colon + 1);
  const QString edit = QStringLiteral("EDIT");
  if (kind.compare(QLatin1String("customer"), Qt::CaseInsensitive) == 0) {
    auto customer = std::make_shared<Customer>(platform::Variant(id));
    WindowFactory::OpenNamed(Openers::CustomerWindow, edit, customer, Openers::Caller(this));
  } else if (kind.compare(QLatin1String("project"), Qt::CaseInsensitive) == 0) {
    auto project = std::make_shared<Project>(platform::Variant(id.toInt()));
    WindowFactory::OpenNamed(Openers::ProjectWindow, edit, project, project->CustomerID, Openers::Caller(this));
  } else if (kind.compare(QLatin1String("entry"), Qt::CaseInsensitive) == 0) {
    auto entry = std::make_shared<Entry>(platform::Variant(id.toInt()));
    const QString customerID = entry->Cust ? entry->Cust->CustomerID : QString();
    const int projectID = entry->Proj ? entry->Proj->ProjectID : 0;
    const bool payment = entry->PaymentRcvdFlg.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    WindowFactory::OpenNamed(payment ? Openers::PaymentRcvdWindow : Openers::EntryWindow, edit, entry, customerID, projectID,
                             Openers::Caller(this));
  }
}
