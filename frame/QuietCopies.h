#pragma once
// The closing backup made while the program is open: once the business has changed and the
// user has left the program alone for a quiet minute, a checked copy of it replaces the closing
// backup, beside the windows. A quit that cannot wait for its own closing copy (a large
// business, a quit signal) still leaves a good copy no older than the last quiet minute.
#include "db/DatabaseCopy.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QuietCopies : public QObject {
public:
  // Copies database to backup; done is told each copy's outcome on the main thread.
  QuietCopies(QString database, QString backup, std::function<void(DatabaseCopy::Outcome)> done);
  ~QuietCopies() override;

  // How long the user must leave the program alone, and how often that is looked at: a minute
  // and five seconds; tests make them short.
  static int QuietMs;
  static int LookEveryMs;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Look();
  // The file's size and time of change: a change since the last copy needs a new one.
  QString Stamp() const;

  QString database_, backup_;
  std::function<void(DatabaseCopy::Outcome)> done_;
  QString copied_;  // the stamp of the file when the last copy (or the opening) began
  QElapsedTimer sinceInput_;
  QTimer look_;
  bool copying_ = false;
};
