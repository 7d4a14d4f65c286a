#include "windows/viewer/BackgroundSearch.h"

#include "platform/HeapRetention.h"
#include "platform/SQLiteDatabase.h"
#include "records/SearchHits.h"
#include "windows/viewer/SearchRows.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <any>
#include <atomic>

struct BackgroundSearch::Run {
  std::atomic<bool> stop{false};
  QThread* thread = nullptr;
};

BackgroundSearch::BackgroundSearch(QObject* parent) : QObject(parent) {}

BackgroundSearch::~BackgroundSearch() {
  for (auto& [run, thread] : workers_) run->stop = true;
  for (auto& [run, thread] : workers_) {
    thread->wait();
    delete thread;
  }
}

void BackgroundSearch::Start(const QString& file, const QString& text, int firstRows) {
  Stop();
  auto run = std::make_shared<Run>();
  QThread* thread = QThread::create([this, run, file, text, firstRows] { Read(run, file, text, firstRows); });
  run->thread = thread;
  running_ = run;
  workers_.emplace_back(run, thread);
  // A worker ends on its own once done or stopped; it is let go on this thread.
  connect(thread, &QThread::finished, this, [this, thread] {
    const auto it = std::find_if(workers_.begin(), workers_.end(), [&](const auto& w) { return w.second == thread; });
    if (it == workers_.end()) return;
    workers_.erase(it);
    thread->deleteLater();
  });
  thread->start();
}

void BackgroundSearch::Stop() {
  if (running_) running_->stop = true;
  running_.reset();
}

void BackgroundSearch::WaitForWorker() {
  if (running_) running_->thread->wait();
}

void BackgroundSearch::Dispose(IDHolderListBox::Records records) {
  if (records.rows.size() < 2000) return;
  // The list's rows were made on the search's threads, whose heaps would keep what they took.
  platform::FreeAsideGivingBack(std::move(records));
}

void BackgroundSearch::DeliverSent() { QCoreApplication::sendPostedEvents(this, QEvent::MetaCall); }

namespace {

// Whether the customer table keeps its numbers unique (its key's index): a customer found
// again under the same number can then only be one without a number, and the search keeps
// no set of a million numbers to tell.
bool NumbersUnique(const QString& file) {
  platform::SQLiteDatabase db(file, true);
  if (!db.Connect()) return false;
  bool unique = false;
  db.SQLSelectEach(QStringLiteral("SELECT 1 FROM pragma_index_list('customer') AS i "
                                  "WHERE i.\"unique\" = 1 AND (SELECT group_concat(name) FROM pragma_index_info(i.name)) "
                                  "= 'customer_id'"),
                   {}, [&](const platform::SelectRow&) { unique = true; });
  return unique;
}

}  // namespace

// On the worker thread.
void BackgroundSearch::Read(const std::shared_ptr<Run>& run, const QString& file, const QString& text, int firstRows) {
  // The readers keep where each hit is and make the rows of each slice's first hits, each on
  // its own thread; the list makes the other rows as it shows them.
  SearchHitReader reader(file, text, 3, [](std::vector<SearchHit>& hits) {
    return std::any(std::make_shared<SliceHits>(MakeSliceHits(hits)));
  });
  auto pages = std::make_shared<SearchPages>(file, text);
  std::vector<ListModel::Row> firstPage;
  firstRows = std::clamp(firstRows, 1, int(ListModel::kPageRows));
  bool firstSent = false;
  bool firstPageCut = false;
  // The numbers of the customers listed, or with unique numbers whether one without was.
  const bool numbersUnique = NumbersUnique(file);
  QSet<QString> customers;
  bool numberless = false;
  std::any made;
  for (bool more = true; more;) {
    if (run->stop) return;
    more = reader.ReadSlice(made);
    if (const auto* held = std::any_cast<std::shared_ptr<SliceHits>>(&made)) {
      SliceHits& slice = **held;
      std::vector<ListModel::Row>& rows = slice.firstRows.rows;
      for (size_t i = 0; i < slice.rowids.size(); ++i) {
        // A customer found again under the same number (two without one) is listed once.
        if (slice.table == 0) {
          const QString& number = slice.ids[i];
          const bool again = numbersUnique ? number.isEmpty() && numberless : customers.contains(number);
          if (again) {
            pages->Skip(0, slice.rowids[i]);
            continue;
          }
          if (numbersUnique) {
            numberless = numberless || number.isEmpty();
          } else {
            customers.insert(number);
          }
        }
        pages->Add(slice.table, slice.rowids[i], slice.ranks[i]);
        if (firstPage.size() >= ListModel::kPageRows || firstPageCut) continue;
        if (i < rows.size()) {
          firstPage.push_back(std::move(rows[i]));
        } else {
          firstPageCut = true;  // its rows were not made: the list reads the page instead
        }
      }
    }
    made.reset();
    if (!firstSent && more && firstPage.size() >= size_t(firstRows)) {
      firstSent = true;
      auto first = std::make_shared<IDHolderListBox::Records>();
      first->rows.assign(firstPage.begin(), firstPage.begin() + firstRows);
      QMetaObject::invokeMethod(this, [this, run, first] {
        if (run == running_ && FirstRows) FirstRows(std::move(*first));
      }, Qt::QueuedConnection);
    }
  }
  if (run->stop) return;
  QSet<QString>().swap(customers);
  if (firstPage.size() == std::min(pages->Count(), ListModel::kPageRows)) pages->KeepFirstRows(std::move(firstPage));
  auto all = std::make_shared<IDHolderListBox::Records>();
  all->source = std::move(pages);
  const QStringList failures = reader.Failures();
  QMetaObject::invokeMethod(this, [this, run, all, failures] {
    if (run != running_) return;
    running_.reset();
    if (Finished) Finished(std::move(*all), failures);
  }, Qt::QueuedConnection);
}
