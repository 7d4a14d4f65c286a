#include "windows/viewer/BackgroundSearch.h"

#include "platform/HeapRetention.h"
#include "records/SearchHits.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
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
  auto bin = std::make_shared<IDHolderListBox::Records>(std::move(records));
  // The list's rows were made on the search's thread, whose heap would keep what they took.
  QThreadPool::globalInstance()->start(
      [bin = std::move(bin)]() mutable { platform::FreeGivingBack([&bin] { bin.reset(); }); });
}

void BackgroundSearch::DeliverSent() { QCoreApplication::sendPostedEvents(this, QEvent::MetaCall); }

// On the worker thread.
void BackgroundSearch::Read(const std::shared_ptr<Run>& run, const QString& file, const QString& text, int firstRows) {
  SearchHitReader reader(file, text);
  auto all = std::make_shared<IDHolderListBox::Records>();
  std::vector<SearchHit> hits;
  // Ranks repeat: each one's text is made once and shared by its rows.
  std::vector<QString> rankTexts;
  const auto rankText = [&](int rank) {
    if (rank < 0 || rank > 1000) return QString::number(rank) + u'%';
    if (size_t(rank) >= rankTexts.size()) rankTexts.resize(rank + 1);
    if (rankTexts[rank].isEmpty()) rankTexts[rank] = QString::number(rank) + u'%';
    return rankTexts[rank];
  };
  bool firstSent = false;
  for (bool more = true; more;) {
    if (run->stop) return;
    hits.clear();
    more = reader.ReadSlice(hits);
    for (const SearchHit& hit : hits) {
      all->Add({hit.type, hit.text, rankText(hit.rank)}, platform::Variant(hit.type + u':' + hit.id));
    }
    if (!firstSent && more && all->rows.size() >= size_t(firstRows)) {
      firstSent = true;
      auto first = std::make_shared<IDHolderListBox::Records>();
      first->rows.assign(all->rows.begin(), all->rows.begin() + firstRows);
      for (const ListModel::Row& row : first->rows) first->ids.insert(row.id.StringValue());
      QMetaObject::invokeMethod(this, [this, run, first] {
        if (run == running_ && FirstRows) FirstRows(std::move(*first));
      }, Qt::QueuedConnection);
    }
  }
  if (run->stop) return;
  const QStringList failures = reader.Failures();
  QMetaObject::invokeMethod(this, [this, run, all, failures] {
    if (run != running_) {
      Dispose(std::move(*all));
      return;
    }
    running_.reset();
    if (Finished) Finished(std::move(*all), failures);
  }, Qt::QueuedConnection);
}
