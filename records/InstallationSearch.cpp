/*
 * Walks the root folders on a low-priority worker thread and gathers what it finds as rows on the
 * owner's thread. The worker leaves the rows alone: each find travels as a queued call that ends
 * in AddRow. Finish is queued last, so it runs after the finds have been delivered.
 */
#include "records/InstallationSearch.h"

#include "app/SharedLibrary.h"

#include <QMetaObject>
#include <QPointer>

using namespace WexlorInstallations;

InstallationSearch::InstallationSearch(Roots roots, QObject* parent) : QObject(parent), roots_(std::move(roots)) {}

InstallationSearch::~InstallationSearch() { Stop(); }

void InstallationSearch::Start() {
  if (started_) return;
  started_ = true;
  running_ = true;
  emit BusyChanged(true);
  const Roots roots = roots_;
  QPointer<InstallationSearch> self(this);
  worker_.reset(QThread::create([this, roots, self] {
    const auto post = [self](std::function<void(InstallationSearch&)> step) {
      QMetaObject::invokeMethod(self.data(), [self, step] {
        // This runs in the owner's event loop, where Stop also sets stopped_, so a find queued
        // before the stop but delivered after it is dropped.
        if (self && !self->stopped_) step(*self);
      }, Qt::QueuedConnection);
    };
    for (const QString& root : {roots.applications, roots.desktop, roots.documents}) {
      if (stop_) return;
      SharedLibrary::WriteDebug(QStringLiteral("SEARCHING ********** ") + root + QStringLiteral(" **********"));
      SearchFolder(root, 0, roots, stop_, [&post](const Installation& found) {
        post([found](InstallationSearch& search) { search.AddRow(found); });
      });
    }
    if (!stop_) post([](InstallationSearch& search) { search.Finish(); });
  }));
  worker_->start(QThread::LowPriority);
}

bool InstallationSearch::AddRow(const Installation& row) {
  for (const Installation& existing : rows_) {
    if (existing.displayName.compare(row.displayName, Qt::CaseInsensitive) == 0) return false;
  }
  rows_.push_back(row);
  emit RowAdded(row.displayName, row.sourcePath);
  return true;
}

void InstallationSearch::Finish() {
  if (rows_.empty()) AddRow({NoneFoundRow, QString()});
  running_ = false;
  emit BusyChanged(false);
}

void InstallationSearch::Stop() {
  stop_ = true;
  stopped_ = true;
  if (worker_) worker_->wait();
  // With stopped_ set, a queued Finish is dropped, so the closing BusyChanged is sent here unless
  // Finish already sent it.
  if (running_) {
    running_ = false;
    emit BusyChanged(false);
  }
}
