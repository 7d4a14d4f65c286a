// The search: once typing pauses, the search field's text is looked for in customers,
// projects and entries, a table per turn of the event loop, and the hits are listed over the
// record lists in one step; an empty field brings the lists back.
#include "windows/viewer/Viewer.h"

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
  lstSearchResults_->DeleteAllRecords();
  // A search still running for the earlier text is dropped: its next table is not read and
  // what it found is not listed.
  ++searchGeneration_;
  searchHits_.clear();
  searchText_ = t;
  searchStage_ = t.isEmpty() ? 0 : 1;
  if (!searchPause_) {
    searchPause_ = new QTimer(this);
    searchPause_->setSingleShot(true);
    connect(searchPause_, &QTimer::timeout, this, &Viewer::SearchStep);
  }
  if (searchStage_ == 0) {
    searchPause_->stop();
  } else {
    searchPause_->start(kSearchPauseMs);
  }
}

void Viewer::FinishSearch() {
  QPointer<Viewer> self(this);
  while (self && searchStage_ != 0) SearchStep();
}

void Viewer::SearchStep() {
  if (searchStage_ == 0) return;
  QPointer<Viewer> self(this);
  const quint64 generation = searchGeneration_;
  // Each search binds the text; one that fails shows its message and the others still run.
  // Between the tables the event loop has its turn, so a key typed meanwhile starts over.
  std::vector<SearchHit> hits = searchStage_ == 1   ? SearchCustomerHits(searchText_)
                                : searchStage_ == 2 ? SearchProjectHits(searchText_)
                                                    : SearchEntryHits(searchText_);
  if (!self || generation != searchGeneration_) return;  // a message box let the user type
  if (searchHits_.empty()) {
    searchHits_ = std::move(hits);
  } else {
    searchHits_.insert(searchHits_.end(), std::make_move_iterator(hits.begin()), std::make_move_iterator(hits.end()));
  }
  if (searchStage_ < 3) {
    ++searchStage_;
    searchPause_->start(0);
    return;
  }
  searchStage_ = 0;
  if (lstSearchResults_->ColumnCount() != 3) SetUpSearchResults();  // a window not shown yet
  // All rows in one step: the list is laid out and drawn once.
  std::vector<QStringList> rows;
  std::vector<platform::Variant> ids;
  rows.reserve(searchHits_.size());
  ids.reserve(searchHits_.size());
  // Ranks repeat: each one's text is made once and shared by its rows.
  std::vector<QString> rankTexts;
  for (const SearchHit& hit : searchHits_) {
    const bool common = hit.rank >= 0 && hit.rank <= 1000;
    if (common && size_t(hit.rank) >= rankTexts.size()) rankTexts.resize(hit.rank + 1);
    if (common && rankTexts[hit.rank].isEmpty()) rankTexts[hit.rank] = QString::number(hit.rank) + u'%';
    rows.push_back({hit.type, hit.text, common ? rankTexts[hit.rank] : QString::number(hit.rank) + u'%'});
    ids.emplace_back(hit.type + u':' + hit.id);
  }
  searchHits_ = {};
  lstSearchResults_->AddRecords(rows, ids);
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
