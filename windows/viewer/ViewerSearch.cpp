// The search: every change of the search field's text searches customers, projects and
// entries and lists the hits over the record lists; an empty field brings the lists back.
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

#include <QScopeGuard>

void Viewer::SetUpSearchResults() {
  lstSearchResults_->SetColumnCount(3);
  lstSearchResults_->SetHasHeading(true);
  lstSearchResults_->SetHeading(0, QStringLiteral("Type"));
  lstSearchResults_->SetHeading(1, QStringLiteral("Result"));
  lstSearchResults_->SetHeading(2, QStringLiteral("Rank"));
  lstSearchResults_->SetColumnWidths(QStringLiteral("1*,2*,60"));
}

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
  if (t.isEmpty()) return;
  // The list is drawn once the rows are in, not after each of them.
  lstSearchResults_->setUpdatesEnabled(false);
  const auto redraw = qScopeGuard([list = QPointer<IDHolderListBox>(lstSearchResults_)] {
    if (list) list->setUpdatesEnabled(true);
  });
  if (lstSearchResults_->ColumnCount() != 3) SetUpSearchResults();  // a window not shown yet
  QPointer<Viewer> self(this);
  // Each search binds the text; one that fails shows its message and the others still run.
  {
    Customer customer;
    const auto hits = customer.Search(t);
    if (!self) return;
    AddSearchResults(hits.get());
  }
  if (!self) return;
  {
    const auto hits = SearchProjects(t);
    if (!self) return;
    AddSearchResults(hits.get());
  }
  if (!self) return;
  const auto hits = SearchEntries(t);
  if (self) AddSearchResults(hits.get());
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
