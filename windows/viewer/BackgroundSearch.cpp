#include "windows/viewer/BackgroundSearch.h"

#include "platform/HeapRetention.h"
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

// Room for every row a search can list is reserved at its start, so that two million rows
// are not moved each time the list outgrows its room; what the search does not fill is
// never touched, and is given back at the end when most of it is left.
constexpr qint64 kMostRowsReserved = qint64(1) << 24;

}  // namespace

// On the worker thread.
void BackgroundSearch::Read(const std::shared_ptr<Run>& run, const QString& file, const QString& text, int firstRows) {
  // The rows are made by the readers, each on its own thread, as each slice is read.
  SearchHitReader reader(file, text, 3, [](std::vector<SearchHit>& hits) {
    return std::any(std::make_shared<SliceRows>(MakeSliceRows(hits)));
  });
  auto all = std::make_shared<IDHolderListBox::Records>();
  platform::PreferLargePagesForThisThread();
  all->rows.reserve(size_t(std::clamp<qint64>(reader.MostHits(), 0, kMostRowsReserved)));
  platform::PreferLargePages(all->rows.data(), all->rows.capacity() * sizeof(ListModel::Row));
  OneRowPerRecord gathered;
  bool firstSent = false;
  std::any made;
  for (bool more = true; more;) {
    if (run->stop) return;
    more = reader.ReadSlice(made);
    if (const auto* slice = std::any_cast<std::shared_ptr<SliceRows>>(&made)) gathered.Append(**slice, all->rows);
    made.reset();
    if (!firstSent && more && all->rows.size() >= size_t(firstRows)) {
      firstSent = true;
      auto first = std::make_shared<IDHolderListBox::Records>();
      first->rows.assign(all->rows.begin(), all->rows.begin() + firstRows);
      QMetaObject::invokeMethod(this, [this, run, first] {
        if (run == running_ && FirstRows) FirstRows(std::move(*first));
      }, Qt::QueuedConnection);
    }
  }
  if (run->stop) return;
  if (all->rows.capacity() > 2 * all->rows.size()) all->rows.shrink_to_fit();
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
