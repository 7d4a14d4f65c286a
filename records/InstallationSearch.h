#pragma once
// The background search for Wexlor installations behind the Import window. A worker thread
// walks the roots; rows are checked for duplicates (display names, letter case ignored) and
// added on the thread that owns this object, so the window's handlers never meet a half-added
// row. Stop is final: nothing the worker posted before it is added after it. The object
// waits for its worker before it goes.
#include "records/WexlorInstallations.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

class InstallationSearch : public QObject {
  Q_OBJECT
public:
  explicit InstallationSearch(WexlorInstallations::Roots roots = WexlorInstallations::Roots::Standard(),
                              QObject* parent = nullptr);
  ~InstallationSearch() override;

  // Starts the one search of this object; a second call does nothing.
  void Start();
  // Ends the search for good and waits for the worker.
  void Stop();
  bool Running() const { return running_; }

  // The rows so far, in the order added; the message row has no source path.
  const std::vector<WexlorInstallations::Installation>& Rows() const { return rows_; }
  // Adds a row unless one has that display name; false when it was a duplicate. Manual Find
  // adds its rows through here too.
  bool AddRow(const WexlorInstallations::Installation& row);
  void ClearRows() { rows_.clear(); }

signals:
  void RowAdded(const QString& displayName, const QString& sourcePath);
  // The wheel: shown while the search runs.
  void BusyChanged(bool busy);

private:
  void Finish();

  WexlorInstallations::Roots roots_;
  std::atomic<bool> stop_{false};
  bool started_ = false;
  bool running_ = false;
  bool stopped_ = false;  // on the owner's thread: posts arriving after a stop are dropped
  std::unique_ptr<QThread> worker_;
  std::vector<WexlorInstallations::Installation> rows_;
};
