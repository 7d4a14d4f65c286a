#pragma once
// The viewer's search on a worker thread: the hits are read a slice at a time by the readers
// of a SearchHitReader, and the worker counts them in order and keeps where each page of them
// starts, so the window never waits for the statements and holds only the rows it shows.
// The first screenful of rows is handed over as soon as it has been read, the whole list (rows
// made as the list reads them) once every table has been read; both are the rows of the final
// list in its final order. A newer search stops the running one after the slice it is
// reading, and nothing the stopped search found is handed over.
#include "controls/IDHolderListBox.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QThread;

class BackgroundSearch : public QObject {
  Q_OBJECT
public:
  explicit BackgroundSearch(QObject* parent = nullptr);
  // Stops every search and waits for its worker.
  ~BackgroundSearch() override;

  // Starts searching text in the database file, stopping the running search. firstRows: how
  // many rows make the first screenful.
  void Start(const QString& file, const QString& text, int firstRows);
  // Stops the running search; nothing it found is handed over.
  void Stop();
  // A search has started and has not handed over its whole list yet.
  bool Running() const { return running_ != nullptr; }
  // Waits until the running search's worker has read every table; what it found is handed
  // over when the event loop next runs, or at once by DeliverSent.
  void WaitForWorker();
  void DeliverSent();

  // Frees rows on a pool thread when they are many: freeing a hundred thousand rows takes
  // longer than a keystroke may.
  static void Dispose(IDHolderListBox::Records records);

  // Run on this object's thread, with rows only of the running search.
  std::function<void(IDHolderListBox::Records firstRows)> FirstRows;
  std::function<void(IDHolderListBox::Records all, const QStringList& failures)> Finished;

private:
  struct Run;
  void Read(const std::shared_ptr<Run>& run, const QString& file, const QString& text, int firstRows);

  std::shared_ptr<Run> running_;
  std::vector<std::pair<std::shared_ptr<Run>, QThread*>> workers_;
};
